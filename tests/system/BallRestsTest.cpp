// SPDX-License-Identifier: GPL-3.0-or-later
#include "Game.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "physics/RigidBody.h"
#include "support/ProbeComponent.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The ball falls 80 units onto the hill in about 1.3 s (80 frames); it must have settled by 2 s.
constexpr int kSettleFrames = 120;
constexpr int kWatchFrames = 240;
constexpr float kTouchingY = 220.0f; // hill radius 200 + ball radius 20
// Resting contacts are found up to one unit ahead and always pushed apart a little, so a
// resting ball sits on a cushion of at most about one unit.
constexpr float kCushion = 1.2f;

TEST(BallRestsTest, ABallFallsOntoAStaticCircleAndStaysOnTop) {
    std::unique_ptr<Engine> engine = CreateGame(GameOptions{.hiddenWindow = true, .frameSteppedAudio = true});
    ASSERT_TRUE(EntityManager::instance && LevelManager::instance);
    // Opened as the editor opens a file: the start-up screens must not replace it.
    LevelManager::instance->levelNumber = 0;
    EntityManager::instance->LoadLevel(test::DataPath("physics_ball_rests.xml"));

    Entity* ball = EntityManager::instance->FindByName("Ball");
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(ball->transform, nullptr);
    auto* listener = new test::ProbeComponent(CT_BUTTON);
    ball->AddComponent(listener);

    std::vector<float> heights;
    for (int frame = 0; frame < kSettleFrames + kWatchFrames; ++frame) {
        ASSERT_EQ(engine->RunFrames(1), 1);
        heights.push_back(ball->transform->position.y);
        ASSERT_TRUE(std::isfinite(ball->transform->position.y));
    }

    // It fell: the first frames go down, and it never sank into the hill.
    EXPECT_LT(heights[60], 300.0f);
    const float lowest = *std::min_element(heights.begin(), heights.end());
    EXPECT_GT(lowest, kTouchingY - 1.0f);
    // Once settled it stays on top: no drift, no bounce, no sliding off sideways.
    const auto watched = std::minmax_element(heights.begin() + kSettleFrames, heights.end());
    EXPECT_GT(*watched.first, kTouchingY - 0.5f);
    EXPECT_LT(*watched.second, kTouchingY + kCushion);
    EXPECT_LT(*watched.second - *watched.first, 0.2f);
    EXPECT_EQ(ball->transform->position.x, 0.0f);
    EXPECT_LT(std::fabs(ball->GetComponent<RigidBody>()->velocity.x), 1e-6f);

    // The contacts reached the ball's components as collide messages, on most resting frames
    // (on the others the cushion is just over the one unit the sweep looks ahead).
    const auto collides = std::count(listener->messages.begin(), listener->messages.end(), MSG_COLLIDE);
    EXPECT_GE(collides, kWatchFrames / 2);

    engine->DestroySystems();
}

} // namespace
