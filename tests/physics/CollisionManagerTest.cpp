// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhysicsWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using physics_test::MoverProbe;
using physics_test::PhysicsWorld;

namespace {

using Pair = std::pair<BaseCollider*, BaseCollider*>;

// The fallback window is 1280 x 720, so the region reaches 1024 and 576 from the camera.
constexpr float kHalfWidth = 1024.0f;
// Both reaches are 0.8 of the full window size: 1280 x 0.8 = 1024 and 720 x 0.8 = 576.
constexpr float kHalfHeight = 576.0f;

TEST(CollisionManagerTest, NameAndRegionFromTheWindowSize) {
    PhysicsWorld world;
    EXPECT_EQ(world.collision->GetName(), "CollisionManager");
    EXPECT_FLOAT_EQ(world.collision->regionHalfWidth, kHalfWidth);
    EXPECT_FLOAT_EQ(world.collision->regionHalfHeight, kHalfHeight);
    EXPECT_EQ(CollisionManager::instance, world.collision);
}

struct RegionCase {
    const char* what;
    Vector3 camera;
    Vector3 mover;
    Vector3 partner;
    bool contact;
};

class RegionTest : public ::testing::TestWithParam<RegionCase> {};

// The two boxes overlap in each row, so a missing contact can only come from the region. The
// player is the mover; the partner has neither a body nor a mark and starts no test itself.
TEST_P(RegionTest, OnlyPartnersInsideTheRegionAreTested) {
    const RegionCase& c = GetParam();
    PhysicsWorld world;
    world.Add("CAMERA", c.camera.x, c.camera.y);
    Entity* player = world.Add("PLAYER", c.mover.x, c.mover.y);
    PhysicsWorld::MakePlayer(player);
    PhysicsWorld::Body(player);
    AABB* mover = PhysicsWorld::Box(player, 10, 10);
    AABB* partner = PhysicsWorld::Box(world.Add("Ground", c.partner.x, c.partner.y), 10, 10);
    world.Start();

    world.Step();
    const std::vector<Pair> expected = c.contact ? std::vector<Pair>{{mover, partner}} : std::vector<Pair>{};
    EXPECT_EQ(world.collisions, expected);
    EXPECT_FLOAT_EQ(world.collision->regionMin.x, c.camera.x - kHalfWidth);
    EXPECT_FLOAT_EQ(world.collision->regionMax.y, c.camera.y + kHalfHeight);
    EXPECT_EQ(world.collision->regionMin.z, 0.0f);
    EXPECT_EQ(world.collision->cameraCentre, c.camera);
}

// With the camera at the origin x reaches 1024, and a partner exactly there is out. The partner's
// centre counts, not its extent: at 1015 its right side reaches 1025 and it is still tested. The
// mover's own place is not checked, so one at 1030 meets a partner at 1020. With the camera at
// 3000 the region starts at 3000 - 1024 = 1976, which leaves out a pair near 1010.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegionTest,
    ::testing::Values(
        RegionCase{"inside", {0, 0, 0}, {1010, 0, 0}, {1015, 0, 0}, true},
        RegionCase{"just outside on x", {0, 0, 0}, {1020, 0, 0}, {1030, 0, 0}, false},
        RegionCase{"on the edge is outside", {0, 0, 0}, {1020, 0, 0}, {1024, 0, 0}, false},
        RegionCase{"on the top edge is outside", {0, 0, 0}, {0, 570, 0}, {0, 576, 0}, false},
        RegionCase{"mover itself may be outside", {0, 0, 0}, {1030, 0, 0}, {1020, 0, 0}, true},
        RegionCase{"region follows the camera", {3000, 0, 0}, {1010, 0, 0}, {1015, 0, 0}, false},
        RegionCase{"far along with the camera", {3000, 500, 0}, {3000, 500, 0}, {3005, 505, 0}, true}),
    [](const auto& param) { return test::ParamName(param.param.what); });

