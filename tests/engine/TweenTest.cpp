// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Tween.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>

// With no target there is nothing to write to, so Step has to finish before it would use the null
// pointer.
TEST(TweenTest, AFreshTweenIsDoneOnItsFirstStepAndTouchesNothing) {
    Tween tween;
    EXPECT_EQ(tween.target, nullptr);
    EXPECT_FALSE(tween.done);
    tween.Step(kFixedStep);
    EXPECT_TRUE(tween.done);
    EXPECT_EQ(tween.target, nullptr);
}

// The rate is (1 - 0) / 0.05 = 20 per second, so a step of 0.01666 s adds 0.3332. Three steps use
// 0.04998 s; the 0.00002 s left is shorter than a step, so the fourth ends the tween without
// moving the value or snapping it to 1.
TEST(TweenTest, ReachesTheGoalByWholeFramesAndThenStops) {
    float value = 7.0f;
    Tween tween;
    tween.Start(value, 0.0f, 1.0f, 0.05f);
    EXPECT_FLOAT_EQ(value, 0.0f) << "the start value is stored";
    EXPECT_FLOAT_EQ(tween.rate, 20.0f);
    EXPECT_FLOAT_EQ(tween.timeLeft, 0.05f);
    EXPECT_FALSE(tween.done);

    // 0.05 s is three whole frames and a bit: three steps move, the fourth ends it.
    const float expected[] = {0.3332f, 0.6664f, 0.9996f};
    for (float e : expected) {
        tween.Step(kFixedStep);
        EXPECT_NEAR(value, e, 1e-5f);
        EXPECT_FALSE(tween.done);
    }
    tween.Step(kFixedStep);
    EXPECT_TRUE(tween.done);
    EXPECT_NEAR(value, 0.9996f, 1e-5f) << "left where the last whole step put it";
    tween.Step(kFixedStep);
    EXPECT_TRUE(tween.done);
    EXPECT_NEAR(value, 0.9996f, 1e-5f);
}

TEST(TweenTest, StartsFromTheCurrentValueAndMovesDownToo) {
    float colour = 0.7f;
    Tween tween;
    tween.Start(colour, 0.1f, 0.03f);
    EXPECT_FLOAT_EQ(colour, 0.7f);
    // Without a start value the current one is used: (0.1 - 0.7) / 0.03 = -20, and 0.01 s then
    // takes 0.2 off 0.7.
    EXPECT_FLOAT_EQ(tween.rate, -20.0f);
    tween.Step(0.01f);
    EXPECT_NEAR(colour, 0.5f, 1e-5f);
    // Restarting a done tween makes it run again.
    tween.Step(1.0f);
    EXPECT_TRUE(tween.done);
    tween.Start(colour, 1.0f, 0.5f);
    EXPECT_FALSE(tween.done);
}

TEST(TweenTest, NoDurationPutsTheValueAtTheGoal) {
    // A rate cannot be worked out by dividing by zero, so Start itself stores the goal and marks
    // the tween done; a negative duration is handled alike.
    for (float duration : {0.0f, -1.0f}) {
        float value = 0.2f;
        Tween tween;
        tween.Start(value, 0.9f, duration);
        EXPECT_FLOAT_EQ(value, 0.9f);
        EXPECT_TRUE(tween.done);
        tween.Step(kFixedStep);
        EXPECT_FLOAT_EQ(value, 0.9f);
    }
}
