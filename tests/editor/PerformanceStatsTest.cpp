// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PerformanceStats.h"
#include "engine/Engine.h"
#include "graphics/Graphics.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The chart's frame time is the renderer's measured time between frames, not the fixed step,
// and each system's time is shown with its share of that time, beside the draw scale.
TEST(PerformanceStatsTest, ASampleTakesTheRealFrameTimeTheSystemsSharesAndTheDrawScale) {
    Engine engine;
    engine.AddSystem(new test::RecordingSystem("Input"));
    auto* graphics = new Graphics();
    engine.AddSystem(graphics);
    testing::internal::CaptureStderr(); // no camera: one line says so
    engine.RunFrames(2);
    testing::internal::GetCapturedStderr();
    ASSERT_GT(graphics->FrameInterval(), 0.0f);
    ASSERT_NE(graphics->FrameInterval(), kFixedStep);
    engine.updateNanoseconds = {4'000'000, 8'000'000};

    PerformanceStats stats;
    stats.Sample(0.5f, {});
    EXPECT_TRUE(stats.shares.empty()) << "nothing before a second";
    stats.Sample(0.6f, {});
    const float interval = graphics->FrameInterval();
    EXPECT_FLOAT_EQ(stats.frameTimes[PerformanceStats::kHistory - 1], interval);
    EXPECT_FLOAT_EQ(stats.drawScale, 1.0f);
    ASSERT_EQ(stats.shares.size(), 2u);
    EXPECT_EQ(stats.shares[0].name, "Input");
    EXPECT_EQ(stats.shares[1].name, "Graphics");
    EXPECT_FLOAT_EQ(stats.shares[0].seconds, 0.004f);
    EXPECT_FLOAT_EQ(stats.shares[1].seconds, 0.008f);
    EXPECT_FLOAT_EQ(stats.shares[1].share, 0.008f / interval);
}

TEST(PerformanceStatsTest, WithoutARendererTheFrameTimeIsTheStep) {
    PerformanceStats stats;
    stats.Sample(1.01f, {});
    EXPECT_FLOAT_EQ(stats.frameTimes[PerformanceStats::kHistory - 1], 1.01f);
    EXPECT_TRUE(stats.shares.empty());
}

} // namespace
