// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/OnceReport.h"
#include "hazards/Hazard.h"

#include <string>

class Sprite;

// Switches an entity between three light states on its beats: 0 is a solid, safe surface, 1 is
// off and passable (its box becomes a ghost), 2 is solid and hurts the player. Half a slot before
// each beat the sprite blinks as a warning. The player meets it as "Lantern" or "DanceFloorTile".
class AlternatingLights : public Hazard {
public:
    AlternatingLights() : Hazard(CT_ALTERNATING_LIGHTS) {}
    // The hazard copy with Hazardous and Type; the light state and the blink start at 0.
    AlternatingLights(const AlternatingLights& other);

    // The hazard Initialize; the light shows its state at once (ShowState).
    void Initialize() override;
    void Update(float dt) override;
    // One step of the pattern, then ShowState.
    void OnBeat(float dt) override;
    // The animation of the light state and the box's ghost flag (a ghost while off): what the
    // player sees is what it meets, from the first frame on.
    void ShowState();
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    // "Name", "Hazardous", "Type", "TotalBeat", "InitialLightState" (the current state), then
    // "Section" and the beats.
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "AlternatingLightsID"; }

    // The state that follows on a beat for a pattern; states a pattern does not list stay.
    static int NextLightState(int pattern, int state);
    // The half-opacity flicker before a beat.
    void Blink(float dt);

    // The blink flips the opacity this many times over its span.
    static constexpr float kBlinkSteps = 9.0f;
    // Opacity of the dim half of the blink, and the level above which the sprite counts as lit.
    static constexpr float kDimAlpha = 0.5f;
    static constexpr float kLitThreshold = 0.9f;

    bool Hazardous = false; // stored and saved only
    int Type = 0;
    int warningState = 0; // 1 while blinking before a beat, 2 after it
    int lightState = 0;
    float blinkTimer = 0.0f; // seconds
    float blinkSpan = 0.0f;  // seconds

private:
    Sprite* OwnSprite();
    OnceReport report{"AlternatingLights"};
    // ShowState ran since the level started; the first Update shows the state again once, after
    // every component of the entity is set up.
    bool shownState = false;
};
