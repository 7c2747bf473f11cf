// SPDX-License-Identifier: GPL-3.0-or-later
#include "physics/RigidBody.h"

#include "engine/Message.h"
#include "entities/Entity.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "physics/CollisionManager.h"

#include <cmath>
#include <iostream>

// Turns the force on a body into velocity and position, and carries the mass, restitution and
// friction that contacts are resolved with. Update runs Step once for a short dt and in kSlice
// pieces for a longer one, and Step uses up the accumulated force. The inverse mass is derived in
// SetMass, which loading and the inspector both go through. Editor and pause messages set the
// flags that make Step return at once.
RigidBody::~RigidBody() {
    // Every collider using it goes on without one, listed or not.
    for (BaseCollider* collider : users.colliders) {
        // Cleared directly, since UseBody(nullptr) would erase from the list this loop is walking.
        collider->rigidBody = nullptr;
    }
    users.colliders.clear();
}

void RigidBody::Initialize() {
    if (unusableMass) {
        // Cleared before printing, so a second Initialize stays silent unless SetMass has met
        // another such mass.
        unusableMass = false;
        const std::string name = owner ? owner->name : std::string();
        std::cerr << "Physics: rigid body of \"" << name << "\" has mass " << mass
                  << ", which has no inverse; it takes no acceleration and no impulse" << std::endl;
    }
}

Transform* RigidBody::OwnerTransform() const {
    if (!owner) {
        return nullptr;
    }
    return owner->FindTransform();
}

void RigidBody::Step(float h) {
    // Returning before the reset at the end keeps the force gathered so far for the first step
    // after the pause.
    if (editorOn || paused) {
        return;
    }
    if (gravity) {
        // Gravity is a force and not an acceleration, so it is scaled by the inverse mass: a body
        // of mass 10 falls with a tenth of kGravityForce.
        force.y -= kGravityForce;
    }
    // With an inverse mass of 0 the velocity stays as it is, but the body still moves along it.
    velocity.x += force.x * inverseMass * h;
    velocity.y += force.y * inverseMass * h;
    velocity.z += force.z * inverseMass * h;
    // Semi-implicit Euler: the position moves with the velocity just computed.
    if (Transform* transform = OwnerTransform()) {
        transform->position.x += velocity.x * h;
        transform->position.y += velocity.y * h;
        transform->position.z += velocity.z * h;
    }
    // A force set from outside lasts one step, so in a sliced Update it acts in the first slice,
    // while gravity is added again in each.
    force = Vector3();
}

void RigidBody::Update(float dt) {
    // A dt of exactly kSlice still takes this branch and is stepped with its own length.
    if (!(dt > kSlice)) {
        Step(dt);
        return;
    }
    float remaining = dt;
    do {
        remaining -= kSlice;
        Step(kSlice);
    } while (remaining > kSlice);
}

void RigidBody::SendMessage(Message& message) {
    if (message.id == MSG_EDITOR) {
        editorOn = static_cast<MessageEditorOn&>(message).on;
    } else if (message.id == MSG_PAUSE) {
        paused = static_cast<MessagePause&>(message).PausesGame();
    }
}

void RigidBody::SetMass(float newMass) {
    mass = newMass;
    const float inverse = 1.0f / newMass;
    // Mass 10 gives 0.1. Mass 0 gives infinity, and so does a mass so tiny that its inverse
    // overflows a float; both are stored as an inverse of 0, which acts like an infinite mass.
    unusableMass = !std::isfinite(inverse);
    inverseMass = unusableMass ? 0.0f : inverse;
}

std::unique_ptr<Component> RigidBody::Deserialize(const tinyxml2::XMLElement* element) {
    auto body = std::make_unique<RigidBody>();
    fields::Read(body->Fields(), *body, element);
    // Derives the inverse from the mass just read, or from the default when the key is missing,
    // and notes an unusable mass for Initialize to report with the entity's name.
    body->SetMass(body->mass);
    // No flush: a level prints this for every body, and the level parse flushes once at its end.
    std::cout << "rigidBody created\n";
    return body;
}

std::unique_ptr<Component> RigidBody::Create() {
    return std::make_unique<RigidBody>();
}

// The inverse mass is neither assigned here nor in the table, so a clone takes no impulse until
// SetMass runs on it. Restitution comes over through the table.
std::unique_ptr<Component> RigidBody::Clone() {
    auto body = std::make_unique<RigidBody>();
    body->type = type;
    body->owner = owner;
    body->dead = dead;
    body->mass = mass;
    body->staticFriction = staticFriction;
    body->dynamicFriction = dynamicFriction;
    body->force = force;
    body->velocity = velocity;
    body->gravity = gravity;
    body->kinematics = kinematics;
    body->staticObject = staticObject;
    body->discreteCollision = discreteCollision;
    fields::Copy(Fields(), *this, *body);
    return body;
}

std::unique_ptr<Component> RigidBody::CopyForEntity() {
    // The copied list of users starts empty, so the original's colliders stay with the original.
    auto body = std::make_unique<RigidBody>(*this);
    body->unusableMass = false; // reported once, for the body read from the file
    fields::Copy(Fields(), *this, *body);
    return body;
}

void RigidBody::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

fields::Table RigidBody::Fields() const {
    static constexpr fields::Field kFields[] = {
        fields::Name("RigidBodyID"),
        // The inverse mass follows the mass typed in the inspector at once.
        fields::Real<&RigidBody::mass>("mass", 10.0f, xml::Range{0.0, 1e6},
                                       {.label = "Mass:  \t",
                                        .id = "##Mass",
                                        .step = 32.0f,
                                        .changed =
                                            [](Component& component) {
                                                // The cast is unchecked and holds because this table
                                                // describes rigid bodies.
                                                auto& body = static_cast<RigidBody&>(component);
                                                // The mass already has its new value here; passing
                                                // it back recomputes the inverse, including for 0,
                                                // which the range allows.
                                                body.SetMass(body.mass);
                                            }}),
        fields::Real<&RigidBody::restitution>(
            "restitution", 0.0f, fields::range::kUnit,
            {.label = "Res:   \t", .id = "##restitution", .widget = fields::Widget::Slider}),
        fields::Real<&RigidBody::staticFriction>(
            "staticFriction", 0.0f, xml::Range{0.0, 10.0},
            {.label = "sFriction: ", .id = "##staticFriction", .widget = fields::Widget::Slider}),
        fields::Real<&RigidBody::dynamicFriction>(
            "dynamicFriction", 0.0f, xml::Range{0.0, 10.0},
            {.label = "dFriction: ", .id = "##dynamicFriction", .widget = fields::Widget::Slider}),
        fields::BoolWord<&RigidBody::gravity>("gravity", false, {.label = "Gravity:\t", .id = "##gravity"}),
        fields::BoolWord<&RigidBody::kinematics>("kinematics", false,
                                                 {.label = "Kinematic:\t", .id = "##kinematics"}),
        fields::BoolWord<&RigidBody::staticObject>("staticObj", true,
                                                   {.label = "Static:\t", .id = "##staticObj"}),
        fields::BoolWord<&RigidBody::discreteCollision>(
            "discreteCollision", true, {.label = "Discrete:\t", .id = "##discreteCollision"}),
    };
    return kFields;
}
