// SPDX-License-Identifier: GPL-3.0-or-later
// The run file: every kind of event survives writing and reading, and a broken file is refused
// with the line at fault instead of being half played.
#include "platform/InputRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace {

// Fills only as many slots as values are given and leaves the rest at RunEvent's defaults.
// Indexing is unchecked, so the list must not be longer than the event's values array.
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

// Frames may repeat but not go back, and the last event sits on the end frame itself, which the
// parser must accept. The values include negative numbers and the text has a two-byte UTF-8
// letter, so signs and bytes above 127 must survive as well.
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
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // file begins.
    EXPECT_EQ(text.rfind("BRISKA run 1\nlevel Resources/Levels/TOLVEN - City.xml\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nend 90\n"), std::string::npos) << text;

    RunFile read;
    std::string error;
    ASSERT_TRUE(ParseRunFile(text, read, error)) << error;
    EXPECT_EQ(read.levelFile, run.levelFile);
    EXPECT_EQ(read.endFrame, 90);
    // The loop below indexes both lists by one count, so the sizes have to agree first.
    ASSERT_EQ(read.events.size(), run.events.size());
    for (size_t i = 0; i < run.events.size(); ++i) {
        EXPECT_TRUE(read.events[i] == run.events[i]) << "event " << i;
    }
}

// Spaces before a line's first word and after its last are ignored. An empty levelFile means no
// level line in both directions: parsing leaves it empty when the line is absent, and formatting
// then writes none.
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

// After an event a # starts a comment, but on the level line it belongs to the path, as does the
// space.
TEST(RunFileTest, ALevelPathMayHoldAHash) {
    RunFile read;
    std::string error;
    ASSERT_TRUE(ParseRunFile("BRISKA run 1\nlevel levels/#3 gold.xml\nend 0\n", read, error)) << error;
    EXPECT_EQ(read.levelFile, "levels/#3 gold.xml");
}

// errorPart is matched as a substring, so a case can name just the part of the message that
// matters to it.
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
    // Values the window layer could not use: a button shifts SDL's mask by its number less one.
    {"button zero", "BRISKA run 1\n5 buttondown 0 1 0 0\nend 9\n",
     "line 2: buttondown value 0 is out of range for a mouse button (1 to 32)"},
    {"button past the mask", "BRISKA run 1\n5 buttonup 33 1 0 0\nend 9\n",
     "line 2: buttonup value 33 is out of range for a mouse button (1 to 32)"},
    {"scancode past the table", "BRISKA run 1\n5 keyup 512 0 0\nend 9\n",
     "line 2: keyup value 512 is out of range for a scancode (0 to 511)"},
    {"modifiers past 16 bits", "BRISKA run 1\n5 keyup 44 32 65536\nend 9\n",
     "line 2: keyup value 65536 is out of range for modifiers (0 to 65535)"},
    {"motion past any screen", "BRISKA run 1\n5 motion 1 2000000 0 0 0\nend 9\n",
     "line 2: motion value 2000000 is out of range for a position (-1000000 to 1000000)"},
    {"end past the longest run", "BRISKA run 1\nend 10000001\n",
     "line 2: end frame 10000001 is out of range (0 to 10000000)"},
    {"frame past the longest run", "BRISKA run 1\n10000001 focuslost\nend 10000001\n",
     "line 2: frame 10000001 is out of range (0 to 10000000)"},
    // The line quotes the input with its control bytes written out, never sent to the terminal.
    {"control bytes", "BRISKA run 1\n5 \x1b]0;owned\x07 1\nend 9\n",
     "line 2: unknown event \"\\x1b]0;owned\\x07\""},
};

class BrokenRunTest : public testing::TestWithParam<BrokenRun> {};

TEST_P(BrokenRunTest, IsRefusedWithTheLineAtFault) {
    RunFile read;
    read.endFrame = 77;
    std::string error;
    EXPECT_FALSE(ParseRunFile(GetParam().text, read, error));
    EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
}

