// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Settings.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A table of its own: a percentage, an offset and a setting with choices (100, 75, 50, automatic
// as 0), the kind the render scale will be.
constexpr int kScales[] = {100, 75, 50, 0};
// Each row gives name, default, minimum, maximum and step, then optionally the list of allowed
// values. Offset, for instance, starts at 0, runs from -300 to 300 and moves by 5.
constexpr SettingRow kRows[] = {
    {"Volume", 100, 0, 100, 10},
    {"Offset", 0, -300, 300, 5},
    {"Scale", 100, 0, 100, 1, kScales},
};

// Loads into the caller's settings and returns what was printed to stderr, so a test can check the
// message and the loaded values together.
std::string CapturedSettingsError(const std::string& path, Settings& settings) {
    testing::internal::CaptureStderr();
    settings.Load(path);
    return testing::internal::GetCapturedStderr();
}

// An unknown name reads as 0 and is refused by Set, whereas a known name with a value outside its
// range is accepted and clamped.
TEST(SettingsTest, DefaultsUntilSetAndValuesKeptInTheirRange) {
    Settings settings(kRows);
    EXPECT_EQ(settings.Get("Volume"), 100);
    EXPECT_EQ(settings.Get("Offset"), 0);
    EXPECT_EQ(settings.Get("Scale"), 100);
    EXPECT_EQ(settings.Get("Unknown"), 0);
    EXPECT_FALSE(settings.Set("Unknown", 3));

    // The result tells whether the name is known, not whether the value was kept as given: 140 is
    // stored as 100 and still returns true.
    EXPECT_TRUE(settings.Set("Volume", 140));
    EXPECT_EQ(settings.Get("Volume"), 100);
    settings.Set("Volume", -5);
    EXPECT_EQ(settings.Get("Volume"), 0);
    // 123 is no multiple of the step of 5 and is kept, so the step matters to Step and not to Set.
    settings.Set("Offset", 123);
    EXPECT_EQ(settings.Get("Offset"), 123);
    // A value between choices goes to the nearest one.
    settings.Set("Scale", 70);
    // 70 is 5 away from 75 and 20 away from 50, so it becomes 75.
    EXPECT_EQ(settings.Get("Scale"), 75);
}

TEST(SettingsTest, StepsMoveByTheStepOrToTheNextChoiceAndStopAtTheEnds) {
    Settings settings(kRows);
    settings.Step("Volume", -1);
    EXPECT_EQ(settings.Get("Volume"), 90);
    settings.Step("Volume", +1);
    // The first step up goes from 90 to 100; this one would reach 110 and is held at the maximum.
    settings.Step("Volume", +1);
    EXPECT_EQ(settings.Get("Volume"), 100);
    settings.Step("Offset", -1);
    EXPECT_EQ(settings.Get("Offset"), -5);
    // Choices are walked by their place in the list, not by size: +1 goes 100, 75, 50, 0 and then
    // stays on the last entry. Because 0 stands last, -1 from it gives 50.
    const std::vector<int> expected = {75, 50, 0, 0};
    for (int want : expected) {
        settings.Step("Scale", +1);
        EXPECT_EQ(settings.Get("Scale"), want);
    }
    settings.Step("Scale", -1);
    EXPECT_EQ(settings.Get("Scale"), 50);
}

TEST(SettingsTest, AChangeIsWrittenAndHeardAndReadBackByTheNextGame) {
    const std::string path = test::TempDir() + "/config/briska/settings.xml";
    std::vector<std::pair<std::string, int>> heard;
    {
        // Lives in its own block so that it is gone before the second object loads; what that one
        // reads can come only from the file.
        Settings settings(kRows);
        settings.Load(path); // missing: the defaults, nothing written
        EXPECT_FALSE(std::filesystem::exists(path));
        settings.changed = [&](std::string_view name, int value) {
            heard.emplace_back(std::string(name), value);
        };
        settings.Set("Volume", 100); // unchanged: neither written nor heard
        EXPECT_FALSE(std::filesystem::exists(path));
        // The first real change creates the file together with its missing parent folders.
        settings.Set("Volume", 40);
        settings.Set("Scale", 0);
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    // Only the two changes that altered a value are reported, in the order they were made.
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, int>>{{"Volume", 40}, {"Scale", 0}}));
    Settings again(kRows);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(again.Load(path));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(again.Get("Volume"), 40);
    EXPECT_EQ(again.Get("Offset"), 0);
    EXPECT_EQ(again.Get("Scale"), 0);
}

