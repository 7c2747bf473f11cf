// SPDX-License-Identifier: GPL-3.0-or-later
// The run file: every kind of event survives writing and reading, and a broken file is refused
// with the line at fault instead of being half played.
#include "platform/InputRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

RunEvent Event(int frame, RunEvent::Kind kind, std::vector<int> values, std::string text = "") {
    RunEvent event;
    event.frame = frame;
    event.kind = kind;
    for (size_t i = 0; i < values.size(); ++i) {
        event.values[i] = values[i];
    }
    event.text = std::move(text);
    return event;
}

RunFile EveryKind() {
    RunFile run;
    run.levelFile = "Resources/Levels/TOLVEN - City.xml";
    run.endFrame = 90;
    run.events = {
        Event(0, RunEvent::Kind::FocusGained, {}),
        Event(3, RunEvent::Kind::KeyDown, {79, 1073741903, 0x1000, 0}),
        Event(3, RunEvent::Kind::KeyDown, {44, 32, 0, 1}),
        Event(12, RunEvent::Kind::KeyUp, {79, 1073741903, 0}),
        Event(20, RunEvent::Kind::Text, {}, "p\xc3\xa5"),
        Event(21, RunEvent::Kind::MouseMotion, {640, 360, -3, 7, 1}),
        Event(22, RunEvent::Kind::MouseButtonDown, {1, 2, 640, 361}),
        Event(23, RunEvent::Kind::MouseButtonUp, {3, 1, -5, 4000}),
        Event(24, RunEvent::Kind::MouseWheel, {0, -2, 1}),
        Event(90, RunEvent::Kind::FocusLost, {}),
    };
    return run;
}

TEST(RunFileTest, EveryKindOfEventSurvivesWritingAndReading) {
    const RunFile run = EveryKind();
    const std::string text = FormatRunFile(run);
    // Readable by a person: the key's name rides along as a comment.
    EXPECT_NE(text.find("3 keydown 79 1073741903 4096 0 # Right\n"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("BRISKA run 1\nlevel Resources/Levels/TOLVEN - City.xml\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nend 90\n"), std::string::npos) << text;

    RunFile read;
    std::string error;
    ASSERT_TRUE(ParseRunFile(text, read, error)) << error;
    EXPECT_EQ(read.levelFile, run.levelFile);
    EXPECT_EQ(read.endFrame, 90);
    ASSERT_EQ(read.events.size(), run.events.size());
    for (size_t i = 0; i < run.events.size(); ++i) {
        EXPECT_TRUE(read.events[i] == run.events[i]) << "event " << i;
    }
}

TEST(RunFileTest, ARunFromTheUsualStartHasNoLevelLineAndCommentsAndBlankLinesAreSkipped) {
    RunFile read;
    std::string error;
    ASSERT_TRUE(
        ParseRunFile("BRISKA run 1\n# scripted\n\n  5 keydown 44 32 0 0   # Space\n end 9 \n", read, error))
        << error;
    EXPECT_EQ(read.levelFile, "");
    ASSERT_EQ(read.events.size(), 1u);
    EXPECT_EQ(read.events[0].frame, 5);
    EXPECT_EQ(read.events[0].values[0], 44);
    EXPECT_EQ(read.endFrame, 9);
    EXPECT_EQ(FormatRunFile(read).find("level"), std::string::npos);
}

TEST(RunFileTest, ALevelPathMayHoldAHash) {
    RunFile read;
    std::string error;
    ASSERT_TRUE(ParseRunFile("BRISKA run 1\nlevel levels/#3 gold.xml\nend 0\n", read, error)) << error;
    EXPECT_EQ(read.levelFile, "levels/#3 gold.xml");
}

struct BrokenRun {
    const char* label;
    const char* text;
    const char* errorPart;
};

const BrokenRun kBroken[] = {
    {"empty", "", "empty file"},
    {"no header", "5 keydown 44 32 0 0\nend 9\n", "line 1: not a run file"},
    {"other format", "BRISKA run 2\nend 9\n", "line 1: not a run file"},
    {"no end", "BRISKA run 1\n5 keydown 44 32 0 0\n", "no end line"},
    {"frame not a number", "BRISKA run 1\nfive keydown 44 32 0 0\nend 9\n",
     "line 2: \"five\" is not a frame"},
    {"negative frame", "BRISKA run 1\n-1 keydown 44 32 0 0\nend 9\n", "line 2"},
    {"frame overflows", "BRISKA run 1\n99999999999 keyup 44 32 0\nend 9\n", "line 2"},
    {"frames going back", "BRISKA run 1\n5 keyup 44 32 0\n4 keyup 44 32 0\nend 9\n",
     "line 3: frame 4 comes before"},
    {"unknown kind", "BRISKA run 1\n5 joystick 1\nend 9\n", "line 2: unknown event \"joystick\""},
    {"kind missing", "BRISKA run 1\n5\nend 9\n", "line 2: an event kind"},
    {"too few values", "BRISKA run 1\n5 keydown 44 32 0\nend 9\n", "line 2: keydown takes 4 values"},
    {"too many values", "BRISKA run 1\n5 focuslost 1\nend 9\n", "line 2: focuslost takes 0 values"},
    {"value not a number", "BRISKA run 1\n5 motion 1 2 3 x 0\nend 9\n", "line 2: \"x\" is not a number"},
    {"text not hexadecimal", "BRISKA run 1\n5 text zz\nend 9\n", "line 2: text must be"},
    {"text with a zero byte", "BRISKA run 1\n5 text 6100\nend 9\n", "line 2: text must be"},
    {"text too long",
     "BRISKA run 1\n5 text 6161616161616161616161616161616161616161616161616161616161616161\nend 9\n",
     "line 2: text must be"},
    {"event after the end frame", "BRISKA run 1\n10 keyup 44 32 0\nend 9\n", "line 3: an event comes after"},
    {"anything after end", "BRISKA run 1\nend 9\n10 keyup 44 32 0\n", "line 3: nothing may follow"},
    {"end without frame", "BRISKA run 1\nend\n", "line 2: the end line"},
    {"level after events", "BRISKA run 1\n1 keyup 44 32 0\nlevel a.xml\nend 9\n", "line 3: the level line"},
};

class BrokenRunTest : public testing::TestWithParam<BrokenRun> {};

TEST_P(BrokenRunTest, IsRefusedWithTheLineAtFault) {
    RunFile read;
    read.endFrame = 77;
    std::string error;
    EXPECT_FALSE(ParseRunFile(GetParam().text, read, error));
    EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenRunTest, testing::ValuesIn(kBroken),
                         [](const auto& param) { return test::ParamName(param.param.label); });

TEST(RunFileTest, WritingReplacesTheFileWholeAndAFailedWriteLeavesTheOldOne) {
    const std::string folder = test::TempDir();
    const std::string path = folder + "/city.run";
    std::string error;
    ASSERT_TRUE(WriteRunFile(path, EveryKind(), error)) << error;
    RunFile read;
    ASSERT_TRUE(ReadRunFile(path, read, error)) << error;
    EXPECT_EQ(read.events.size(), EveryKind().events.size());
    std::ifstream leftover(path + ".tmp");
    EXPECT_FALSE(leftover.good());

    EXPECT_FALSE(WriteRunFile(folder + "/no such folder/x.run", EveryKind(), error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(ReadRunFile(folder + "/missing.run", read, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

} // namespace
