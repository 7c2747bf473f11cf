// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Progress.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(ProgressTest, TheBestTimeAndTheFewestRespawnsAreKeptApartAndRead) {
    const std::string path = test::TempDir() + "/data/briska/progress.xml";
    {
        Progress progress;
        EXPECT_TRUE(progress.Load(path));
        EXPECT_FALSE(progress.Of(5).finished);
        progress.Finish(5, 80000, 2);
        // Quicker with more respawns, then slower without any: each best is kept on its own.
        progress.Finish(5, 73200, 4);
        progress.Finish(5, 90000, 0);
        progress.Finish(6, 100000, 1);
        EXPECT_EQ(progress.runMilliseconds, 80000 + 73200 + 90000 + 100000);
        EXPECT_EQ(progress.runRespawns, 7);
        EXPECT_EQ(progress.runLevels, 4);
    }
    Progress again;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(again.Load(path));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const LevelProgress city = again.Of(5);
    EXPECT_TRUE(city.finished);
    EXPECT_EQ(city.bestMilliseconds, 73200);
    EXPECT_EQ(city.fewestRespawns, 0);
    EXPECT_EQ(again.Of(6).bestMilliseconds, 100000);
    EXPECT_FALSE(again.Of(7).finished);
    // A new game starts a new run.
    EXPECT_EQ(again.runMilliseconds, 0);
    EXPECT_EQ(again.runRespawns, 0);
}

// A damaged file is named in one line and kept aside; the next finish writes a new record beside it.
TEST(ProgressTest, ADamagedFileIsKeptAsideAndNotOverwritten) {
    const char* const damaged[] = {
        "<Progress><Level Number=\"5\" Finished=\"true\"",
        "<Scores/>",
        "<Progress><Level Number=\"5\" Finished=\"true\" BestTime=\"fast\" FewestRespawns=\"0\"/></Progress>",
        "<Progress><Level Number=\"5\" Finished=\"maybe\" BestTime=\"100\" FewestRespawns=\"0\"/></Progress>",
        "<Progress><Level Number=\"5\" Finished=\"true\" BestTime=\"100\" FewestRespawns=\"-1\"/></Progress>",
        // What a damaged record says of the first start's help is not believed either.
        "<Progress HowToPlaySeen=\"true\"><Level Number=\"5\" Finished=\"true\"/></Progress>",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        const std::string path = test::WriteTempFile("progress.xml", text);
        std::filesystem::remove(path + ".bad");
        Progress progress;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(progress.Load(path));
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        EXPECT_NE(error.find("Progress: \"" + path + "\" is damaged"), std::string::npos) << error;
        EXPECT_NE(error.find("kept as \"" + path + ".bad\""), std::string::npos) << error;
        EXPECT_FALSE(progress.Of(5).finished);
        EXPECT_FALSE(progress.howToPlaySeen);
        EXPECT_EQ(test::ReadFile(path + ".bad"), text);
        EXPECT_FALSE(std::filesystem::exists(path));
        progress.Finish(7, 5000, 1);
        EXPECT_EQ(test::ReadFile(path + ".bad"), text);
        Progress again;
        again.Load(path);
        EXPECT_TRUE(again.Of(7).finished);
    }
}

// Whether How to play was opened by itself is kept with the levels; files written before the
// field existed, or with a value that is not a boolean, read as not seen and keep their levels.
TEST(ProgressTest, TheFirstStartHelpIsRememberedAndOldFilesReadAsNotSeen) {
    const struct {
        const char* text;
        bool seen;
    } cases[] = {
        {"<Progress><Level Number=\"6\" Finished=\"true\" BestTime=\"100\" FewestRespawns=\"0\"/></Progress>",
         false},
        {"<Progress HowToPlaySeen=\"soon\"><Level Number=\"6\" Finished=\"true\" BestTime=\"100\" "
         "FewestRespawns=\"0\"/></Progress>",
         false},
        {"<Progress HowToPlaySeen=\"true\"><Level Number=\"6\" Finished=\"true\" BestTime=\"100\" "
         "FewestRespawns=\"0\"/></Progress>",
         true},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        const std::string path = test::WriteTempFile("progress.xml", entry.text);
        Progress progress;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(progress.Load(path));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(progress.playerRecord);
        EXPECT_EQ(progress.howToPlaySeen, entry.seen);
        EXPECT_TRUE(progress.Of(6).finished);
        EXPECT_TRUE(progress.AnyFinished());
    }
    // Marked once, it is written at once and read back, levels and all.
    const std::string path = test::WriteTempFile("progress.xml", cases[0].text);
    {
        Progress progress;
        progress.Load(path);
        progress.MarkHowToPlaySeen();
    }
    Progress again;
    again.Load(path);
    EXPECT_TRUE(again.howToPlaySeen);
    EXPECT_TRUE(again.Of(6).finished);
    // A new record has seen nothing and finished nothing; neither has the defaults' record.
    Progress fresh;
    fresh.Load(test::TempDir() + "/no/such/progress.xml");
    EXPECT_FALSE(fresh.howToPlaySeen);
    EXPECT_FALSE(fresh.AnyFinished());
    Progress defaults;
    EXPECT_FALSE(defaults.playerRecord);
}

TEST(ProgressTest, PlayTimesReadAsMinutesSecondsAndTenths) {
    EXPECT_EQ(FormatPlayTime(0), "0:00.0");
    EXPECT_EQ(FormatPlayTime(73249), "1:13.2");
    EXPECT_EQ(FormatPlayTime(59999), "0:59.9");
    EXPECT_EQ(FormatPlayTime(3600000 + 61000), "61:01.0");
    EXPECT_EQ(FormatPlayTime(-5), "0:00.0");
}

} // namespace
