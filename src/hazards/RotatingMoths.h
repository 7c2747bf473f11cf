// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/OnceReport.h"
#include "hazards/Hazard.h"

// Turns its entity about z by a fixed angle on each of its beats. The player is hurt by the
// entity named "Moths", whatever its angle. Half a slot before each turn the sprites of the
// entity and of everything below it heat up from their resting white to a hot red, and cool at
// once when the turn comes: the warning changes only the colour, so the deadly circles stay
// where they are drawn.
class RotatingMoths : public Hazard {
public:
    RotatingMoths() : Hazard(CT_ROTATING_MOTHS) {}
    RotatingMoths(const RotatingMoths& other) : Hazard(other), RotValue(other.RotValue) {}

    // Warns and takes its beats while the editor is closed and the game runs; the editor and
    // the pause drop a warning under way, which starts again before the next beat.
    void Update(float dt) override;
    // Adds RotValue to the rotation about z, then brings each angle back into range once.
    void OnBeat(float dt) override;
    // Also drops a warning under way: the rewound schedule warns its own next beat.
    void ResetBeats() override;
    // The shared handling, and a warning under way is dropped when the editor opens or the game
    // pauses: the entity manager holds play updates while the editor is on, so Update cannot.
    void SendMessage(Message& message) override;

    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "RotatingMothsID"; }

    // One subtraction or addition of 360 at most: an angle more than a turn out of range stays
    // out of range until later beats bring it back.
    static float WrapOnce(float degrees);

    // The colour every sprite of the moths is multiplied to at the end of the warning.
    static constexpr float kWarningTint[3] = {1.0f, 0.3f, 0.25f};
    // How far towards the tint the first frame of the warning goes.
    static constexpr float kFirstHeat = 0.3f;

    float RotValue = 0.0f; // degrees per beat
    bool warning = false;
    float warningSeconds = 0.0f; // since the warning began

private:
    // Colours the entity's sprite and its descendants' from white (heat 0) to the tint (heat 1).
    void ShowHeat(float heat);
    void EndWarning();

    OnceReport report;
};
