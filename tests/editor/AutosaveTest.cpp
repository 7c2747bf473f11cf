// SPDX-License-Identifier: GPL-3.0-or-later
// The autosave on its own clock: written after two minutes with edits and not without, beside
// the user's levels and never over the level; a newer autosave offered on reading its level
// again, an older one not; and New, Open and Quit asking before edits are dropped.
#include "editor/Autosave.h"
#include "EditorFileLevel.h"
#include "editor/Editor.h"
#include "engine/Engine.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class AutosaveTest : public editor_test::EditorFileLevelTest {
protected:
    void SetUp() override {
        EditorFileLevelTest::SetUp();
        editor.autosave.clock = [this]() { return now; };
        editor.autosave.folder = test::TempDir() + "/user/Levels";
        fs::create_directories(test::TempDir() + "/levels");
        level = test::TempDir() + "/levels/Stage.xml";
        fs::copy_file(test::DataPath("editor/beat_timeline.xml"), level);
        levelBytes = test::ReadFile(level);
        // The level was saved an hour ago.
        fs::last_write_time(level, fs::file_time_type::clock::now() - std::chrono::hours(1));
        Load(level);
        autosave = test::TempDir() + "/user/Levels/Stage.autosave.xml";
    }

    void MoveLantern(float x) { manager.FindByName("Lantern")->FindTransform()->position.x = x; }
    // The lantern's x in a level file.
    static float LanternX(const std::string& path) {
        tinyxml2::XMLDocument document;
        EXPECT_EQ(document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << path;
        for (const tinyxml2::XMLElement* object = document.FirstChildElement("Object"); object;
             object = object->NextSiblingElement("Object")) {
            if (std::string("Lantern") == object->Attribute("Name")) {
                return object->FirstChildElement("Component")->FloatAttribute("PosX");
            }
        }
        ADD_FAILURE() << "no lantern in " << path;
        return 0.0f;
    }

    double now = 1000.0;
    std::string level;
    std::string levelBytes;
    std::string autosave;
};

TEST_F(AutosaveTest, NamesAndTheOpenDialog) {
    EXPECT_EQ(Autosave::FileNameFor("Resources/Levels/Level5.xml"), "Level5.autosave.xml");
    EXPECT_EQ(Autosave::FileNameFor("/home/a/My level.xml"), "My level.autosave.xml");
    EXPECT_EQ(Autosave::FileNameFor(""), "Untitled.autosave.xml");
    EXPECT_TRUE(Autosave::IsAutosaveName("Level5.autosave.xml"));
    EXPECT_FALSE(Autosave::IsAutosaveName("Level5.xml"));

    // The level list of the Open dialog leaves the autosave out; "Any File" shows it by its name.
    MoveLantern(640.0f);
    now += Autosave::kInterval;
    Frame();
    ASSERT_TRUE(fs::exists(autosave));
    FileDialog dialog;
    FileDialogRequest request;
    request.filters = {{"XML Files", "*.xml"}, {"Any File", "*.*"}};
    request.folder = editor.autosave.folder.string();
    dialog.Open(request, nullptr, nullptr);
    EXPECT_EQ(dialog.Entries(), (std::vector<std::string>{"../"}));
    dialog.filter = 1;
    EXPECT_EQ(dialog.Entries(), (std::vector<std::string>{"../", "Stage.autosave.xml"}));
}

