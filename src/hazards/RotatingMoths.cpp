// SPDX-License-Identifier: GPL-3.0-or-later
#include "hazards/RotatingMoths.h"

#include "entities/Entity.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"

#include <tinyxml2.h>

namespace {
enum Fault : unsigned { kNoTransform = 1 };
} // namespace

void RotatingMoths::Update(float dt) {
    if (editing || paused) {
        return;
    }
    StepBeat(dt);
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
