// SPDX-License-Identifier: GPL-3.0-or-later
// An installed game, whose data folder it cannot write, keeps the editor's saves and layout in
// the user's data folder; a checkout keeps them beside the data, as always.
#include "Game.h"
#include "editor/Editor.h"
#include "engine/DataFolder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Counts regular files directly inside the folder; subfolders and what they hold are left out. A
// missing folder makes the iterator throw, so the test fails instead of reading 0.
size_t FileCount(const fs::path& folder) {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        count += entry.is_regular_file() ? 1 : 0;
    }
    return count;
}

// Points XDG_DATA_HOME at a temporary folder around each test, so the real data folder of whoever
// runs the tests is not touched.
class InstalledGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = test::TempDir();
        // A std::string cannot be built from the null that getenv gives for an unset variable, so
        // unset is saved as empty.
        saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        setenv("XDG_DATA_HOME", home.c_str(), 1);
    }
    void TearDown() override {
        // The switch belongs to the process, not to the engine, so it is put back for the next
        // test, which expects writes beside the data.
        datafolder::SetUserWrites(false);
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
        fs::remove_all(home);
    }

    std::string home;
    std::string saved;
};

TEST_F(InstalledGameTest, EditorWritesUnderTheUsersDataFolder) {
    // Comes before CreateGame because the editor's folders are checked as soon as the game is
    // built.
    datafolder::SetUserWrites(true);
    std::unique_ptr<Engine> engine = CreateGame(GameOptions{.hiddenWindow = true, .frameSteppedAudio = true});
    ASSERT_NE(Editor::instance, nullptr);
    Editor& editor = *Editor::instance;
    const fs::path levels = fs::path(home) / "briska" / "Levels";
    EXPECT_EQ(editor.quickSaveFolder, levels.string());
    EXPECT_EQ(editor.levelFolder, levels.string());
    EXPECT_EQ(editor.settingsFile, (fs::path(home) / "briska" / "imgui.ini").string());
    EXPECT_EQ(editor.levelPlaces,
              (std::vector<std::string>{fs::absolute("Resources/Levels").lexically_normal().string(),
                                        levels.string()}));
    struct stat info {};
    ASSERT_EQ(stat(levels.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u); // a new user folder is the user's alone

    // Counted before the save, so that the save can be shown to add one file to the user's levels
    // and none to the shipped ones.
    const size_t shipped = FileCount("Resources/Levels");
    editor.QuickSave();
    EXPECT_EQ(FileCount(levels), 1u);
    EXPECT_EQ(FileCount("Resources/Levels"), shipped);
    engine->DestroySystems();
}

TEST_F(InstalledGameTest, ACheckoutKeepsEverythingBesideTheData) {
    std::unique_ptr<Engine> engine = CreateGame(GameOptions{.hiddenWindow = true, .frameSteppedAudio = true});
    ASSERT_NE(Editor::instance, nullptr);
    EXPECT_EQ(Editor::instance->quickSaveFolder, "Resources/Levels");
    EXPECT_EQ(Editor::instance->levelFolder, "Resources/Levels");
    EXPECT_EQ(Editor::instance->settingsFile, "imgui.ini");
    EXPECT_TRUE(Editor::instance->levelPlaces.empty());
    // The game must not even create an empty user folder when user writes are off.
    EXPECT_FALSE(fs::exists(fs::path(home) / "briska"));
    engine->DestroySystems();
}

} // namespace
