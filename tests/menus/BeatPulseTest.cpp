// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/BeatPulse.h"
#include "engine/Progress.h"
#include "engine/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The setting and the player's progress decide: "Auto" shows the marker until a level has been
// finished, and never where no record of the player's was read (recorded runs, the tests).
TEST(BeatPulseTest, TheAutomaticSettingShowsTheMarkerUntilALevelIsFinished) {
    // None means that Load is never called, which is different from NothingFinished, where a
    // record is read but lists no levels.
    enum class Record { None, NothingFinished, CityFinished, OnlyStarted };
    const struct {
        int mode;
        Record record;
        bool wanted;
    } cases[] = {
        {setting::kBeatPulseAuto, Record::None, false},
        {setting::kBeatPulseAuto, Record::NothingFinished, true},
        {setting::kBeatPulseAuto, Record::OnlyStarted, true},
        {setting::kBeatPulseAuto, Record::CityFinished, false},
        {setting::kBeatPulseOn, Record::None, true},
        {setting::kBeatPulseOn, Record::CityFinished, true},
        {setting::kBeatPulseOff, Record::NothingFinished, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", record " << static_cast<int>(c.record));
        // Wanted takes no argument and finds the progress by itself, so this object must stay in
        // scope until the check below; a new one for each case keeps records from carrying over.
        Progress progress;
        if (c.record != Record::None) {
            const char* text =
                c.record == Record::CityFinished
                    ? "<Progress><Level Number=\"5\" Finished=\"true\" BestTime=\"70000\" "
                      "FewestRespawns=\"2\"/></Progress>"
                : c.record == Record::OnlyStarted
                    ? "<Progress HowToPlaySeen=\"true\"><Level Number=\"6\" Finished=\"false\" "
                      "BestTime=\"0\" FewestRespawns=\"0\"/></Progress>"
                    : "<Progress/>";
            ASSERT_TRUE(progress.Load(test::WriteTempFile("progress.xml", text)));
        }
        // The mode is static and shared by the whole test program, so each case sets it and the
        // end of the test puts the automatic value back.
        BeatPulse::mode = c.mode;
        EXPECT_EQ(BeatPulse::Wanted(), c.wanted);
    }
    BeatPulse::mode = setting::kBeatPulseAuto;
}

// Finishing the first level turns the automatic marker off at once, without a restart.
TEST(BeatPulseTest, TheFirstFinishEndsTheAutomaticMarker) {
    Progress progress;
    // A load has to come first: with no record read, the automatic mode would not want the marker
    // even before the finish.
    progress.Load(test::TempDir() + "/pulse/progress.xml");
    BeatPulse::mode = setting::kBeatPulseAuto;
    EXPECT_TRUE(BeatPulse::Wanted());
    progress.Finish(7, 90000, 3);
    // The same Progress object is asked again with no second Load, so the answer must follow the
    // record as it changes.
    EXPECT_FALSE(BeatPulse::Wanted());
}

TEST(BeatPulseTest, TheSettingDefaultsToAutomaticAndTakesItsThreeValues) {
    Settings settings;
    EXPECT_EQ(settings.Get(setting::kBeatPulse), setting::kBeatPulseAuto);
    // Set accepts the out-of-range 7, yet the value reads back as Auto, which is both the default
    // and the top of the three.
    EXPECT_TRUE(settings.Set(setting::kBeatPulse, 7));
    EXPECT_EQ(settings.Get(setting::kBeatPulse), setting::kBeatPulseAuto);
    settings.Step(setting::kBeatPulse, -1);
    EXPECT_EQ(settings.Get(setting::kBeatPulse), setting::kBeatPulseOn);
    // Down from Auto the order is On, then Off. The last step is one more than needed and shows
    // that the value stops at Off instead of wrapping round to Auto.
    settings.Step(setting::kBeatPulse, -1);
    settings.Step(setting::kBeatPulse, -1);
    EXPECT_EQ(settings.Get(setting::kBeatPulse), setting::kBeatPulseOff);
}

// Only the playable levels carry the marker, after their in-game menus; the menu levels do not.
TEST(BeatPulseTest, ThePlayableLevelsAndNoOthersCarryTheMarker) {
    const struct {
        const char* file;
        bool marker;
    } levels[] = {
        {"Resources/Levels/TOLVEN - City.xml", true},   {"Resources/Levels/TOLVEN - Carnival.xml", true},
        {"Resources/Levels/TOLVEN-Gold.xml", true},     {"Resources/Levels/MainMenu.xml", false},
        {"Resources/Levels/LevelSelection.xml", false}, {"Resources/Levels/EndScreen.xml", false},
    };
    for (const auto& level : levels) {
        SCOPED_TRACE(level.file);
        // The paths are relative, so the test has to run from the folder that holds Resources.
        const std::string text = test::ReadFile(level.file);
        // This is a plain text search, not an XML parse: Name must be the first attribute and the
        // spacing must match exactly.
        const size_t marker = text.find("<Object Name=\"UI_BeatPulse\"");
        EXPECT_EQ(marker != std::string::npos, level.marker);
        if (marker != std::string::npos) {
            EXPECT_NE(text.find("<Component Name=\"BeatPulseID\"/>", marker), std::string::npos);
            // If the menus were absent, find would return npos, the largest size_t, and this
            // comparison would fail as well.
            EXPECT_LT(text.find("<Object Name=\"InGameMenus\""), marker);
        }
    }
}

} // namespace
