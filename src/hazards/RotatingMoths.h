// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/OnceReport.h"
#include "hazards/Hazard.h"

// Turns its entity about z by a fixed angle on each of its beats. The player is hurt by the
// entity named "Moths", whatever its angle.
class RotatingMoths : public Hazard {
public:
    RotatingMoths() : Hazard(CT_ROTATING_MOTHS) {}
    RotatingMoths(const RotatingMoths& other) : Hazard(other), RotValue(other.RotValue) {}

    // Takes its beats while the editor is closed; the pause does not stop it.
    void Update(float dt) override;
    // Adds RotValue to the rotation about z, then brings each angle back into range once.
    void OnBeat(float dt) override;

    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "RotatingMothsID"; }

    // One subtraction or addition of 360 at most: an angle more than a turn out of range stays
    // out of range until later beats bring it back.
    static float WrapOnce(float degrees);

    float RotValue = 0.0f; // degrees per beat

private:
    OnceReport report;
};
