// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"
#include "entities/Component.h"

#include <vector>

class BaseCollider;
class Entity;
class RigidBody;

// The centre the collider tests use: the translation of the world matrix for a child entity
// (it moves with its parent), the local position otherwise. (0, 0, 0) without a Transform.
Vector3 EntityCentre(const Entity* entity);

// The colliders that use one rigid body. A copied body starts with none.
struct BodyUsers {
    BodyUsers() = default;
    BodyUsers(const BodyUsers&) {}
    BodyUsers& operator=(const BodyUsers&) { return *this; }
    std::vector<BaseCollider*> colliders;
};

// What box, circle and line-segment colliders share: the ghost flag and the entity's rigid body.
class BaseCollider : public Component {
public:
    BaseCollider() = default;
    explicit BaseCollider(int componentType) : Component(componentType) {}
    // Leaves its rigid body's list of colliders.
    ~BaseCollider() override;

    // Uses the body (or none) from now on; the body then lets go of it when it is deleted first.
    void UseBody(RigidBody* body);

    // The owner's centre (see EntityCentre).
    Vector3 Centre() const { return EntityCentre(owner); }
    // The rigid body's velocity, or 0 without one.
    Vector3 Velocity() const;
    // Without a rigid body a collider counts as static and discrete.
    bool IsStatic() const;
    bool IsDiscrete() const;
    // A rigid body deleted before the collider is let go of.
    void Forget(const Component& dying) override;

    // A contact with a ghost is reported but never resolved.
    bool ghost = false;
    RigidBody* rigidBody = nullptr; // on the same entity, not owned; set by Initialize (UseBody)

    // True while this collider is in one of the collision manager's lists, so initialising an
    // entity twice does not list it twice (which would resolve each contact twice).
    bool registered = false;
    int listSlot = -1; // where that list holds it
};
