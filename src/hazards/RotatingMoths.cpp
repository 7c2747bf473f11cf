// SPDX-License-Identifier: GPL-3.0-or-later
#include "hazards/RotatingMoths.h"

#include "entities/Entity.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "graphics/Sprite.h"

#include <algorithm>

#include <tinyxml2.h>

namespace {
enum Fault : unsigned { kNoTransform = 1 };
} // namespace

void RotatingMoths::Update(float dt) {
    if (editing || paused) {
        // A warning held over a pause could outlast its beat, which the schedule skips when it
        // rejoins the music; the editor shows the moths as they rest.
        EndWarning();
        return;
    }
    // The same test and window as every other obstacle's warning, half a slot before the beat.
    if (!warning && IsWarningDue()) {
        warning = true;
        warningSeconds = 0.0f;
    }
    if (StepBeat(dt)) {
        EndWarning();
        return;
    }
    if (warning) {
        warningSeconds += dt;
        // From the first frame of the window to the beat: half a slot and the window's lead.
        const float span = 0.5f * slotDuration + kWarningWindow;
        const float progress = std::min(1.0f, warningSeconds / span);
        // A visible step at once, so the start reads, then on to the full tint at the beat.
        ShowHeat(kFirstHeat + (1.0f - kFirstHeat) * progress);
    }
}

void RotatingMoths::SendMessage(Message& message) {
    Hazard::SendMessage(message);
    if (editing || paused) {
        EndWarning();
    }
}

void RotatingMoths::ResetBeats() {
    Hazard::ResetBeats();
    EndWarning();
}

void RotatingMoths::EndWarning() {
    if (!warning) {
        return;
    }
    warning = false;
    warningSeconds = 0.0f;
    ShowHeat(0.0f);
}

void RotatingMoths::ShowHeat(float heat) {
    std::vector<Entity*> open;
    std::vector<Entity*> seen;
    if (owner) {
        open.push_back(owner);
    }
    // The arm, the pivot and the moths are children of this entity, and may have their own.
    while (!open.empty()) {
        Entity* entity = open.back();
        open.pop_back();
        // Each entity once, even were a broken tree to lead back to one.
        if (std::find(seen.begin(), seen.end(), entity) != seen.end()) {
            continue;
        }
        seen.push_back(entity);
        if (Sprite* sprite = entity->GetComponent<Sprite>()) {
            for (int i = 0; i < 3; ++i) {
                sprite->color[i] = 1.0f + (kWarningTint[i] - 1.0f) * heat;
            }
        }
        for (Entity* child : entity->children) {
            if (child && !child->dead) {
                open.push_back(child);
            }
        }
    }
}

float RotatingMoths::WrapOnce(float degrees) {
    if (degrees >= 360.0f) {
        degrees -= 360.0f;
    }
    if (degrees < 0.0f) {
        degrees += 360.0f;
    }
    return degrees;
}

void RotatingMoths::OnBeat(float dt) {
    (void)dt;
    Transform* transform = owner ? owner->FindTransform() : nullptr;
    if (!transform) {
        report.Report(kNoTransform, owner, "has no Transform to turn; it stays still");
        return;
    }
    transform->rotation.z += RotValue;
    transform->rotation.x = WrapOnce(transform->rotation.x);
    transform->rotation.y = WrapOnce(transform->rotation.y);
    transform->rotation.z = WrapOnce(transform->rotation.z);
}

std::unique_ptr<Component> RotatingMoths::Deserialize(const tinyxml2::XMLElement* element) {
    auto moths = std::make_unique<RotatingMoths>();
    fields::Read(moths->Fields(), *moths, element);
    moths->ReadHazard(element);
    return moths;
}

std::unique_ptr<Component> RotatingMoths::Create() {
    return std::make_unique<RotatingMoths>();
}

std::unique_ptr<Component> RotatingMoths::Clone() {
    auto copy = std::make_unique<RotatingMoths>(*this);
    fields::Copy(Fields(), *this, *copy);
    return copy;
}

void RotatingMoths::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
    WriteHazard(element);
}

fields::Table RotatingMoths::Fields() const {
    static const fields::Field kFields[] = {
        fields::Name("RotatingMothsID"),
        TotalBeatRow(false),
        BeatCountRow(),
        fields::Real<&RotatingMoths::RotValue>("RotValue", 0.0f, fields::range::kAngle,
                                               {.label = "RotateVal:  \t", .id = "##RotateVal"}),
        SectionRow(),
    };
    return kFields;
}