TEST_F(AutosaveTest, WrittenAfterTheIntervalOnlyWithEdits) {
    // No edit: two minutes and more pass, and every frame the writer gives the level as it was read.
    for (int i = 0; i < 3; ++i) {
        now += Autosave::kInterval;
        Frame();
    }
    EXPECT_FALSE(fs::exists(autosave));
    EXPECT_FALSE(editor.autosave.HasUnsavedEdits(editor));

    MoveLantern(640.0f);
    EXPECT_TRUE(editor.autosave.HasUnsavedEdits(editor));
    // The clock counts from the last tick: a second short of two minutes writes nothing.
    now += Autosave::kInterval - 1.0;
    Frame();
    EXPECT_FALSE(fs::exists(autosave));
    now += 1.0;
    Frame();
    ASSERT_TRUE(fs::exists(autosave));
    EXPECT_FLOAT_EQ(LanternX(autosave), 640.0f);
    // Beside the user's levels, never over the level.
    EXPECT_EQ(test::ReadFile(level), levelBytes);

    // A later edit is written at the next tick; an edit undone is no edit.
    MoveLantern(700.0f);
    now += Autosave::kInterval;
    Frame();
    EXPECT_FLOAT_EQ(LanternX(autosave), 700.0f);
    MoveLantern(500.0f);
    EXPECT_FALSE(editor.autosave.HasUnsavedEdits(editor));

    // A save makes the edits saved: the autosave goes and no new one comes.
    MoveLantern(800.0f);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(editor.WriteLevel(test::TempDir() + "/saved.xml"));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(autosave));
    now += Autosave::kInterval;
    Frame();
    EXPECT_FALSE(fs::exists(autosave));
}

// The level was read while the editor was on (as Open and New read it): switching off and on
// again keeps its edits, and the switch-off puts them in the autosave before play starts.
TEST_F(AutosaveTest, SwitchingOffKeepsTheEditsAside) {
    MoveLantern(640.0f);
    editor.OnCharacter(16);
    ASSERT_FALSE(editor.enabled);
    ASSERT_TRUE(fs::exists(autosave));
    EXPECT_FLOAT_EQ(LanternX(autosave), 640.0f);
    EXPECT_EQ(test::ReadFile(level), levelBytes);
    testing::internal::CaptureStdout();
    editor.OnCharacter(16);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(editor.enabled);
    Frame();
    EXPECT_FLOAT_EQ(manager.FindByName("Lantern")->FindTransform()->position.x, 640.0f);
    EXPECT_TRUE(editor.autosave.HasUnsavedEdits(editor));
}

TEST_F(AutosaveTest, RestoreOfferedOnlyForANewerAutosave) {
    const auto write = [this](float x, std::chrono::hours age) {
        MoveLantern(x);
        now += Autosave::kInterval;
        Frame();
        ASSERT_TRUE(fs::exists(autosave));
        fs::last_write_time(autosave, fs::file_time_type::clock::now() - age);
    };
    // Older than the level (saved an hour ago): a save has overtaken it.
    write(640.0f, std::chrono::hours(2));
    Load(level);
    EXPECT_EQ(editor.autosave.OfferedRestore(), "");
    EXPECT_FALSE(Locate(Autosave::kRestoreTitle, "Restore"));

    // Newer: offered; Restore brings the autosave's level back, still unsaved.
    write(640.0f, std::chrono::hours(0));
    Load(level);
    EXPECT_FLOAT_EQ(manager.FindByName("Lantern")->FindTransform()->position.x, 500.0f);
    EXPECT_EQ(editor.autosave.OfferedRestore(), autosave);
    ASSERT_TRUE(ClickWidget(Autosave::kRestoreTitle, "Restore"));
    EXPECT_EQ(editor.autosave.OfferedRestore(), "");
    EXPECT_FLOAT_EQ(manager.FindByName("Lantern")->FindTransform()->position.x, 640.0f);
    EXPECT_TRUE(editor.autosave.HasUnsavedEdits(editor));
    EXPECT_TRUE(fs::exists(autosave));
    EXPECT_EQ(test::ReadFile(level), levelBytes);

    // Discard deletes it and leaves the level as read.
    Load(level);
    ASSERT_EQ(editor.autosave.OfferedRestore(), autosave);
    ASSERT_TRUE(ClickWidget(Autosave::kRestoreTitle, "Discard"));
    EXPECT_FALSE(fs::exists(autosave));
    EXPECT_FLOAT_EQ(manager.FindByName("Lantern")->FindTransform()->position.x, 500.0f);
    EXPECT_FALSE(editor.autosave.HasUnsavedEdits(editor));
    Load(level);
    EXPECT_EQ(editor.autosave.OfferedRestore(), "");
}

