// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"
#include "engine/OrderedList.h"
#include "engine/System.h"
#include "physics/BaseCollider.h"

#include <vector>

class AABB;
class Circle;
class Entity;
class RigidBody;

// One contact found by a collider test.
struct Contact {
    BaseCollider* a = nullptr; // the collider whose test produced the record
    BaseCollider* b = nullptr; // the other one
    float penetration = 0.0f;  // overlap along the normal; negative for a sweep that has not touched yet
    Vector3 normal;            // unit length, from b towards a
    bool hit = false;
};

// Tests colliders near the camera, reports every contact as a MessageCollide and pushes the
// bodies apart with impulses, horizontal friction and a positional correction.
class CollisionManager : public System {
public:
    CollisionManager();
    ~CollisionManager() override;

    // Follows the editor and pause messages: while either is on nothing is tested or moved.
    void SendMessage(Message& message) override;
    // One collision pass: box pass, circle pass, then the contacts are reported and resolved.
    void Update(float dt) override;
    std::string GetName() override { return "CollisionManager"; }
    // Takes the region size from the window (the 1280 x 720 windowed size while the window
    // reports none) and clears the pause.
    void Initialize() override;

    // Registration, called by the colliders themselves.
    void AddBox(AABB* box);
    void AddCircle(Circle* circle);
    // The given box (or circle) leaves its list, in constant time; its waiting contacts are dropped.
    void RemoveDeadBoxes(AABB* leaving);
    void RemoveDeadCircles(Circle* leaving);

    // Strictly inside the region around the camera, on x and y.
    bool InRegion(const Vector3& centre) const;
    // Pushes the two bodies of one contact apart.
    static void Resolve(const Contact& contact);

    // Colliders are tested only this far from the camera, as a share of the window size.
    static constexpr float kRegionShare = 0.8f;
    // Penetration below this is left alone by the correction...
    static constexpr float kPenetrationSlop = 0.01f;
    // ...and every resolved contact still pushes by at least this, so resting bodies never sink.
    static constexpr float kMinimumCorrection = 0.1f;
    // How far past touching the circle sweep finds contacts: one unit of relative travel.
    static constexpr float kCircleSweepReach = 1.0f;

    bool editorOn = false;
    bool paused = false;
    Vector3 regionMin;
    Vector3 regionMax;
    float regionHalfWidth = 0.0f;
    float regionHalfHeight = 0.0f;
    Vector3 cameraCentre;
    OrderedList<AABB, &BaseCollider::listSlot> boxes;     // not owned
    OrderedList<Circle, &BaseCollider::listSlot> circles; // not owned
    std::vector<Contact> contacts;
    float updateTime = 0.0f; // seconds the last Update took

    static CollisionManager* instance;

private:
    bool cameraMissingReported = false;
    // Per update: which boxes lie inside the region, indexed like boxes.
    std::vector<char> boxInRegion;
    std::vector<Circle*> circlesInRegion;
};
