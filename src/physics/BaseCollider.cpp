// SPDX-License-Identifier: GPL-3.0-or-later
#include "physics/BaseCollider.h"

#include "entities/Entity.h"
#include "entities/Transform.h"
#include "physics/RigidBody.h"

#include <algorithm>

// Ties a collider to its rigid body in both directions and answers the collision tests' questions
// about centre, velocity and mode. UseBody changes the pointer and the body's list together, so
// whichever side is destroyed first can clear the other's reference.
BaseCollider::~BaseCollider() {
    UseBody(nullptr);
}

void BaseCollider::UseBody(RigidBody* body) {
    // Repeating Initialize with the same body must not list the collider in it twice.
    if (body == rigidBody) {
        return;
    }
    if (rigidBody) {
        auto& users = rigidBody->users.colliders;
        users.erase(std::remove(users.begin(), users.end(), this), users.end());
    }
    rigidBody = body;
    if (rigidBody) {
        rigidBody->users.colliders.push_back(this);
    }
}

Vector3 EntityCentre(const Entity* entity) {
    if (!entity) {
        return {};
    }
    const Transform* transform = entity->FindTransform();
    if (!transform) {
        return {};
    }
    // A child's position is relative to its parent, so it would misplace the centre.
    if (entity->parent) {
        return {transform->matrix[3], transform->matrix[7], transform->matrix[11]};
    }
    return transform->position;
}

Vector3 BaseCollider::Velocity() const {
    return rigidBody ? rigidBody->velocity : Vector3();
}

bool BaseCollider::IsStatic() const {
    return rigidBody ? rigidBody->staticObject : true;
}

bool BaseCollider::IsDiscrete() const {
    return rigidBody ? rigidBody->discreteCollision : true;
}

void BaseCollider::Forget(const Component& dying) {
    ForgetIfSame(rigidBody, dying);
}
