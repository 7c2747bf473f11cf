// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"
#include "entities/Component.h"
#include "physics/BaseCollider.h"

class Transform;

// Mass and velocity of an entity. Each frame it integrates its force and velocity in fixed
// slices and moves the entity's Transform; the collision manager changes its velocity and
// position on contact, gameplay pushes it with forces or writes the velocity directly.
class RigidBody : public Component {
public:
    RigidBody() : Component(CT_RIGID_BODY) {}
    RigidBody(const RigidBody&) = default;
    RigidBody& operator=(const RigidBody&) = delete;
    // A body removed on its own leaves its entity's colliders without one, not with a dangling link.
    ~RigidBody() override;

    // Reports a body whose file mass could not be inverted, now that its entity is known.
    void Initialize() override;
    // Integrates in slices of kSlice seconds; whatever is left below a slice is dropped.
    void Update(float dt) override;
    // Follows the editor and pause messages: a frozen body keeps its velocity and does not move.
    void SendMessage(Message& message) override;
    // A new body from the file's keys; missing or unreadable keys keep the defaults.
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    // A new body with the defaults (the editor's "add component").
    std::unique_ptr<Component> Create() override;
    // The editor's copy: inverse mass and restitution start at 0, editor and pause flags cleared.
    std::unique_ptr<Component> Clone() override;
    // The entity copy (fired bullets, editor duplicates) is a full copy, so a copied body keeps
    // its inverse mass, its restitution and the editor state it was copied in.
    std::unique_ptr<Component> CopyForEntity() override;
    // Writes "Name" and the keys, in file order.
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "RigidBodyID"; }

    // One semi-implicit Euler step of length h, skipped while the editor is on or the game paused.
    void Step(float h);
    // Sets the mass and its inverse together. A mass without a finite inverse (0, or too small,
    // or not a number) gives inverse mass 0: the body then takes no acceleration and no impulse
    // instead of flying off to infinity.
    void SetMass(float newMass);
    // The Transform this body moves: the entity's cached one, or its first when the cache is empty.
    Transform* OwnerTransform() const;

    // Gravity pulls with this force whatever the mass: world units per second squared at mass 1.
    static constexpr float kGravityForce = 981.0f;
    // The integration slice: one slice per 0.01666 s frame, so the world moves at the same speed
    // per frame whatever the small jitter of the step.
    static constexpr float kSlice = 0.016f;

    bool editorOn = false;
    float mass = 10.0f;
    float inverseMass = 0.0f; // 1 / mass once read from a file; 0 for Create until the mass is set
    float staticFriction = 0.0f;
    float dynamicFriction = 0.0f;
    float restitution = 0.0f;
    Vector3 force;    // accumulated until the next step, then cleared
    Vector3 velocity; // world units per second
    bool gravity = false;
    bool kinematics = false;  // the collision manager never moves a kinematic body
    bool staticObject = true; // nor a static one, and two static bodies are never tested
    bool discreteCollision = true;
    bool paused = false;

    // Set when the file's mass had no usable inverse; reported once by Initialize.
    bool unusableMass = false;
    // The colliders using this body (one entity's few); they lose it when it is deleted.
    BodyUsers users;
};
