// SPDX-License-Identifier: GPL-3.0-or-later
// Scripts that play a level for a recording: read line by line, and stepped frame by frame they
// press and release keys exactly when their conditions first hold, in order.
#include "RunScript.h"
#include "platform/InputRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using KeyEvent = RunScriptPlayer::KeyEvent;

TEST(RunScriptTest, ReadsEveryKindOfStep) {
    RunScript script;
    std::string error;
    ASSERT_TRUE(
        ParseRunScript("# the city\npress Right\nat x 1200 tap Space   # first gap\nafter 30 release Right\n"
                       "at x< 50.5 press Left\nat frame 900 tap Escape\nat beat 8 tap Space\nend 5000\n",
                       script, error))
        << error;
    EXPECT_EQ(script.endFrame, 5000);
    ASSERT_EQ(script.steps.size(), 6u);
    const struct {
        RunScript::Condition condition;
        float value;
        RunScript::Action action;
        const char* key;
        int line;
    } expected[] = {
        {RunScript::Condition::None, 0, RunScript::Action::Press, "Right", 2},
        {RunScript::Condition::XAtLeast, 1200, RunScript::Action::Tap, "Space", 3},
        {RunScript::Condition::AfterFrames, 30, RunScript::Action::Release, "Right", 4},
        {RunScript::Condition::XAtMost, 50.5f, RunScript::Action::Press, "Left", 5},
        {RunScript::Condition::AtFrame, 900, RunScript::Action::Tap, "Escape", 6},
        {RunScript::Condition::AtBeat, 8, RunScript::Action::Tap, "Space", 7},
    };
    for (size_t i = 0; i < script.steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(script.steps[i].condition, expected[i].condition);
        // Exact comparison works because 50.5, like the whole numbers here, has an exact binary
        // form.
        EXPECT_EQ(script.steps[i].value, expected[i].value);
        EXPECT_EQ(script.steps[i].action, expected[i].action);
        EXPECT_EQ(script.steps[i].scancode, ScancodeFromName(expected[i].key));
        EXPECT_EQ(script.steps[i].line, expected[i].line);
    }
    // If the lookup gave one code for all names, the comparisons above would prove nothing.
    EXPECT_NE(ScancodeFromName("Space"), ScancodeFromName("Right"));
}

TEST(RunScriptTest, RefusesBrokenLinesNamingThem) {
    const struct {
        const char* text;
        const char* errorPart;
    } cases[] = {
        {"press Rigth\n", "line 1: unknown key \"Rigth\""},
        {"\njump Space\n", "line 2: unknown action \"jump\""},
        {"at y 3 tap Space\n", "line 1: unknown condition \"y\""},
        {"at x far tap Space\n", "line 1: a condition needs a number"},
        {"after tap Space\n", "line 1: a condition needs a number"},
        {"at beat 32 tap Space\n", "line 1: a beat of the loop is 0 to 31"},
        {"at beat 8 of 8 tap Space\n", "line 1: a beat of the loop is 0 to 31, or below its group"},
        {"at beat 1 of 5 tap Space\n", "line 1: beats are counted in groups"},
        {"at x 5 tap\n", "line 1: an action is"},
        {"press Space now\n", "line 1: an action is"},
        {"end soon\n", "line 1: end takes a frame number"},
        {"end -4\n", "line 1: end takes a frame number"},
        // Frame counts become ints when played: 1e30 would fire at frame 0.
        {"at frame 1e30 tap Space\n", "line 1: frame 1e30 is out of range (0 to 10000000)"},
        {"after 1e30 tap Space\n", "line 1: after 1e30 is out of range (0 to 10000000)"},
        {"after -2 tap Space\n", "line 1: after -2 is out of range (0 to 10000000)"},
        {"at x 1e39 tap Space\n", "line 1: a condition needs a number"},
        {"end 1e30\n", "line 1: end takes a frame number from 1 to 10000000, not 1e30"},
        {"tap \"Left Shift\n", "line 1: a quoted key name needs its closing quote"},
        {"tap \"Left Shif\"\n", "line 1: unknown key \"Left Shif\""},
        {"tap \x1b[2JSpace\n", "line 1: unknown key \"\\x1b[2JSpace\""},
    };
    for (const auto& c : cases) {
        RunScript script;
        std::string error;
        EXPECT_FALSE(ParseRunScript(c.text, script, error)) << c.text;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << " gave: " << error;
    }
}

// Key names with a space are written in quotes; a "#" inside the quotes is part of the name.
TEST(RunScriptTest, QuotedKeyNamesMayHoldSpaces) {
    RunScript script;
    std::string error;
    // Outside quotes a # still starts a comment, as on the first line, where the byte-order mark
    // is skipped too.
    ASSERT_TRUE(ParseRunScript("\xEF\xBB\xBFpress \"Left Shift\"  # run faster\nafter 3 tap \"Keypad 0\"\n"
                               "release \"Left Shift\"\nat x 5 press \"#\"\n",
                               script, error))
        << error;
    ASSERT_EQ(script.steps.size(), 4u);
    EXPECT_EQ(script.steps[0].key, "Left Shift");
    EXPECT_EQ(script.steps[0].scancode, ScancodeFromName("Left Shift"));
    EXPECT_EQ(script.steps[1].scancode, ScancodeFromName("Keypad 0"));
    EXPECT_NE(script.steps[0].scancode, script.steps[1].scancode);
    // SDL uses 0 for an unknown key, so this shows that the quoted name was really found.
    EXPECT_GT(script.steps[1].scancode, 0);
    EXPECT_EQ(script.steps[2].action, RunScript::Action::Release);
    EXPECT_EQ(script.steps[2].scancode, script.steps[0].scancode);
    EXPECT_EQ(script.steps[3].key, "#");
}

