#pragma once

#include "engine/MathTypes.h"
#include "entities/Component.h"

class Entity;
class RigidBody;

// The centre the collider tests use: the translation of the world matrix for a child entity
// (it moves with its parent), the local position otherwise. (0, 0, 0) without a Transform.
Vector3 EntityCentre(const Entity* entity);

// What box, circle and line-segment colliders share: the ghost flag and the entity's rigid body.
class BaseCollider : public Component {
public:
    BaseCollider() = default;
    explicit BaseCollider(int componentType) : Component(componentType) {}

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
    RigidBody* rigidBody = nullptr; // on the same entity, not owned; set by Initialize

    // True while this collider is in one of the collision manager's lists, so initialising an
    // entity twice does not list it twice (which would resolve each contact twice).
    bool registered = false;
};
