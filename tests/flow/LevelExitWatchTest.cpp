// SPDX-License-Identifier: GPL-3.0-or-later
// When a played level counts as finished: it asked for another level, not a menu and not itself.
#include "GameFlow.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Outcome = LevelExitWatch::Outcome;

// What the watch is told in one frame: the current level number and whether a change was
// requested.
struct Frame {
    int levelNumber;
    bool changeRequest;
};

struct WatchCase {
    const char* label;
    int start;
    bool wholeGame;
    std::vector<Frame> frames;
    Outcome last; // the outcome after the last frame; every earlier one is Playing
    // Compared only when the last outcome is not Playing, so in the rows that end in Playing it
    // has no effect.
    int requested;
};

// From level 5, number 6 is Finished, while 10 and 11, the menu and the level selection, are Left.
// The number alone decides: 7 without the flag still finishes level 6. With wholeGame set, 10, 5
// and 7 all stay Playing and only 3, the end screen, finishes.
const WatchCase kCases[] = {
    {"nothing asked", 5, false, {{5, false}, {5, false}}, Outcome::Playing, 0},
    {"the player's exit", 5, false, {{5, false}, {6, true}}, Outcome::Finished, 6},
    {"the last level's exit", 7, false, {{7, false}, {3, true}}, Outcome::Finished, 3},
    {"a number set without the flag", 6, false, {{6, false}, {7, false}}, Outcome::Finished, 7},
    {"a reload is no exit", 5, false, {{5, true}, {5, false}, {5, true}}, Outcome::Playing, 5},
    {"quit to the menu", 6, false, {{6, false}, {10, true}}, Outcome::Left, 10},
    {"the level selection", 5, false, {{11, true}}, Outcome::Left, 11},
    {"a file outside the table", 0, false, {{0, false}, {6, true}}, Outcome::Finished, 6},
    {"a file outside the table reloaded", 0, false, {{0, true}}, Outcome::Playing, 0},
    {"the whole game through the menus",
     1,
     true,
     {{2, false}, {10, true}, {5, true}, {6, true}, {7, true}},
     Outcome::Playing,
     0},
    {"the whole game to the end screen",
     1,
     true,
     {{10, true}, {5, true}, {7, true}, {3, true}},
     Outcome::Finished,
     3},
};

class LevelExitWatchTest : public testing::TestWithParam<WatchCase> {};

TEST_P(LevelExitWatchTest, DecidesFrameByFrame) {
    const WatchCase& c = GetParam();
    // One watch sees all frames of a case in order, as it would in a running game.
    LevelExitWatch watch(c.start, c.wholeGame);
    for (size_t i = 0; i < c.frames.size(); ++i) {
        const Outcome outcome = watch.Check(c.frames[i].levelNumber, c.frames[i].changeRequest);
        if (i + 1 < c.frames.size()) {
            // Stops at the first early end, as later frames would mean nothing after it.
            ASSERT_EQ(outcome, Outcome::Playing) << "frame " << i;
        } else {
            EXPECT_EQ(outcome, c.last);
        }
    }
    if (c.last != Outcome::Playing) {
        EXPECT_EQ(watch.RequestedLevel(), c.requested);
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, LevelExitWatchTest, testing::ValuesIn(kCases),
                         [](const auto& param) { return test::ParamName(param.param.label); });

} // namespace
