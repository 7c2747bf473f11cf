// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"
#include "engine/OnceReport.h"
#include "engine/Tween.h"
#include "hazards/Hazard.h"

#include <string>

class Sprite;

// A hazard that shoots: half a slot before each beat it charges (its sprite brightens to white
// and shows its second animation), on the beat it fires a copy of the level's "Bullet" template
// in one of eight directions and shows its third animation, and once that animation reaches its
// last frame it returns to its idle look.
class ElectricCat : public Hazard {
public:
    enum State : int { kIdle = 0, kCharging = 1, kFiring = 2 };
    // The sprite's animations by position: idle, charging, firing.
    static constexpr int kAnimationsShown = 3;

    ElectricCat() : Hazard(CT_ELECTRIC_CAT) {}
    // The schedule and what the level file sets (bullet texture, start and end position,
    // direction) are copied, so a pasted, restored or archetype cat fires as the original did;
    // the charge state and colour start afresh, and the copy's tweens move its own colour.
    ElectricCat(const ElectricCat& other)
        : Hazard(other), BulletPicName(other.BulletPicName), startPosition(other.startPosition),
          endPosition(other.endPosition), Direction(other.Direction) {}

    // The schedule, the idle colour on the sprite and the idle animation.
    void Initialize() override;
    // Charge, fire and the end of the firing look; stops while editing or paused.
    void Update(float dt) override;
    // Fires one bullet from the start position in the cat's direction.
    void OnBeat(float dt) override;

    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "ElectricCatID"; }

    Tween red;
    Tween green;
    Tween blue;
    float color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::string BulletPicName = "Bullet.png";
    Vector3 startPosition;
    Vector3 endPosition; // saved with the level; the behaviour does not use it
    int Direction = 3;
    int state = kIdle;

private:
    // The sprite when it has every animation the cat shows; otherwise null, reported once.
    Sprite* UsableSprite();
    void ShowColor(Sprite& sprite, float r, float g, float b);

    OnceReport report;
};
