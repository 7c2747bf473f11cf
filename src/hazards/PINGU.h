// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"
#include "engine/OnceReport.h"
#include "hazards/AI.h"
#include "hazards/Hazard.h"

#include <vector>

class RigidBody;
class Sprite;

// A patrolling enemy on the beat: most beats are a walking step between two bounds, the fourth
// beat of its schedule gets ready and the fifth fires a bullet at the player when the player
// stands in front of it, in range and on about the same floor.
class PINGU : public Hazard, public AI {
public:
    // The sprite's animations by position: walking, ready, firing, missing.
    enum Look : int { kWalkLook = 0, kReadyLook = 1, kFireLook = 2, kMissLook = 3 };
    static constexpr int kAnimationsShown = 4;
    // Schedule positions with an action of their own.
    static constexpr int kReadyBeat = 3;
    static constexpr int kAttackBeat = 4;

    PINGU() : Hazard(CT_PINGU) {}
    PINGU(const PINGU& other)
        : Hazard(other), AI(), waypoints(other.waypoints), Direction(other.Direction),
          walkSpeed(other.walkSpeed), DistanceToFire(other.DistanceToFire) {}

    // The schedule; the rigid body becomes a moving, discrete body; the sprite faces Direction.
    void Initialize() override;
    // Takes its beats while the editor is closed; the pause does not stop it.
    void Update(float dt) override;
    // The action of the beat now played, chosen by its position in the schedule.
    void OnBeat(float dt) override;

    void Walk(float dt) override;
    void Attack() override;
    void Idle() override;
    void Ready() override;

    // Lets go of the parts of other entities, and of its own, that are about to be deleted.
    void Forget(const Component& dying) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "PINGUID"; }

    // The action for a position in the schedule.
    static int ActionFor(int beatIndex);
    // The bullet direction code for a facing: right for +1, left for -1.
    static int BulletCodeFor(int facing);

    RigidBody* rigidBody = nullptr; // on the same entity, not owned
    std::vector<Vector3> waypoints; // x of the first two: the left and the right bound
    int Direction = 0;              // +1 right, -1 left, 0 standing
    float walkSpeed = 0.0f;         // world units per second; one frame's worth per step
    float DistanceToFire = 1000.0f; // world units

private:
    // The sprite when it has every animation the PINGU shows; otherwise null, reported once.
    Sprite* UsableSprite();
    void Show(int look);

    OnceReport report;
};