// New, Open and Quit, each with each answer of the prompt.
TEST_F(AutosaveTest, NewOpenAndQuitAskBeforeDroppingEdits) {
    struct Case {
        Autosave::Action action;
        const char* answer;
    };
    const Case cases[] = {
        {Autosave::Action::New, "Cancel"},      {Autosave::Action::New, "Don't save"},
        {Autosave::Action::New, "Save"},        {Autosave::Action::Open, "Cancel"},
        {Autosave::Action::Open, "Don't save"}, {Autosave::Action::Open, "Save"},
        {Autosave::Action::Quit, "Cancel"},     {Autosave::Action::Quit, "Don't save"},
        {Autosave::Action::Quit, "Save"},
    };
    Engine engine;
    for (const Case& c : cases) {
        const std::string label =
            std::string(c.answer) + " for action " + std::to_string(static_cast<int>(c.action));
        Load(level);
        if (editor.dialog.IsOpen()) {
            editor.dialog.Cancel();
        }
        engine.running = true;
        const auto act = [&]() {
            testing::internal::CaptureStdout();
            if (c.action == Autosave::Action::New) {
                editor.NewLevel();
            } else if (c.action == Autosave::Action::Open) {
                editor.OpenLevel();
            } else {
                editor.Quit();
            }
            testing::internal::GetCapturedStdout();
        };
        // Nothing to lose: no question.
        if (c.action == Autosave::Action::Quit) {
            act();
            EXPECT_FALSE(engine.running) << label;
            EXPECT_EQ(editor.autosave.PendingAction(), Autosave::Action::None) << label;
            engine.running = true;
        }

        MoveLantern(640.0f);
        act();
        EXPECT_EQ(editor.autosave.PendingAction(), c.action) << label;
        // Nothing dropped yet, and the edits are in the autosave already.
        EXPECT_EQ(manager.currentLevelFile, level) << label;
        EXPECT_TRUE(engine.running) << label;
        EXPECT_FALSE(editor.dialog.IsOpen()) << label;
        ASSERT_TRUE(fs::exists(autosave)) << label;
        EXPECT_FLOAT_EQ(LanternX(autosave), 640.0f) << label;
        // While it asks, the level's shortcuts wait.
        CtrlTap('N');
        Frame();
        EXPECT_EQ(manager.currentLevelFile, level) << label;

        ASSERT_TRUE(ClickWidget(Autosave::kPromptTitle, c.answer)) << label;
        EXPECT_EQ(editor.autosave.PendingAction(), Autosave::Action::None) << label;
        const std::string saved = test::TempDir() + "/saved.xml";
        if (std::string(c.answer) == "Save") {
            // The save dialog names the file; the action follows the save.
            ASSERT_TRUE(editor.dialog.IsOpen()) << label;
            EXPECT_EQ(manager.currentLevelFile, level) << label;
            testing::internal::CaptureStdout();
            editor.dialog.Confirm(saved);
            testing::internal::GetCapturedStdout();
            EXPECT_FLOAT_EQ(LanternX(saved), 640.0f) << label;
            fs::remove(saved);
        }
        const bool goesOn = std::string(c.answer) != "Cancel";
        if (c.action == Autosave::Action::New) {
            EXPECT_EQ(manager.currentLevelFile == kNewLevelFile, goesOn) << label;
        } else if (c.action == Autosave::Action::Open) {
            EXPECT_EQ(editor.dialog.IsOpen(), goesOn) << label;
        } else {
            EXPECT_EQ(engine.running, !goesOn) << label;
        }
        if (!goesOn) {
            // The edits stay and are still unsaved.
            EXPECT_FLOAT_EQ(manager.FindByName("Lantern")->FindTransform()->position.x, 640.0f) << label;
            EXPECT_TRUE(editor.autosave.HasUnsavedEdits(editor)) << label;
        }
        EXPECT_EQ(test::ReadFile(level), levelBytes) << label;
        fs::remove(autosave);
    }
}

} // namespace