TEST(CollisionManagerTest, AColliderDeletedByAReceiverIsNotResolved) {
    PhysicsWorld world;
    world.Add("CAMERA", 0, 0);
    Entity* player = world.Add("PLAYER", 0, 0);
    PhysicsWorld::MakePlayer(player);
    RigidBody* body = PhysicsWorld::Body(player, {0, -100, 0});
    AABB* playerBox = PhysicsWorld::Box(player, 10, 10);
    Entity* bullet = world.Add("Bullet", 5, 0);
    // The probe makes the bullet's box a mover too, so the pass finds the pair twice, once from
    // each side. A second contact is therefore waiting while the first is reported.
    bullet->AttachComponent(std::make_unique<MoverProbe>());
    PhysicsWorld::Body(bullet);
    AABB* bulletBox = PhysicsWorld::Box(bullet, 2, 2);
    world.Start();
    // A system that deletes the bullet at once when it hears of the first contact.
    int heard = 0;
    world.recorder->onMessage = [&](Message& message) {
        // The && skips the count for other messages, and the post-increment lets the first
        // collision, but no later one, delete the bullet.
        if (message.id == MSG_COLLIDE && heard++ == 0) {
            // The deletion falls between reporting the contact and resolving it, while contacts
            // that name the bullet are still pending. The manager has to drop them without reading
            // the deleted box.
            world.entities->DestroyNow(bullet);
        }
    };
    world.Step();
    // The pair's second contact (bullet as A) is dropped, and the first is not resolved either.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(body->velocity, Vector3(0, -100, 0));
    EXPECT_EQ(player->transform->position, Vector3());
    // bulletBox dangles by now, so the list is compared with the player's box alone.
    EXPECT_EQ(world.collision->boxes, std::vector<AABB*>{playerBox});
    (void)bulletBox;
}

// The boxes are 5 apart with half heights of 10 and 10, and both have bodies, so they do overlap.
// Neither is a mover, however, and without one no box test starts.
TEST(CollisionManagerTest, BoxesWithoutPlayerOrBulletNeverMeet) {
    PhysicsWorld world;
    world.Add("CAMERA", 0, 0);
    Entity* platform = world.Add("Platform", 0, 0);
    PhysicsWorld::Body(platform, {0, -50, 0});
    PhysicsWorld::Box(platform, 50, 10);
    Entity* enemy = world.Add("PINGU", 0, 5);
    PhysicsWorld::Body(enemy, {0, -50, 0});
    PhysicsWorld::Box(enemy, 10, 10);
    world.Start();
    for (int i = 0; i < 3; ++i) {
        world.Step();
    }
    EXPECT_TRUE(world.collisions.empty());
    // Step runs the collision pass without moving bodies by their velocity, so with no contact a
    // speed of -50 leaves both in place.
    EXPECT_EQ(platform->transform->position, Vector3(0, 0, 0));
    EXPECT_EQ(enemy->transform->position, Vector3(0, 5, 0));
}

TEST(CollisionManagerTest, TwoMoversAreEachTestedAsAOnce) {
    PhysicsWorld world;
    world.Add("CAMERA", 0, 0);
    Entity* player = world.Add("PLAYER", 0, 0);
    PhysicsWorld::MakePlayer(player);
    PhysicsWorld::Body(player);
    AABB* playerBox = PhysicsWorld::Box(player, 10, 10);
    Entity* bullet = world.Add("Bullet", 5, 0);
    bullet->AttachComponent(std::make_unique<MoverProbe>());
    PhysicsWorld::Body(bullet);
    AABB* bulletBox = PhysicsWorld::Box(bullet, 2, 2);
    world.Start();
    world.Step();
    EXPECT_EQ(world.collisions, (std::vector<Pair>{{playerBox, bulletBox}, {bulletBox, playerBox}}));
    // The pass empties the list once it has dealt with the contacts, so nothing carries over to
    // the next step.
    EXPECT_TRUE(world.collision->contacts.empty());
}

