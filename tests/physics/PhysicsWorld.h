// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "physics/AABB.h"
#include "physics/Circle.h"
#include "physics/CollisionManager.h"
#include "physics/RigidBody.h"
#include "support/ProbeComponent.h"
#include "support/TestSupport.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace physics_test {

// Stands in for the player's controller or a bullet: on Initialize it marks its entity's boxes
// as movers, as those components do.
class MoverProbe : public test::ProbeComponent {
public:
    explicit MoverProbe(int componentType = CT_NONE) : ProbeComponent(componentType) {}
    void Initialize() override {
        ProbeComponent::Initialize();
        if (owner) {
            AABB::MarkMovers(*owner);
        }
    }
};

// A small world: an engine with the collision manager, the entity manager (so "CAMERA" is found
// and MessageCollide reaches components) and a recorder of the collide messages, in game order.
class PhysicsWorld {
public:
    PhysicsWorld() : engine(std::make_unique<Engine>()) {
        collision = new CollisionManager();
        entities = new EntityManager();
        recorder = new test::RecordingSystem("recorder");
        engine->AddSystem(collision);
        engine->AddSystem(entities);
        engine->AddSystem(recorder);
        recorder->onMessage = [this](Message& message) {
            if (message.id == MSG_COLLIDE) {
                auto& collide = static_cast<MessageCollide&>(message);
                collisions.emplace_back(collide.first, collide.second);
            }
        };
        // No window here: the region is 0.8 x the 1280 x 720 fallback.
        collision->Initialize();
    }

    // A live entity with a Transform at (x, y, 0), scale 1.
    Entity* Add(const std::string& name, float x, float y) {
        entities->entities.push_back(std::make_unique<Entity>());
        Entity* entity = entities->entities.back().get();
        entity->name = name;
        auto transform = std::make_unique<Transform>();
        transform->position = Vector3(x, y, 0.0f);
        transform->scale = Vector3(1.0f, 1.0f, 1.0f);
        entity->AttachComponent(std::move(transform));
        return entity;
    }

    // A movable body of mass 10 with the given velocity (attach before the collider).
    static RigidBody* Body(Entity* entity, Vector3 velocity = {}, bool staticObject = false) {
        auto* body = new RigidBody();
        body->SetMass(10.0f);
        body->velocity = velocity;
        body->staticObject = staticObject;
        entity->AttachComponent(std::unique_ptr<Component>(body));
        return body;
    }

    static AABB* Box(Entity* entity, float halfWidth, float halfHeight) {
        auto* box = new AABB();
        box->halfWidth = halfWidth;
        box->halfHeight = halfHeight;
        entity->AttachComponent(std::unique_ptr<Component>(box));
        return box;
    }

    static Circle* Ball(Entity* entity, float radius) {
        auto* circle = new Circle();
        circle->radius = radius;
        entity->AttachComponent(std::unique_ptr<Component>(circle));
        return circle;
    }

    // Gives the entity a player controller stand-in, so its boxes start box tests.
    static test::ProbeComponent* MakePlayer(Entity* entity) {
        auto* probe = new MoverProbe(CT_PLAYER_CONTROLLER);
        entity->AttachComponent(std::unique_ptr<Component>(probe));
        return probe;
    }

    // Initialises every entity, as loading a level does: colliders find their bodies and register.
    void Start() {
        for (auto& entity : entities->entities) {
            entity->InitializeComponents();
        }
    }

    void Step() { collision->Update(kFixedStep); }

    std::unique_ptr<Engine> engine;
    CollisionManager* collision = nullptr;
    EntityManager* entities = nullptr;
    test::RecordingSystem* recorder = nullptr;
    std::vector<std::pair<BaseCollider*, BaseCollider*>> collisions;
};

} // namespace physics_test
