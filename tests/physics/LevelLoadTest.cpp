// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhysicsWorld.h"

#include "physics/LineSegment.h"

#include <gtest/gtest.h>

#include <vector>

using physics_test::PhysicsWorld;

namespace {

TEST(PhysicsLevelLoadTest, LoadingWiresBodiesAndCollidersAndCopiesJoinToo) {
    PhysicsWorld world;
    testing::internal::CaptureStdout();
    world.entities->LoadLevel(test::DataPath("physics_world.xml"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("rigidBody created"), std::string::npos);

    Entity* crate = world.entities->FindByName("Crate");
    Entity* ball = world.entities->FindByName("Ball");
    Entity* rail = world.entities->FindByName("Rail");
    ASSERT_TRUE(crate && ball && rail);
    auto* box = crate->GetComponent<AABB>();
    auto* body = crate->GetComponent<RigidBody>();
    auto* circle = ball->GetComponent<Circle>();
    ASSERT_TRUE(box && body && circle && rail->GetComponent<LineSegment>());
    // The box finds its body even though the body comes after it in the file.
    EXPECT_EQ(box->rigidBody, body);
    EXPECT_FLOAT_EQ(body->inverseMass, 0.2f);
    EXPECT_EQ(circle->rigidBody, nullptr);
    EXPECT_EQ(circle->centre, Vector3(-40, 0, 0));
    EXPECT_TRUE(circle->ghost);
    EXPECT_TRUE(rail->GetComponent<LineSegment>()->ghost);
    // Line segments are never listed.
    EXPECT_EQ(world.collision->boxes, std::vector<AABB*>{box});
    EXPECT_EQ(world.collision->circles, std::vector<Circle*>{circle});

    // A copy (what a fired bullet or an editor duplicate is) joins with its own body.
    testing::internal::CaptureStdout();
    Entity* copy = world.entities->CloneEntity(crate);
    testing::internal::GetCapturedStdout();
    auto* copyBox = copy->GetComponent<AABB>();
    auto* copyBody = copy->GetComponent<RigidBody>();
    ASSERT_TRUE(copyBox && copyBody);
    EXPECT_EQ(copyBox->rigidBody, copyBody);
    EXPECT_FLOAT_EQ(copyBox->halfWidth, 16.0f);
    EXPECT_FLOAT_EQ(copyBody->inverseMass, 0.2f);
    EXPECT_FLOAT_EQ(copyBody->restitution, 0.25f);
    EXPECT_EQ(world.collision->boxes, (std::vector<AABB*>{box, copyBox}));

    // Loading another level empties the lists with the old world.
    testing::internal::CaptureStdout();
    world.entities->Update(kFixedStep); // the copy joins the world
    world.entities->LoadLevel(test::DataPath("levels/three_objects.xml"));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(world.collision->boxes.empty());
    EXPECT_TRUE(world.collision->circles.empty());
}

TEST(PhysicsLevelLoadTest, ABodyFallsThroughTheEntityManagersFrames) {
    PhysicsWorld world;
    testing::internal::CaptureStdout();
    world.entities->LoadLevel(test::DataPath("physics_world.xml"));
    testing::internal::GetCapturedStdout();
    Entity* crate = world.entities->FindByName("Crate");
    ASSERT_NE(crate, nullptr);
    world.engine->RunFrames(10);
    // Ten slices of 0.016 under 981 x 0.2: v = -31.392, y = 20 - 981 x 0.2 x 0.016^2 x 55.
    EXPECT_NEAR(crate->GetComponent<RigidBody>()->velocity.y, -981.0f * 0.2f * 0.016f * 10.0f, 1e-3f);
    EXPECT_NEAR(crate->transform->position.y, 20.0f - 981.0f * 0.2f * 0.016f * 0.016f * 55.0f, 1e-3f);
    EXPECT_FLOAT_EQ(crate->GetComponent<AABB>()->outlineModel[0], 32.0f);
}

} // namespace