TEST(CollisionManagerTest, OnlyMarkedBoxesStartTests) {
    // Two unmarked boxes overlapping give no contact, whatever their components' type numbers or
    // ids; once one entity's boxes are marked, each of them tests the other box.
    PhysicsWorld world;
    world.Add("CAMERA", 0, 0);
    Entity* first = world.Add("First", 0, 0);
    first->AttachComponent(std::make_unique<test::ProbeComponent>(CT_PLAYER_CONTROLLER));
    PhysicsWorld::Body(first);
    AABB* firstBox = PhysicsWorld::Box(first, 10, 10);
    // A second box on the same entity shows that marking reaches more than the first box found.
    AABB* secondFirstBox = PhysicsWorld::Box(first, 4, 4);
    Entity* second = world.Add("Second", 5, 0);
    second->AttachComponent(std::make_unique<test::ProbeComponent>(CT_BULLET));
    PhysicsWorld::Body(second);
    AABB* secondBox = PhysicsWorld::Box(second, 10, 10);
    world.Start();
    world.Step();
    EXPECT_TRUE(world.collisions.empty());
    EXPECT_FALSE(firstBox->mover);

    // Marking works after Start and needs no new initialisation; the next step already uses it.
    AABB::MarkMovers(*first);
    EXPECT_TRUE(firstBox->mover);
    EXPECT_TRUE(secondFirstBox->mover);
    EXPECT_FALSE(secondBox->mover);
    world.Step();
    // Without this check the loop below would pass on an empty list. The loop looks only at who
    // started each test and leaves the number of contacts open.
    EXPECT_FALSE(world.collisions.empty());
    for (const Pair& pair : world.collisions) {
        EXPECT_TRUE(pair.first == firstBox || pair.first == secondFirstBox);
    }
}

TEST(CollisionManagerTest, GhostContactIsReportedButNotResolved) {
    PhysicsWorld world;
    world.Add("CAMERA", 0, 0);
    Entity* player = world.Add("PLAYER", 0, 15);
    PhysicsWorld::MakePlayer(player);
    RigidBody* body = PhysicsWorld::Body(player, {0, -100, 0});
    AABB* playerBox = PhysicsWorld::Box(player, 10, 10);
    Entity* exit = world.Add("Exit", 0, 0);
    auto* listener = new test::ProbeComponent(CT_BUTTON);
    exit->AttachComponent(std::unique_ptr<Component>(listener));
    AABB* exitBox = PhysicsWorld::Box(exit, 10, 10);
    // The boxes are 20 - 15 = 5 deep, so without this flag the player would be slowed and pushed
    // up. One ghost side is enough; the player's box is an ordinary one.
    exitBox->ghost = true;
    world.Start();

    world.Step();
    EXPECT_EQ(world.collisions, (std::vector<Pair>{{playerBox, exitBox}}));
    // Components hear it through the entity manager.
    EXPECT_EQ(listener->messages, std::vector<int>{MSG_COLLIDE});
    EXPECT_EQ(body->velocity, Vector3(0, -100, 0));
    EXPECT_EQ(player->transform->position, Vector3(0, 15, 0));
}

// The impulse is 100 / (0.1 + 1) = 90.91. The player's inverse mass of 0.1 turns it into a change
// of 9.09, so -100 becomes -90.91.
TEST(CollisionManagerTest, ResolvesAFallOntoTheFloor) {
    PhysicsWorld world;
    world.Add("CAMERA", 0, 0);
    Entity* player = world.Add("PLAYER", 0, 18);
    PhysicsWorld::MakePlayer(player);
    RigidBody* body = PhysicsWorld::Body(player, {0, -100, 0});
    PhysicsWorld::Box(player, 5, 5);
    PhysicsWorld::Box(world.Add("Ground", 0, 0), 50, 15);
    world.Start();
    world.Step();
    // The floor has no body, so it counts as inverse mass 1 and the player keeps 10/11 of its fall.
    EXPECT_NEAR(body->velocity.y, -100.0f + 100.0f * 0.1f / 1.1f, 1e-3f);
    // 2 units deep: pushed up by half of (2 - 0.01).
    EXPECT_NEAR(player->transform->position.y, 18.0f + 0.5f * 1.99f, 1e-4f);
}