// Broken files: one line naming the file, the defaults for what could not be read, and the file
// left as it is until a setting changes.
TEST(SettingsTest, ABrokenFileGivesOneLineTheDefaultsAndIsKeptUntilAChange) {
    // One damaged text, the volume and offset expected after loading it, and a fragment that the
    // error line must contain.
    struct Case {
        const char* what;
        const char* text;
        int volume;
        int offset;
        const char* says;
    };
    // Loading is stricter than Set. A bad value is dropped for the default instead of being
    // clamped or moved to a near choice: Offset 900 gives 0, not 300, and Scale 60 is reported
    // although Set would accept it. Only the bad setting is lost, so Offset 40 survives beside a
    // Volume of "loud".
    const Case cases[] = {
        {"not XML", "<Settings><Setting Name=", 100, 0, "cannot read"},
        {"another root", "<Options/>", 100, 0, "no <Settings> element"},
        {"a word for a number",
         "<Settings><Setting Name=\"Volume\" Value=\"loud\"/><Setting Name=\"Offset\" "
         "Value=\"40\"/></Settings>",
         100, 40, "Volume=\"loud\""},
        {"out of range",
         "<Settings><Setting Name=\"Volume\" Value=\"30\"/><Setting Name=\"Offset\" "
         "Value=\"900\"/></Settings>",
         30, 0, "Offset=\"900\""},
        {"not one of the choices", "<Settings><Setting Name=\"Scale\" Value=\"60\"/></Settings>", 100, 0,
         "Scale=\"60\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = test::WriteTempFile("settings.xml", c.text);
        Settings settings(kRows);
        const std::string error = CapturedSettingsError(path, settings);
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        EXPECT_NE(error.find("Settings: "), std::string::npos) << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(settings.Get("Volume"), c.volume);
        EXPECT_EQ(settings.Get("Offset"), c.offset);
        EXPECT_EQ(test::ReadFile(path), c.text);
        // 20 differs from the volume each case loads (100 or 30), so it counts as a change and
        // makes the file be rewritten.
        settings.Set("Volume", 20);
        EXPECT_NE(test::ReadFile(path), c.text);
    }
}

// A name missing from the table is no damage: it is passed over without a message, and the
// settings after it are still read.
TEST(SettingsTest, SettingsOfAnotherVersionAreSkippedQuietly) {
    const std::string path = test::WriteTempFile(
        "settings.xml",
        "<Settings><Setting Name=\"Bloom\" Value=\"1\"/><Setting Name=\"Volume\" Value=\"70\"/></Settings>");
    Settings settings(kRows);
    EXPECT_EQ(CapturedSettingsError(path, settings), "");
    EXPECT_EQ(settings.Get("Volume"), 70);
}

// Built without a table, Settings uses the game's own rows, and the object becomes the one that
// Settings::instance points to.
TEST(SettingsTest, TheGamesTableDefaultsKeepTheGameAsItWas) {
    Settings settings;
    EXPECT_EQ(settings.Get(setting::kMusicVolume), 100);
    EXPECT_EQ(settings.Get(setting::kEffectsVolume), 100);
    EXPECT_EQ(settings.Get(setting::kFullScreen), 1);
    EXPECT_EQ(settings.Get(setting::kAudioOffset), 0);
    EXPECT_EQ(Settings::instance, &settings);
    const SettingRow* offset = settings.Find(setting::kAudioOffset);
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->minimum, -300);
    EXPECT_EQ(offset->maximum, 300);
}

} // namespace
