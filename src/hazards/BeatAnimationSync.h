// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/OnceReport.h"
#include "hazards/Hazard.h"

// Steps its entity's sprite to the next animation on each beat, while the music plays the
// section it belongs to: scenery that dances to the music.
class BeatAnimationSync : public Hazard {
public:
    BeatAnimationSync() : Hazard(CT_BEAT_ANIMATION_SYNC) {}
    BeatAnimationSync(const BeatAnimationSync& other) : Hazard(other) {}

    // Takes its beats while the editor is closed and its section is the current one; in any
    // other section the schedule waits at the beat it was waiting for.
    void Update(float dt) override;
    // The next animation of the sprite, after the last the first, from its start frame.
    void OnBeat(float dt) override;

    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "BeatAnimationSyncID"; }

    // The music section now playing: the level manager's, 0 without one.
    static int CurrentSection();

private:
    OnceReport report;
};
