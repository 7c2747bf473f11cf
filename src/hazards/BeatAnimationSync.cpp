// SPDX-License-Identifier: GPL-3.0-or-later
#include "hazards/BeatAnimationSync.h"

#include "entities/Entity.h"
#include "entities/LevelManager.h"
#include "entities/XmlValues.h"
#include "graphics/Sprite.h"

#include <tinyxml2.h>

namespace {
// The kind under which the report files a missing Sprite, so that this fault is told once rather
// than on each beat.
enum Fault : unsigned { kNoSprite = 1 };
} // namespace

// Static, and reads the level manager afresh on each call, so a change of section takes effect at
// the next Update.
int BeatAnimationSync::CurrentSection() {
    return LevelManager::instance ? LevelManager::instance->currentSection : 0;
}

void BeatAnimationSync::Update(float dt) {
    if (editing || paused) {
        return;
    }
    if (CurrentSection() != Section) {
        // Out of its section the music goes on without it: it joins it where it is once its
        // section comes.
        Rejoin();
        return;
    }
    // The result is not needed here: StepBeat has already called OnBeat and moved the schedule on
    // by the time it returns true.
    StepBeat(dt);
}

void BeatAnimationSync::OnBeat(float dt) {
    (void)dt;
    Sprite* sprite = owner ? owner->GetComponent<Sprite>() : nullptr;
    if (!sprite) {
        report.Report(kNoSprite, owner, "has no Sprite to step; it stays still");
        return;
    }
    const int count = static_cast<int>(sprite->animations.size());
    const int current = sprite->currentAnimation;
    // The beat is still used up when there is nothing to step, since StepBeat advances the
    // schedule whatever OnBeat did.
    if (count == 0 || current < 0 || current >= count) {
        return;
    }
    // With three animations the index runs 0, 1, 2, 0; a single animation is selected again on
    // each beat.
    sprite->SelectAnimation(current + 1 < count ? current + 1 : 0);
}

std::unique_ptr<Component> BeatAnimationSync::Deserialize(const tinyxml2::XMLElement* element) {
    auto sync = std::make_unique<BeatAnimationSync>();
    // The fields come first because ReadHazard needs TotalBeat: with 4 it accepts slots 0 to 31
    // and names a beat outside them.
    fields::Read(sync->Fields(), *sync, element);
    sync->ReadHazard(element);
    return sync;
}

std::unique_ptr<Component> BeatAnimationSync::Create() {
    return std::make_unique<BeatAnimationSync>();
}

std::unique_ptr<Component> BeatAnimationSync::Clone() {
    // The copy constructor hands on the Hazard part alone, so the clone starts with an empty
    // report and can name its own faults.
    auto copy = std::make_unique<BeatAnimationSync>(*this);
    fields::Copy(Fields(), *this, *copy);
    return copy;
}

void BeatAnimationSync::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
    WriteHazard(element);
}

fields::Table BeatAnimationSync::Fields() const {
    static const fields::Field kFields[] = {
        fields::Name("BeatAnimationSyncID"),
        TotalBeatRow(true),
        SectionRow(),
    };
    return kFields;
}
