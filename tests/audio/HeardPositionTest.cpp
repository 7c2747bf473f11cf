// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/HeardPosition.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A device as measured here: the mixer advances the offset in whole periods, the offset runs
// ahead of the speakers by a fixed latency, and the game reads once per frame.
struct FakeDevice {
    double period = 0.023;  // one mixer step
    double latency = 0.047; // offset ahead of what is heard
    double length = 4.0;    // the looping track
    double startedAt = 0.0; // wall time of the first mix

    // The offset as the mixer left it at wall time t: the end of the last mixed period.
    double OffsetAt(double t) const {
        const double mixed = std::floor((t - startedAt) / period) * period + period;
        return std::fmod(mixed, length);
    }
    // What the speakers play at wall time t, unwrapped.
    double HeardAt(double t) const { return std::max(0.0, t - startedAt + period - latency); }
};

constexpr double kFrame = 0.01666;

} // namespace

// The raw reading is up to a period off and a latency early; the heard position stays within a
// few milliseconds of the speakers and never goes back except where the track loops.
TEST(HeardPositionTest, FollowsTheSpeakersBetweenCoarseEarlyReadings) {
    for (double period : {0.021, 0.023, 0.046}) {
        SCOPED_TRACE(period);
        FakeDevice device;
        device.period = period;
        HeardPosition heard;
        double previous = -1.0;
        int loops = 0;
        double worst = 0.0;
        // Ten seconds of frames: two and a half loops of the track.
        for (int frame = 0; frame < 600; ++frame) {
            const double now = 1.0 + frame * kFrame;
            const double position = heard.Update(device.OffsetAt(now), device.latency, device.length, now);
            ASSERT_GE(position, 0.0);
            ASSERT_LT(position, device.length);
            if (position < previous) {
                ++loops;
                EXPECT_GT(previous, device.length - 0.1) << "only a loop may go back";
                EXPECT_LT(position, 0.1);
            }
            previous = position;
            if (frame > 120) { // once settled
                const double truth = std::fmod(device.HeardAt(now), device.length);
                double error = std::fabs(position - truth);
                error = std::min(error, device.length - error); // across the loop point
                worst = std::max(worst, error);
            }
        }
        EXPECT_EQ(loops, 2);
        // The raw offset alone would be off by latency plus a period (70 to 93 ms).
        EXPECT_LT(worst, 0.015);
    }
}

TEST(HeardPositionTest, ResyncsAfterAJumpAndStopsWhenReadingsStop) {
    HeardPosition heard;
    EXPECT_DOUBLE_EQ(heard.Update(0.5, 0.0, 4.0, 10.0), 0.5);
    // A reading far ahead (a stall made up at once) is taken as it is.
    EXPECT_NEAR(heard.Update(1.5, 0.0, 4.0, 10.02), 1.5, 0.02);
    // No new readings for a second: the estimate runs at most a little ahead, then waits.
    double position = 0.0;
    for (int i = 1; i <= 60; ++i) {
        position = heard.Update(1.5, 0.0, 4.0, 10.02 + i * kFrame);
    }
    EXPECT_LE(position, 1.5 + HeardPosition::kMaxAheadSeconds + 1e-9);
    // A fresh reading a little behind the estimate never moves it back.
    EXPECT_GE(heard.Update(1.52, 0.0, 4.0, 11.1), position);
    // An offset that went down is the loop: the position starts again near 0.
    EXPECT_NEAR(heard.Update(0.01, 0.0, 4.0, 11.12), 0.01, 0.02);
}

TEST(HeardPositionTest, LatencyLargerThanTheFirstOffsetStartsAtZero) {
    HeardPosition heard;
    EXPECT_DOUBLE_EQ(heard.Update(0.02, 0.047, 4.0, 0.0), 0.0);
    heard.Reset();
    EXPECT_DOUBLE_EQ(heard.Update(1.0, 0.0, 0.0, 0.0), 0.0) << "a track without length has no position";
}
