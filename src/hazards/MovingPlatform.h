// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"
#include "engine/OnceReport.h"
#include "engine/Tween.h"
#include "hazards/Hazard.h"

#include <string>
#include <vector>

class RigidBody;
class Sprite;

// Carries the player: on each beat it sets off towards its next waypoint at a fixed speed and
// stops close to it. Half a slot before a beat it brightens from grey towards white; after
// arriving it dims back. The player meets it as "MovingPlatform".
class MovingPlatform : public Hazard {
public:
    MovingPlatform() : Hazard(CT_MOVING_PLATFORM) {}
    // The hazard copy with the state, speed, waypoints and waypoint index; the colour and the
    // target start at 0 and the copy has tweens of its own.
    MovingPlatform(const MovingPlatform& other);

    // A kinematic body that gravity leaves alone; grey; then the schedule's times.
    void Initialize() override;
    void Update(float dt) override;
    // Sets off towards the next waypoint.
    void OnBeat(float dt) override;
    // Back to the first beat and the first waypoint.
    void ResetBeats() override;
    // Lets go of the parts of other entities, and of its own, that are about to be deleted.
    void Forget(const Component& dying) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    // "Name", "TotalBeat", "NumOfBeats", "MoveSpeed", "Section", the beats, then the waypoints.
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "MovingPlatformID"; }

    // Stops within this distance of the target.
    static constexpr float kArrivalDistance = 10.0f;
    // The resting grey, the warning brightening and the dimming after arrival.
    static constexpr float kRestingShade = 0.7f;
    static constexpr float kWarningSeconds = 0.7f;
    static constexpr float kDimSeconds = 0.3f;

    enum State : int { kResting = 0, kWarned = 1, kMoving = 2 };

    int state = kResting;
    Tween redTween;
    Tween greenTween;
    Tween blueTween;
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<Vector3> waypoints;
    RigidBody* rigidBody = nullptr; // on the same entity, not owned; set by Initialize
    float MoveSpeed = 300.0f;
    Vector3 target;
    int waypointIndex = 0;

private:
    void ArrivalCheck();
    void StartTweens(float to, float seconds);
    void StepTweens(float dt);
    void CopyColourToSprite();
    Sprite* OwnSprite() const;
    // True when the level gave it what it needs to move; reports what is missing once.
    bool CanMove();
    OnceReport report{"MovingPlatform"};
};