TEST(CollisionManagerTest, EachContactIsReportedThenResolvedBeforeTheNext) {
    PhysicsWorld world;
    world.Add("CAMERA", 0, 0);
    Entity* player = world.Add("PLAYER", 0, 18);
    PhysicsWorld::MakePlayer(player);
    RigidBody* body = PhysicsWorld::Body(player, {0, -100, 0});
    AABB* playerBox = PhysicsWorld::Box(player, 5, 5);
    // Two floor boxes side by side, both 2 units into the player.
    AABB* left = PhysicsWorld::Box(world.Add("Ground", -40, 0), 50, 15);
    // The floors overlap each other from x = -10 to 10, and the player spans -5 to 5 inside that
    // strip, so it touches both. Neither floor is a mover, so they give no contact between
    // themselves.
    AABB* right = PhysicsWorld::Box(world.Add("Ground", 40, 0), 50, 15);
    world.Start();
    // What a receiver sees of the player at each message.
    std::vector<float> heardVelocity;
    std::vector<float> heardHeight;
    // Runs in the middle of the pass, so it sees the state between one resolution and the next. It
    // also adds the pairs to world.collisions, which the check below reads.
    world.recorder->onMessage = [&](Message& message) {
        if (message.id == MSG_COLLIDE) {
            auto& collide = static_cast<MessageCollide&>(message);
            world.collisions.emplace_back(collide.first, collide.second);
            heardVelocity.push_back(body->velocity.y);
            heardHeight.push_back(player->transform->position.y);
        }
    };
    world.Step();

    EXPECT_EQ(world.collisions, (std::vector<Pair>{{playerBox, left}, {playerBox, right}}));
    // The first message comes before any resolution, the second after the first one's: each
    // resolution starts from what the one before it left.
    const float afterFirst = -100.0f + 100.0f * 0.1f / 1.1f;
    ASSERT_EQ(heardVelocity.size(), 2u);
    EXPECT_FLOAT_EQ(heardVelocity[0], -100.0f);
    EXPECT_NEAR(heardVelocity[1], afterFirst, 1e-3f);
    // The second impulse starts from -90.91 and takes off another eleventh, which leaves about
    // -82.64.
    EXPECT_NEAR(body->velocity.y, afterFirst - afterFirst * 0.1f / 1.1f, 1e-3f);
    // Both corrections use the depth found by the test, before anything moved.
    EXPECT_FLOAT_EQ(heardHeight[0], 18.0f);
    EXPECT_NEAR(heardHeight[1], 18.0f + 0.995f, 1e-4f);
    // A depth measured again after the first push would be only 2 - 0.995, and the second push
    // smaller. Both add 0.995 instead, which ends at 19.99.
    EXPECT_NEAR(player->transform->position.y, 18.0f + 2.0f * 0.995f, 1e-4f);
    EXPECT_TRUE(world.collision->contacts.empty());
    EXPECT_GT(world.collision->updateTime, 0.0f);
}

struct FreezeCase {
    const char* what;
    bool editor;
};

class CollisionFreezeTest : public ::testing::TestWithParam<FreezeCase> {};

TEST_P(CollisionFreezeTest, NothingIsFoundUntilReleased) {
    PhysicsWorld world;
    world.Add("CAMERA", 0, 0);
    Entity* player = world.Add("PLAYER", 0, 18);
    PhysicsWorld::MakePlayer(player);
    PhysicsWorld::Body(player, {0, -100, 0});
    PhysicsWorld::Box(player, 5, 5);
    PhysicsWorld::Box(world.Add("Ground", 0, 0), 50, 15);
    world.Start();

    // Freeze and release use the same kind of message with only the flag changed. For MessagePause
    // the flag is the second argument, and the first stays false.
    auto send = [&](bool on) {
        if (GetParam().editor) {
            MessageEditorOn message(on);
            BroadcastMessage(message);
        } else {
            MessagePause message(false, on);
            BroadcastMessage(message);
        }
    };
    send(true);
    world.Step();
    EXPECT_TRUE(world.collisions.empty());
    EXPECT_EQ(player->transform->position, Vector3(0, 18, 0));
    send(false);
    world.Step();
    // The overlap of 2 was there all along and is found as soon as the pass runs again, so a
    // freeze delays the contact and does not lose it.
    EXPECT_EQ(world.collisions.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Messages, CollisionFreezeTest,
                         ::testing::Values(FreezeCase{"editor", true}, FreezeCase{"focus lost", false}),
                         [](const auto& param) { return test::ParamName(param.param.what); });

TEST(CollisionManagerTest, WithoutACameraTheRegionIsAroundTheOrigin) {
    PhysicsWorld world;
    Entity* player = world.Add("PLAYER", 0, 18);
    PhysicsWorld::MakePlayer(player);
    PhysicsWorld::Body(player);
    PhysicsWorld::Box(player, 5, 5);
    PhysicsWorld::Box(world.Add("Ground", 0, 0), 50, 15);
    // A second pair with the same overlap, far beyond 1024 from the origin. Its absence from the
    // result shows that the region does not fall back to the place of a player.
    Entity* farPlayer = world.Add("PLAYER", 5000, 18);
    PhysicsWorld::MakePlayer(farPlayer);
    PhysicsWorld::Body(farPlayer);
    PhysicsWorld::Box(farPlayer, 5, 5);
    PhysicsWorld::Box(world.Add("Ground", 5000, 0), 50, 15);
    world.Start();

    // The capture spans both steps and the text is compared whole, so a notice repeated in the
    // second step would fail the test.
    testing::internal::CaptureStderr();
    world.Step();
    world.Step();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "CollisionManager: no \"CAMERA\" entity; colliders are tested around the origin\n");
    EXPECT_EQ(world.collisions.size(), 2u); // the pair near the origin, once per step
    EXPECT_EQ(world.collision->cameraCentre, Vector3());
}