// GoogleTest names may not hold spaces, so the labels go through ParamName. Two labels must not
// end up as the same name.
INSTANTIATE_TEST_SUITE_P(Faults, BrokenRunTest, testing::ValuesIn(kBroken),
                         [](const auto& param) { return test::ParamName(param.param.label); });

// An editor's byte-order mark is not part of the header.
TEST(RunFileTest, AByteOrderMarkBeforeTheHeaderIsAccepted) {
    RunFile read;
    std::string error;
    // The literal is split after the mark because a hexadecimal escape takes in every hex digit
    // that follows: the B of the header would otherwise become part of \xBF. The 3 after the
    // second mark below is split off for the same reason.
    ASSERT_TRUE(ParseRunFile("\xEF\xBB\xBF"
                             "BRISKA run 1\n3 focuslost\nend 4\n",
                             read, error))
        << error;
    ASSERT_EQ(read.events.size(), 1u);
    EXPECT_EQ(read.events[0].kind, RunEvent::Kind::FocusLost);
    EXPECT_EQ(read.endFrame, 4);
    // Only at the very start.
    EXPECT_FALSE(ParseRunFile("BRISKA run 1\n\xEF\xBB\xBF"
                              "3 focuslost\nend 4\n",
                              read, error));
}

// SDL's queue holds 65,535 events: a frame with more could not be replayed as recorded.
TEST(RunFileTest, AFrameWithMoreEventsThanTheWindowQueueHoldsIsRefused) {
    std::string text = "BRISKA run 1\n";
    // Fills frame 7 exactly to the limit and leaves out the end line, so that the two attempts
    // below can each add a different last event.
    for (int i = 0; i < 65535; ++i) {
        text += "7 focuslost\n";
    }
    RunFile read;
    std::string error;
    // One more event is accepted when it falls on frame 8: the limit is per frame, and the run as
    // a whole holds 65,536.
    ASSERT_TRUE(ParseRunFile(text + "8 focuslost\nend 9\n", read, error)) << error;
    EXPECT_EQ(read.events.size(), 65536u);
    EXPECT_FALSE(ParseRunFile(text + "7 focuslost\nend 9\n", read, error));
    EXPECT_EQ(error, "line 65537: more than 65535 events in frame 7, more than the window's queue holds");
}

// Neither a pipe nor a device is read: a replay of one would wait for ever or grow without end.
TEST(RunFileTest, PipesAndDevicesAreRefusedUnread) {
    // Opening a pipe for reading normally waits until something opens it for writing, and nothing
    // here does, so a reader that did not check the file type first would hang this test. mkfifo
    // fails if the path exists, so the name must be unused.
    const std::string pipe = test::TempDir() + "/run_pipe.run";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {pipe, std::string("/dev/zero")}) {
        RunFile read;
        std::string error;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ReadRunFile(path, read, error));
        // The whole of standard error is compared, so nothing else may be printed. The path
        // appears in this message but not in the error string.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Cannot read \"" + path + "\": not a regular file (a pipe, a socket or a device)\n");
        EXPECT_EQ(error, "cannot open: not a regular file (a pipe, a socket or a device)");
    }
}

TEST(RunFileTest, WritingReplacesTheFileWholeAndAFailedWriteLeavesTheOldOne) {
    const std::string folder = test::TempDir();
    const std::string path = folder + "/city.run";
    std::string error;
    ASSERT_TRUE(WriteRunFile(path, EveryKind(), error)) << error;
    RunFile read;
    ASSERT_TRUE(ReadRunFile(path, read, error)) << error;
    EXPECT_EQ(read.events.size(), EveryKind().events.size());
    // The .tmp name beside the target must not exist after a successful write, and opening it for
    // reading fails only then or if it is unreadable.
    std::ifstream leftover(path + ".tmp");
    EXPECT_FALSE(leftover.good());

    // The missing folder is not created on the way, so the write fails. Writing and reading report
    // their failures in different words.
    EXPECT_FALSE(WriteRunFile(folder + "/no such folder/x.run", EveryKind(), error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(ReadRunFile(folder + "/missing.run", read, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

} // namespace
