// SPDX-License-Identifier: GPL-3.0-or-later
// Ten rounds through the whole game (the main menu, every level, the level selection, the end
// screen, the pause menu and the editor on and off) on the real engine, frames stepped. The
// resident memory after each round is printed; it may not climb once the first round has
// loaded everything, and the sanitizer build must stay clean to the end.
#include "Game.h"
#include "SoakCycle.h"
#include "engine/Engine.h"
#include "entities/LevelManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer keeps freed blocks in a quarantine of 256 MB by default before it reuses
// them, so the resident figure carries that much freed memory and, as the quarantine turns over,
// climbed by 57 MB over rounds 2 to 10 with no leak at all (and stayed within 0.1 MB with the
// quarantine below). 4 MB still catches a use of a block just freed and lets the figure show leaks.
// The variables the tests are run with only add to these options.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=4";
}
#endif

namespace {

// The bound on the growth from the end of the first round to the end of the tenth. A round loads
// six levels, and the first level's entities and components alone hold about 0.9 MB of heap
// (measured in the optimised build; more with the sanitizer's red zones): one level kept per round
// by a lost pointer or a registration never undone climbs past 8 MB in nine rounds, as does one
// 960 x 540 screen image (2 MB of pixels) decoded again and kept each round. The margin above zero
// is the sanitizer's allocator (its quarantine, above, and its per-size caches hand pages back
// late) and the GL driver's own pools: measured, the figure wandered by up to 0.7 MB with no leak.
constexpr long kGrowthBoundKilobytes = 8 * 1024;
constexpr int kCycles = 10;

TEST(SoakSystemTest, TenRoundsThroughTheGameKeepTheResidentMemoryFlat) {
    testing::internal::CaptureStdout();
    std::unique_ptr<Engine> engine = CreateGame(GameOptions{.hiddenWindow = true, .frameSteppedAudio = true});
    testing::internal::GetCapturedStdout();
    ASSERT_NE(LevelManager::instance, nullptr);

    SoakCycle soak(*engine);
    std::vector<long> resident;
    std::vector<long> heap;
    for (int i = 0; i < kCycles; ++i) {
        soak.Run();
        ASSERT_TRUE(engine->running) << "the game ended in round " << i + 1;
        resident.push_back(ResidentKilobytes());
        heap.push_back(HeapBytesInUse());
    }
    for (const std::string& problem : soak.problems) {
        ADD_FAILURE() << problem;
    }

    // The benchmark-like part: the figures, then the one bound on them.
    std::printf("soak: resident KB after each round:");
    for (long kb : resident) {
        std::printf(" %ld", kb);
    }
    std::printf("\nsoak: heap bytes in use after each round:");
    for (long bytes : heap) {
        std::printf(" %ld", bytes);
    }
    std::printf("\nsoak: growth over rounds 2 to %d: %ld KB (bound %ld KB)\n", kCycles,
                resident.back() - resident.front(), kGrowthBoundKilobytes);
    ASSERT_GT(resident.front(), 0) << "/proc/self/statm could not be read";
    EXPECT_LE(resident.back() - resident.front(), kGrowthBoundKilobytes);

    testing::internal::CaptureStdout();
    engine->DestroySystems();
    engine.reset();
    testing::internal::GetCapturedStdout();
}

} // namespace