TEST(CollisionManagerTest, CirclePassTestsEachPairInTheRegionOnce) {
    PhysicsWorld world;
    world.Add("CAMERA", 0, 0);
    Circle* a = PhysicsWorld::Ball(world.Add("a", 0, 0), 10);
    Circle* b = PhysicsWorld::Ball(world.Add("b", 15, 0), 10);
    // About 11.2 from a and 14.1 from b, with radii that add up to 20, so each of the three
    // circles overlaps the other two.
    Circle* c = PhysicsWorld::Ball(world.Add("c", 5, 10), 10);
    // Large enough to reach the other three, but its centre at 1030 lies outside the region, and
    // the centre decides.
    PhysicsWorld::Ball(world.Add("outside", 1030, 0), 5000);
    world.Start();
    world.Step();
    // Each circle is paired with those listed after it, so no pair comes back reversed. Unlike
    // boxes, circles need neither a body nor a mover.
    EXPECT_EQ(world.collisions, (std::vector<Pair>{{a, b}, {a, c}, {b, c}}));
}

TEST(CollisionManagerTest, CirclePassFindsSweptContactsJustAhead) {
    PhysicsWorld world;
    world.Add("CAMERA", 0, 0);
    Entity* near = world.Add("near", 0, 100);
    PhysicsWorld::Body(near, {0, -300, 0});
    Circle* nearBall = PhysicsWorld::Ball(near, 10);
    // The centres are 20.8 apart and the radii add up to 20, which leaves a gap of 0.8, within the
    // sweep's reach of one unit.
    Circle* nearFloor = PhysicsWorld::Ball(world.Add("floor", 0, 79.2f), 10);
    Entity* far = world.Add("far", 500, 100);
    PhysicsWorld::Body(far, {0, -300, 0});
    PhysicsWorld::Ball(far, 10);
    PhysicsWorld::Ball(world.Add("floor", 500, 78.5f), 10); // 1.5 units apart: beyond the sweep
    world.Start();
    world.Step();
    EXPECT_EQ(world.collisions, (std::vector<Pair>{{nearBall, nearFloor}}));
    // The swept contact is resolved with the minimum correction.
    EXPECT_NEAR(near->transform->position.y, 100.05f, 1e-4f);
}

// One side of a resolved contact.
struct Side {
    // When false, the entity gets a box alone and the other fields are ignored.
    bool hasBody = true;
    Vector3 velocity;
    // Against a side without a body the inverse masses add up to 0.1 + 1 = 1.1, and against
    // another body with this default to 0.2.
    float inverseMass = 0.1f;
    float restitution = 0.0f;
    float staticFriction = 0.0f;
    float dynamicFriction = 0.0f;
    bool isStatic = false;
    bool kinematic = false;
};

Side Moving(Vector3 velocity) {
    Side side;
    side.velocity = velocity;
    return side;
}

Side NoBody() {
    Side side;
    side.hasBody = false;
    return side;
}

struct ImpulseCase {
    const char* what;
    Side a, b;
    Vector3 normal; // from b towards a
    // The push is half of the depth less 0.01, where that remainder counts as at least 0.1. A
    // depth of 2 gives 0.5 x 1.99 = 0.995, while 0.1, 0 and -5 each give 0.5 x 0.1 = 0.05.
    float penetration;
    // A side without a body has no velocity to compare, so its value here is not used.
    Vector3 velocityA, velocityB; // after
    // Both entities start at the origin, so these are also the positions afterwards. Two movable
    // sides each get the full push, in opposite directions.
    Vector3 movedA, movedB;
};

