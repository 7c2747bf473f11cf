// SPDX-License-Identifier: GPL-3.0-or-later
// The autosave in the whole game on the shipped levels: a level played, edited in the editor and
// played again counts as unsaved only once something was edited, so no autosave or question
// comes of animation, music or play; and Ctrl+N typed with an edit asks before it drops it.
#include "EditorGame.h"
#include "editor/Autosave.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using namespace editor_game;

class AutosaveGameTest : public EditorGameTest {
protected:
    void SetUp() override {
        EditorGameTest::SetUp();
        editor->autosave.folder = test::TempDir() + "/autosaves";
        editor->autosave.clock = [this]() { return now; };
    }
    void SwitchOff() {
        PushCtrl(SDLK_p, SDL_SCANCODE_P);
        Run(1);
        ASSERT_FALSE(editor->enabled);
    }
    double now = 0.0;
};

TEST_F(AutosaveGameTest, PlayAndEditorRoundsAreNoEditsOfShippedLevels) {
    for (const char* level : {"Resources/Levels/TOLVEN - City.xml", "Resources/Levels/TOLVEN - Carnival.xml",
                              "Resources/Levels/TOLVEN-Gold.xml"}) {
        const std::string bytes = test::ReadFile(level);
        testing::internal::CaptureStdout();
        EntityManager::instance->LoadLevel(level);
        testing::internal::GetCapturedStdout();
        Run(30);
        SwitchOn();
        Run(20);
        EXPECT_FALSE(editor->autosave.HasUnsavedEdits(*editor)) << level;
        // Off, played, on again: the world rebuilt from the authored text writes the same text.
        SwitchOff();
        Run(30);
        SwitchOn();
        Run(10);
        EXPECT_FALSE(editor->autosave.HasUnsavedEdits(*editor)) << level;
        now += Autosave::kInterval;
        Run(2);
        const fs::path autosave = editor->autosave.CurrentPath();
        EXPECT_EQ(autosave.filename().string(), Autosave::FileNameFor(level));
        EXPECT_FALSE(fs::exists(autosave)) << level;

        // One edit: Ctrl+N asks, keeps the level and has the edit in the autosave.
        Entity* player = EntityManager::instance->FindByName("PLAYER");
        ASSERT_NE(player, nullptr) << level;
        player->FindTransform()->position.x += 123.0f;
        PushCtrl(SDLK_n, SDL_SCANCODE_N);
        Run(2);
        EXPECT_EQ(editor->autosave.PendingAction(), Autosave::Action::New) << level;
        EXPECT_EQ(EntityManager::instance->currentLevelFile, level) << level;
        EXPECT_TRUE(fs::exists(autosave)) << level;
        EXPECT_EQ(test::ReadFile(level), bytes) << level;
        editor->autosave.AnswerCancel();
        SwitchOff();
    }
}

} // namespace
