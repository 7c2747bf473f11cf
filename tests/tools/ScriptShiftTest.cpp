// SPDX-License-Identifier: GPL-3.0-or-later
// Moving one move of a level script by some frames: the move's own keys move with it and every
// other key stays on its frame.
#include "levels/ScriptShift.h"
#include "platform/InputRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct Event {
    int frame;
    int scancode;
    bool down;
    bool operator==(const Event& other) const = default;
};

// Plays the script against a world whose music runs a tenth of a beat a frame; Down, which the
// scripts never hold, is left out.
std::vector<Event> Play(const RunScript& script, int frames) {
    RunScriptPlayer player(script);
    std::vector<Event> events;
    const int down = ScancodeFromName("Down");
    for (int frame = 0; frame < frames; ++frame) {
        RunScriptPlayer::World world;
        world.frame = frame;
        world.hasPlayer = true;
        world.playerX = 4.0f * static_cast<float>(frame);
        world.musicBeat = std::fmod(0.1f * static_cast<float>(frame), 32.0f);
        for (const RunScriptPlayer::KeyEvent& key : player.Step(world)) {
            if (key.scancode != down) {
                events.push_back({frame, key.scancode, key.down});
            }
        }
    }
    return events;
}

RunScript Parse(const std::string& text) {
    RunScript script;
    std::string error;
    EXPECT_TRUE(ParseRunScript(text, script, error)) << error;
    return script;
}

// A hop on a beat: its keys end inside the next step's beat window when it starts early.
const char* kHop = "at beat 2 tap Space\n"
                   "after 1 press Right\n"
                   "after 6 release Right\n"
                   "at beat 2 of 4 tap Space\n"
                   "after 1 press Right\n"
                   "after 6 release Right\n";
// Bullet jumps chained by "after" counts.
const char* kJumps = "at frame 10 press Right\n"
                     "after 30 tap Space\n"
                     "after 20 tap Space\n"
                     "after 20 tap Space\n";

struct Case {
    const char* name;
    const char* script;
    size_t move;   // step index
    int moveFrame; // where it starts as written
    int chainEnd;  // the last frame with a key of the move's own
    int shift;
};

const Case kCases[] = {
    {"HopLate", kHop, 0, 20, 27, 5},
    {"HopEarly", kHop, 0, 20, 27, -5},
    {"JumpLate", kJumps, 1, 40, 44, 6},
    {"JumpEarly", kJumps, 1, 40, 44, -6},
};

class ScriptShiftTest : public testing::TestWithParam<Case> {};

TEST_P(ScriptShiftTest, TheMoveAloneChangesFrames) {
    const Case& c = GetParam();
    const RunScript script = Parse(c.script);
    const std::vector<Event> base = Play(script, 120);
    // The case's frames are those of the script as written.
    ASSERT_TRUE(
        std::any_of(base.begin(), base.end(), [&](const Event& e) { return e.frame == c.moveFrame; }));
    ASSERT_TRUE(std::any_of(base.begin(), base.end(), [&](const Event& e) { return e.frame == c.chainEnd; }));

    RunScript shifted;
    ASSERT_TRUE(ShiftScriptMove(script, c.move, c.shift, c.moveFrame, shifted));
    std::vector<Event> expected;
    for (Event event : base) {
        if (event.frame >= c.moveFrame && event.frame <= c.chainEnd) {
            event.frame += c.shift;
        }
        expected.push_back(event);
    }
    EXPECT_EQ(Play(shifted, 120), expected);
}

INSTANTIATE_TEST_SUITE_P(Moves, ScriptShiftTest, testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ScriptShift, AShiftPastTheNextJumpCannotBeExpressed) {
    const RunScript script = Parse(kJumps);
    RunScript shifted;
    EXPECT_TRUE(ShiftScriptMove(script, 1, 20, 40, shifted));
    EXPECT_FALSE(ShiftScriptMove(script, 1, 21, 40, shifted));
    EXPECT_FALSE(ShiftScriptMove(script, 9, 1, 40, shifted));
}

TEST(ScriptShift, MovesAreBeatStepsAndSpaceTaps) {
    const RunScript script = Parse(kJumps);
    const RunScript hop = Parse(kHop);
    EXPECT_FALSE(IsScriptMove(script.steps[0]));
    EXPECT_TRUE(IsScriptMove(script.steps[1]));
    EXPECT_TRUE(IsScriptMove(hop.steps[0]));
    EXPECT_FALSE(IsScriptMove(hop.steps[1]));
}

} // namespace
