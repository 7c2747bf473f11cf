// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "hazards/Hazard.h"

#include <string>

// Moves a level on to its next piece of music where the player reaches a "TransitionSave"
// trigger: once armed, the next scheduled beat plays a transition sound; after a delay the
// camera's music switches to a new track from its start, the obstacles' schedules rewind to
// follow it and the level's music section becomes this one's. It acts once.
class TransitionMusic : public Hazard {
public:
    TransitionMusic() : Hazard(CT_TRANSITION_MUSIC) {}
    // The hazard copy with the armed, triggered and done flags; no file names and no delay.
    TransitionMusic(const TransitionMusic& other);

    void Update(float dt) override;
    // Plays the transition sound and starts the delay.
    void OnBeat(float dt) override;
    // Own keys first, the shared hazard keys last.
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    // "Name", "TotalBeat", "TransitionMusicFileName", "NewBGMFileName", "DelayTime", then
    // "Section" and the beats.
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "TransitionMusicID"; }

    // The classes whose schedules follow the new track from its first bar.
    static bool IsRewoundOnTransition(const std::string& id);

    float DelayTime = 0.0f; // seconds from the triggering beat to the switch
    bool armed = false;     // set by the player touching the trigger
    bool triggered = false;
    bool done = false;
    float delayTimer = 0.0f; // seconds
    std::string TransitionMusicFileName;
    std::string NewBGMFileName;

private:
    // Counts the delay; once it has passed, switches the music and rewinds the obstacles.
    void TransitionStep(float dt);
    void Switch();
    bool reportedNoCamera = false;
    // Armed, it watches the music from the time it last saw.
    bool watching = false;
    float watchedTime = 0.0f;
};
