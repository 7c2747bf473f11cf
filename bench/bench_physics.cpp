// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one collision pass: one player box against many boxes, and every circle pair.
#include "engine/Engine.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "physics/AABB.h"
#include "physics/Circle.h"
#include "physics/CollisionManager.h"
#include "physics/RigidBody.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// What makes an entity's box start box tests, without the gameplay class.
class PlayerMarker : public Component {
public:
    PlayerMarker() : Component(CT_PLAYER_CONTROLLER) {}
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement*) override {
        return std::make_unique<PlayerMarker>();
    }
    std::unique_ptr<Component> Create() override { return std::make_unique<PlayerMarker>(); }
    std::unique_ptr<Component> Clone() override { return std::make_unique<PlayerMarker>(*this); }
    void Serialize(tinyxml2::XMLElement*) override {}
    std::string GetID() override { return "PlayerControllerID"; }
};

// A world with a camera at the origin; the region is 0.8 x 1280 x 720 around it.
struct World {
    World() {
        collision.Initialize();
        Add("CAMERA", 0, 0);
    }
    Entity* Add(const char* name, float x, float y) {
        entities.entities.push_back(std::make_unique<Entity>());
        Entity* entity = entities.entities.back().get();
        entity->name = name;
        auto transform = std::make_unique<Transform>();
        transform->position = Vector3(x, y, 0);
        transform->scale = Vector3(1, 1, 1);
        entity->AttachComponent(std::move(transform));
        return entity;
    }
    void Start() {
        for (auto& entity : entities.entities) {
            entity->InitializeComponents();
        }
    }
    CollisionManager collision;
    EntityManager entities;
};

// Places count boxes of 8 x 8 on a grid spread over `spread` times the region, none touching the
// mover at the origin. With spread 1 every box is inside; with spread 10 about 1 in 10 is.
void BoxPass(benchmark::State& state, float spread) {
    const int count = static_cast<int>(state.range(0));
    World world;
    Entity* player = world.Add("PLAYER", 0, 0);
    player->AttachComponent(std::make_unique<PlayerMarker>());
    auto body = std::make_unique<RigidBody>();
    body->SetMass(10);
    body->staticObject = false;
    player->AttachComponent(std::move(body));
    auto mover = std::make_unique<AABB>();
    mover->halfWidth = 10;
    mover->halfHeight = 10;
    player->AttachComponent(std::move(mover));

    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const float width = 2.0f * 0.98f * world.collision.regionHalfWidth * spread;
    const float height = 2.0f * 0.98f * world.collision.regionHalfHeight * spread;
    for (int i = 0; i < count; ++i) {
        const float x = -width / 2 + width * ((i % side) + 0.5f) / side;
        float y = -height / 2 + height * ((i / side) + 0.5f) / side;
        if (std::fabs(x) < 30 && std::fabs(y) < 30) {
            y += 40; // keep clear of the mover
        }
        auto box = std::make_unique<AABB>();
        box->halfWidth = 4;
        box->halfHeight = 4;
        world.Add("Ground", x, y)->AttachComponent(std::move(box));
    }
    world.Start();

    for (auto _ : state) {
        world.collision.Update(kFixedStep);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_BoxPassAllInRegion(benchmark::State& state) {
    BoxPass(state, 1.0f);
}
void BM_BoxPassMostOutside(benchmark::State& state) {
    BoxPass(state, 10.0f);
}

// count resting circles of radius 5 on a grid inside the region, none touching: every pair is
// tested, so the pass grows with the square of the count.
void BM_CirclePass(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
        auto circle = std::make_unique<Circle>();
        circle->radius = 5;
        Entity* entity =
            world.Add("Ball", -800.0f + 1600.0f * (i % side) / side, -500.0f + 1000.0f * (i / side) / side);
        auto body = std::make_unique<RigidBody>();
        body->SetMass(10);
        body->staticObject = false;
        entity->AttachComponent(std::move(body));
        entity->AttachComponent(std::move(circle));
    }
    world.Start();

    for (auto _ : state) {
        world.collision.Update(kFixedStep);
    }
    state.SetItemsProcessed(state.iterations() * count * (count - 1) / 2);
}

} // namespace

BENCHMARK(BM_BoxPassAllInRegion)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_BoxPassMostOutside)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_CirclePass)->Arg(100)->Arg(1000);
