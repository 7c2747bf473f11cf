// SPDX-License-Identifier: GPL-3.0-or-later
// The real-device path of the music clock, on OpenAL Soft's "null" output: a device that mixes
// in real time on its own thread, like a sound card, without one. The position must be what is
// heard (offset less latency), move on every frame although the mixer moves in coarse steps,
// and never go back except where the track loops.

#include "audio/SoundLibrary.h"
#include "engine/Clock.h"
#include "support/AudioFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

TEST(DeviceClockTest, TheHeardPositionMovesEveryFrameAndNeverBack) {
    // Read when the library first starts in this process; each test runs in a process of its own.
    setenv("ALSOFT_DRIVERS", "null", 1);
    const std::string folder = test::TempDir();
    const std::string path = test::WriteTone(folder, {"loop.wav", 0.5, 220.0});
    std::string error;
    std::unique_ptr<SoundLibrary> library = SoundLibrary::Create({}, error);
    ASSERT_NE(library, nullptr) << error;
    if (library->GetNumDrivers() == 0) {
        GTEST_SKIP() << "the null output is not available in this process";
    }
    ASSERT_TRUE(library->Init(4));
    SoundData* sound = library->CreateSound(path);
    Channel* channel = library->PlaySound(sound, true);
    ASSERT_NE(channel, nullptr);
    channel->SetLoop(true);
    library->StartTogether({channel});

    unsigned int previous = 0;
    int moved = 0;
    int loops = 0;
    const int polls = 60; // about one second: two loops of the half-second track
    const int64_t start = NowNanoseconds();
    for (int i = 0; i < polls; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(16660));
        library->Update();
        unsigned int position = 0;
        ASSERT_TRUE(channel->GetPosition(position));
        ASSERT_LT(position, 500u);
        if (position < previous) {
            ++loops;
            EXPECT_GT(previous, 350u) << "only the loop goes back";
        } else if (position > previous) {
            ++moved;
        }
        previous = position;
    }
    const double elapsed = SecondsBetween(start, NowNanoseconds());
    // The raw offset stands still between mixer steps; the heard position moves on nearly every poll.
    EXPECT_GE(moved + loops, polls * 9 / 10);
    EXPECT_GE(loops, static_cast<int>(elapsed / 0.5) - 1);
    EXPECT_LE(loops, static_cast<int>(elapsed / 0.5) + 1);
}
