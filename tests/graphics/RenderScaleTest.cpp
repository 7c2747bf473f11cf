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

TEST(RenderScaleGovernor, SlowFramesStepDownOncePerSecondToTheFloor) {
    RenderScaleGovernor governor;
    EXPECT_FLOAT_EQ(governor.Scale(), 1.0f);
    Feed(governor, 0.9f, 40 * kMs, 40 * kMs);
    EXPECT_FLOAT_EQ(governor.Scale(), 1.0f) << "not before a second of frames";
    std::vector<float> scales;
    for (int second = 0; second < 7; ++second) {
        Feed(governor, 1.0f, 40 * kMs, 40 * kMs);
        scales.push_back(governor.Scale());
    }
    EXPECT_EQ(scales, (std::vector<float>{0.875f, 0.75f, 0.625f, 0.5f, 0.5f, 0.5f, 0.5f}));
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