class ImpulseTest : public ::testing::TestWithParam<ImpulseCase> {};

// Tests Resolve without a pass. Normal and depth come from the row; the boxes both sit at the
// origin and serve only to lead from the contact to the entities and bodies.
TEST_P(ImpulseTest, ChangesVelocitiesAndPositions) {
    const ImpulseCase& c = GetParam();
    PhysicsWorld world;
    auto make = [&](const char* name, const Side& side) {
        Entity* entity = world.Add(name, 0, 0);
        if (side.hasBody) {
            RigidBody* body = PhysicsWorld::Body(entity, side.velocity, side.isStatic);
            body->inverseMass = side.inverseMass;
            body->restitution = side.restitution;
            body->staticFriction = side.staticFriction;
            body->dynamicFriction = side.dynamicFriction;
            body->kinematics = side.kinematic;
        }
        return PhysicsWorld::Box(entity, 1, 1);
    };
    AABB* a = make("A", c.a);
    AABB* b = make("B", c.b);
    // Needed although no step follows: Start lets the boxes find their bodies, which the checks
    // below reach through rigidBody.
    world.Start();

    Contact contact;
    contact.a = a;
    contact.b = b;
    contact.normal = c.normal;
    contact.penetration = c.penetration;
    // Resolve ignores a contact without hit, so leaving this out would make each row come out
    // unchanged.
    contact.hit = true;
    CollisionManager::Resolve(contact);

    auto expectNear = [&](const Vector3& actual, const Vector3& expected, const char* label) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f) << label;
        EXPECT_NEAR(actual.y, expected.y, 1e-3f) << label;
        EXPECT_NEAR(actual.z, expected.z, 1e-3f) << label;
    };
    if (c.a.hasBody) {
        expectNear(a->rigidBody->velocity, c.velocityA, "velocity of A");
    }
    if (c.b.hasBody) {
        expectNear(b->rigidBody->velocity, c.velocityB, "velocity of B");
    }
    expectNear(a->owner->transform->position, c.movedA, "position of A");
    expectNear(b->owner->transform->position, c.movedB, "position of B");
}

// Takes the side by value, so a change stays within its row. The lambdas passed in capture
// nothing, which lets them convert to a plain function pointer.
Side With(Side side, void (*change)(Side&)) {
    change(side);
    return side;
}

constexpr Vector3 kUp{0, 1, 0};

