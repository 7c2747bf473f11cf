// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/RenderScale.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr float kMs = 0.001f;

// Feeds frames of one interval and work time for about this many seconds.
void Feed(RenderScaleGovernor& governor, float seconds, float interval, float work) {
    for (float t = 0.0f; t < seconds; t += interval) {
        governor.AddFrame(interval, work);
    }
}

// Ends the short first window with frames on time but without room at any step (15 ms grows past
// three quarters of the step at every step up), so the step stays and every later window is a
// whole second.
void PastFirstWindow(RenderScaleGovernor& governor) {
    Feed(governor, 0.26f, kFixedStep, 15 * kMs);
}

struct SlowCase {
    const char* what;
    int startStep;
    float interval; // every frame's, all of it work
    int stepAfter;  // after one window
};

class RenderScaleSlow : public ::testing::TestWithParam<SlowCase> {};

// Slow frames step down at least once, and as far at once as the pixels say the frame needs
// (the frame shrinks with the square of the scale), never below the floor.
TEST_P(RenderScaleSlow, StepsDownAsFarAsThePixelsSay) {
    RenderScaleGovernor governor;
    governor.step = GetParam().startStep;
    PastFirstWindow(governor);
    ASSERT_EQ(governor.step, GetParam().startStep);
    Feed(governor, 1.01f, GetParam().interval, GetParam().interval);
    EXPECT_EQ(governor.step, GetParam().stepAfter) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderScaleSlow,
                         ::testing::Values(
                             // 16.9 ms is within 2 % of the step: jitter, not slow.
                             SlowCase{"on time within the margin", 0, 16.9f * kMs, 0},
                             // 18 ms at 0.875 of the pixels would be 13.8 ms: one step is enough.
                             SlowCase{"just slow: one step", 0, 18 * kMs, 1},
                             // 40 ms: 30.6 at 0.875, 22.5 at 0.75, 15.6 at 0.625.
                             SlowCase{"twice too slow: straight to 62.5 %", 0, 40 * kMs, 3},
                             SlowCase{"far too slow: the floor", 0, 100 * kMs, 4},
                             // 25 ms at 0.75 would be 17.4 ms at 0.625, still slow: the floor.
                             SlowCase{"from 75 %: the floor", 2, 25 * kMs, 4},
                             SlowCase{"slow at the floor stays there", 4, 40 * kMs, 4}),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

// The first window after a start is a quarter of a second, so a machine far too slow for the full
// size leaves it at once; the windows after it are whole seconds, and a reset starts short again.
TEST(RenderScaleGovernor, TheFirstWindowIsShortAndTheRestAreWholeSeconds) {
    RenderScaleGovernor governor;
    Feed(governor, 0.2f, 40 * kMs, 40 * kMs);
    EXPECT_EQ(governor.step, 0) << "not before a quarter of a second";
    Feed(governor, 0.1f, 40 * kMs, 40 * kMs);
    EXPECT_EQ(governor.step, 3);
    Feed(governor, 0.9f, 30 * kMs, 30 * kMs);
    EXPECT_EQ(governor.step, 3) << "the second window is a whole second";
    Feed(governor, 0.2f, 30 * kMs, 30 * kMs);
    EXPECT_EQ(governor.step, 4);
    governor.Reset();
    Feed(governor, 0.3f, 40 * kMs, 40 * kMs);
    EXPECT_EQ(governor.step, 3);
}

struct RoomCase {
    const char* what;
    float work;      // per frame, at the current scale
    int startStep;   // where the governor stands
    int stepAfter4s; // where it stands after four seconds at the step's pace
};

class RenderScaleRoom : public ::testing::TestWithParam<RoomCase> {};

// Frames on time rise a step only after two seconds with room for the larger picture; a frame
// whose work would not fit at the next step keeps the scale, so it does not flicker.
TEST_P(RenderScaleRoom, RisesOnlyWhenTheNextStepFits) {
    RenderScaleGovernor governor;
    governor.step = GetParam().startStep;
    PastFirstWindow(governor);
    Feed(governor, 4.05f, kFixedStep, GetParam().work);
    EXPECT_EQ(governor.step, GetParam().stepAfter4s) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderScaleRoom,
    ::testing::Values(
        // 4 ms at half: 5.8 ms at 0.625, then 8.2 ms at 0.75 (the work is fed unchanged here).
        RoomCase{"plenty of room: one step per two seconds", 4 * kMs, 4, 2},
        // 9 ms at half grows to 14 ms at 0.625: over three quarters of the step.
        RoomCase{"no room for the next step", 9 * kMs, 4, 4},
        // 11 ms at 0.875 would be 14.4 ms at full size.
        RoomCase{"just below full size, not enough room", 11 * kMs, 1, 1},
        RoomCase{"already at full size", 2 * kMs, 0, 0}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST(RenderScaleGovernor, OneSecondWithoutRoomStartsTheWaitAgain) {
    RenderScaleGovernor governor;
    governor.step = 4;
    PastFirstWindow(governor);
    Feed(governor, 1.01f, kFixedStep, 4 * kMs);
    Feed(governor, 1.01f, kFixedStep, 12 * kMs);
    Feed(governor, 1.01f, kFixedStep, 4 * kMs);
    EXPECT_EQ(governor.step, 4);
    Feed(governor, 1.01f, kFixedStep, 4 * kMs);
    EXPECT_EQ(governor.step, 3);
}

TEST(RenderScaleGovernor, HitchesAreIgnoredAndResetGoesBackToFull) {
    RenderScaleGovernor governor;
    // A level load of two seconds among frames on time.
    Feed(governor, 0.5f, kFixedStep, 5 * kMs);
    governor.AddFrame(2.0f, 2.0f);
    Feed(governor, 0.6f, kFixedStep, 5 * kMs);
    EXPECT_EQ(governor.step, 0);
    governor.step = 3;
    governor.Reset();
    EXPECT_FLOAT_EQ(governor.Scale(), 1.0f);
}

TEST(RenderScaleSetting, FixedSettingsGiveTheirShare) {
    EXPECT_FLOAT_EQ(FixedRenderScale(RenderScale::Full), 1.0f);
    EXPECT_FLOAT_EQ(FixedRenderScale(RenderScale::ThreeQuarters), 0.75f);
    EXPECT_FLOAT_EQ(FixedRenderScale(RenderScale::Half), 0.5f);
}

} // namespace