// Many taps on one frame are all released together after the tap's frames, in the order tapped.
TEST(RunScriptTest, ManyTapsOnOneFrameAreReleasedInTheirOrder) {
    std::string text;
    const char* keys[] = {"Space", "Left", "Right", "Up"};
    // Steps without a condition do not wait a frame for one another, so all 2,000 go down in the
    // first Step. Each of the four keys is tapped 500 times, and each tap gets its own release.
    for (int i = 0; i < 2000; ++i) {
        text += std::string("tap ") + keys[i % 4] + "\n";
    }
    text += "at frame 2 tap Down\n";
    RunScript script;
    std::string error;
    ASSERT_TRUE(ParseRunScript(text, script, error)) << error;
    RunScriptPlayer player(script);
    RunScriptPlayer::World world;
    EXPECT_EQ(player.Step(world).size(), 2000u);
    // Down is pressed two frames after the others, so it must stay held when they are released.
    // That this Step returns nothing but the press relies on kTapFrames being more than 2.
    world.frame = 2;
    EXPECT_EQ(player.Step(world), (std::vector<KeyEvent>{{ScancodeFromName("Down"), true}}));
    world.frame = kTapFrames;
    const std::vector<KeyEvent> released = player.Step(world);
    ASSERT_EQ(released.size(), 2000u);
    for (size_t i = 0; i < released.size(); ++i) {
        ASSERT_EQ(released[i], (KeyEvent{ScancodeFromName(keys[i % 4]), false})) << i;
    }
    // All steps have fired by now, but the player is not done until the held keys of its taps are
    // released.
    EXPECT_FALSE(player.Done()) << "the later tap is still held";
    world.frame = 2 + kTapFrames;
    EXPECT_EQ(player.Step(world), (std::vector<KeyEvent>{{ScancodeFromName("Down"), false}}));
    EXPECT_TRUE(player.Done());
}

TEST(RunScriptTest, StepsFireInOrderWhenTheirConditionsFirstHold) {
    RunScript script;
    std::string error;
    ASSERT_TRUE(
        ParseRunScript("press Right\nat x 100 tap Space\nafter 10 release Right\nat beat 4 press Left\n"
                       "at x< 90 release Left\n",
                       script, error))
        << error;
    const int right = ScancodeFromName("Right");
    const int space = ScancodeFromName("Space");
    const int left = ScancodeFromName("Left");
    // A step is looked at only once the one before it has fired. Otherwise the last one, at x< 90,
    // would already hold on frame 0, where x is 0. The 10 frames of the third step count from the
    // tap's press on frame 15, not from its release, which gives frame 25.
    RunScriptPlayer player(script);
    std::vector<std::pair<int, KeyEvent>> seen;
    // The player walks right 7 units a frame until frame 20, then back; the music runs at 0.1 beat
    // a frame, so beat 4 is reached on frame 40.
    float x = 0.0f;
    for (int frame = 0; frame < 80; ++frame) {
        RunScriptPlayer::World world;
        world.frame = frame;
        world.hasPlayer = true;
        world.playerX = x;
        world.musicBeat = 0.1f * static_cast<float>(frame);
        for (const KeyEvent& key : player.Step(world)) {
            seen.push_back({frame, key});
        }
        // Moved after the Step, so frame n sees x = 7n up to frame 20: 98 on frame 14, then 105 on
        // frame 15. From 140 on frame 20 it falls by 1 a frame and is 90 on frame 70, where the
        // last step fires because the bound itself counts.
        x += frame < 20 ? 7.0f : -1.0f;
    }
    // x reaches 100 on frame 15 (105); the tap lets go kTapFrames later; the release follows 10
    // frames after the tap; Left goes down on the next bar line, beat 4, and up once x is back at
    // 90, on frame 70.
    const std::vector<std::pair<int, KeyEvent>> expected = {
        {0, {right, true}},   {15, {space, true}}, {15 + kTapFrames, {space, false}},
        {25, {right, false}}, {40, {left, true}},  {70, {left, false}},
    };
    // The list puts the tap's release before frame 25, so it relies on kTapFrames being short
    // enough for that.
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(player.Done());
    // Script lines count from 1, so 0 is free to mean that no step is waiting.
    EXPECT_EQ(player.WaitingLine(), 0);
}

TEST(RunScriptTest, WaitsForAPlayerBeforeLookingAtItsPosition) {
    RunScript script;
    std::string error;
    ASSERT_TRUE(ParseRunScript("at x< 10 tap Space\n", script, error)) << error;
    RunScriptPlayer player(script);
    RunScriptPlayer::World world;
    EXPECT_TRUE(player.Step(world).empty()) << "no player: x 0 must not count";
    EXPECT_EQ(player.WaitingLine(), 1);
    // Only this flag changes between the two Steps, so it alone must be what lets the condition
    // hold.
    world.hasPlayer = true;
    // The one event is the press; the tap's release is due kTapFrames later.
    EXPECT_EQ(player.Step(world).size(), 1u);
}

} // namespace
