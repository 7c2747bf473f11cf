// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/Settings.h"
#include "entities/Component.h"

class Sprite;

// A small marker at the bottom of the screen that flashes on every beat of the level's music
// and brighter on the first beat of each bar, so that a player who cannot yet hear the bar
// change sees it. It reads the same music time as the obstacles (the audio offset included)
// and the level's tempo. The player's "BeatPulse" setting switches it: always, never, or until
// a level has been finished. It is hidden while the game is paused or edited, and where the
// defaults stand in for the player's files it draws nothing unless switched on.
class BeatPulse : public Component {
public:
    BeatPulse() : Component(CT_BEAT_PULSE) {}

    // Finds its own entity's sprite and hides it until the first update.
    void Initialize() override;
    // Places the marker over the camera's view and lights it for the music time now.
    void Update(float dt) override;
    // Pause and editor messages hide it.
    void SendMessage(Message& message) override;
    void Forget(const Component& dying) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "BeatPulseID"; }

    // How bright the marker is at this music time (seconds) and tempo (beats a minute): full on
    // a bar's first beat, kBeatLight on the others, kRestLight between them (a dim marker shows
    // where to look). A flash lasts kFlashSeconds from its beat.
    static float Brightness(double musicTime, int tempo);
    // Whether the player's setting asks for the marker now (the automatic default: until the
    // first level is finished, and only with the player's own progress).
    static bool Wanted();

    // The player's "BeatPulse" setting (off, on, automatic), handed over by the settings' step.
    static inline int mode = setting::kBeatPulseAuto;

    static constexpr float kBarLight = 1.0f;
    static constexpr float kBeatLight = 0.6f;
    static constexpr float kRestLight = 0.25f;
    static constexpr double kFlashSeconds = 0.1;
    static constexpr int kBeatsPerBar = 4;
    // The marker's side and the gap under it, in window pixels.
    static constexpr float kSidePixels = 48.0f;
    static constexpr float kBottomPixels = 64.0f;

    bool paused = false;
    bool editing = false;
    Sprite* sprite = nullptr; // of its own entity, not owned
};