// The impulse is (1 + restitution) x closing speed / sum of inverse masses, and a side changes by
// that times its own inverse mass. Restitutions of 0.5 and 0.8 use the smaller: 1.5 x 10 / 0.2 =
// 75, so A goes from -10 to -2.5 and B from 0 to -7.5. A static or kinematic side keeps its
// velocity, yet its inverse mass stays in the sum, so the other side changes by 100 / 0.2 x 0.1 =
// 50. A sum of zero can't be divided by; that row expects the correction alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImpulseTest,
    ::testing::Values(
        // 100 - 100 x 0.1 / 1.1: a collider without a body counts as inverse mass 1.
        ImpulseCase{"fall onto a bodiless floor keeps 90.91",
                    Moving({0, -100, 0}),
                    NoBody(),
                    kUp,
                    0,
                    {0, -90.9091f, 0},
                    {},
                    {0, 0.05f, 0},
                    {}},
        ImpulseCase{"separating gets only the correction",
                    Moving({0, 50, 0}),
                    NoBody(),
                    kUp,
                    2,
                    {0, 50, 0},
                    {},
                    {0, 0.995f, 0},
                    {}},
        // Sliding at 10: the tangent impulse 10/1.1 is below 0.3 x j, so static friction takes 1/11.
        ImpulseCase{"static friction on x",
                    Moving({10, -100, 0}),
                    NoBody(),
                    kUp,
                    0,
                    {9.0909f, -90.9091f, 0},
                    {},
                    {0, 0.05f, 0},
                    {}},
        // Sliding at 100 over a light touch: dynamic friction 0.5 x j = 4.545, times inverse mass 0.1.
        ImpulseCase{"dynamic friction on x",
                    With(Moving({100, -10, 0}), [](Side& s) { s.dynamicFriction = 0.5f; }),
                    NoBody(),
                    kUp,
                    0,
                    {99.5455f, -9.0909f, 0},
                    {},
                    {0, 0.05f, 0},
                    {}},
        ImpulseCase{"friction leaves vertical sliding alone",
                    Moving({-100, 10, 0}),
                    NoBody(),
                    {1, 0, 0},
                    0,
                    {-90.9091f, 10, 0},
                    {},
                    {0.05f, 0, 0},
                    {}},
        ImpulseCase{"equal bodies meet and stop",
                    Moving({0, -10, 0}),
                    Moving({0, 10, 0}),
                    kUp,
                    1,
                    {},
                    {},
                    {0, 0.495f, 0},
                    {0, -0.495f, 0}},
        ImpulseCase{"restitution takes the smaller",
                    With(Moving({0, -10, 0}), [](Side& s) { s.restitution = 0.5f; }),
                    With(Moving({}), [](Side& s) { s.restitution = 0.8f; }),
                    kUp,
                    0,
                    {0, -2.5f, 0},
                    {0, -7.5f, 0},
                    {0, 0.05f, 0},
                    {0, -0.05f, 0}},
        ImpulseCase{"a static body is neither pushed nor moved",
                    Moving({0, -100, 0}),
                    With(Moving({}), [](Side& s) { s.isStatic = true; }),
                    kUp,
                    0,
                    {0, -50, 0},
                    {},
                    {0, 0.05f, 0},
                    {}},
        ImpulseCase{"a kinematic body is neither pushed nor moved",
                    With(Moving({0, -100, 0}), [](Side& s) { s.kinematic = true; }),
                    Moving({}),
                    kUp,
                    0,
                    {0, -100, 0},
                    {0, -50, 0},
                    {},
                    {0, -0.05f, 0}},
        ImpulseCase{"no inverse mass on either side gives no impulse",
                    With(Moving({0, -100, 0}), [](Side& s) { s.inverseMass = 0; }),
                    With(Moving({}), [](Side& s) { s.inverseMass = 0; }),
                    kUp,
                    0,
                    {0, -100, 0},
                    {},
                    {0, 0.05f, 0},
                    {0, -0.05f, 0}},
        ImpulseCase{"swept contact still gets the minimum correction",
                    Moving({0, -100, 0}),
                    NoBody(),
                    kUp,
                    -5,
                    {0, -90.9091f, 0},
                    {},
                    {0, 0.05f, 0},
                    {}},
        ImpulseCase{"just below the minimum", Moving({}), NoBody(), kUp, 0.1f, {}, {}, {0, 0.05f, 0}, {}},
        ImpulseCase{"deep overlap pushed out by half",
                    Moving({}),
                    NoBody(),
                    {1, 0, 0},
                    5,
                    {},
                    {},
                    {2.495f, 0, 0},
                    {}}),
    [](const auto& param) { return test::ParamName(param.param.what); });

TEST(CollisionManagerTest, ContactWithADeadEntityIsLeftAlone) {
    PhysicsWorld world;
    Entity* player = world.Add("PLAYER", 0, 0);
    RigidBody* body = PhysicsWorld::Body(player, {0, -100, 0});
    AABB* a = PhysicsWorld::Box(player, 1, 1);
    Entity* bullet = world.Add("Bullet", 0, 0);
    AABB* b = PhysicsWorld::Box(bullet, 1, 1);
    world.Start();
    // Marked dead but not removed, as no update runs, so the pointers in the contact are still
    // valid and Resolve has to go by the flag.
    bullet->dead = true;
    // A depth of 3 and a closing speed of 100 would change both position and velocity if this
    // contact were resolved.
    Contact contact{a, b, 3.0f, {0, 1, 0}, true};
    CollisionManager::Resolve(contact);
    EXPECT_EQ(body->velocity, Vector3(0, -100, 0));
    EXPECT_EQ(player->transform->position, Vector3());
    // Alive again, with hit turned off instead, so the second call tests that condition by itself.
    bullet->dead = false;
    contact.hit = false;
    CollisionManager::Resolve(contact);
    EXPECT_EQ(body->velocity, Vector3(0, -100, 0));
}

} // namespace
