// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo through the real game and its GUI: a session of mixed edits made with the mouse
// and keys, taken back to the level as loaded and done again to the level as edited.
#include "EditorGame.h"

#include "entities/Transform.h"

#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace fs = std::filesystem;

namespace {

using namespace editor_game;

// A level's text without its entities' IDs: reading a level numbers its entities afresh in file
// order, so a step rebuilt from its text gives the same level under those numbers.
std::string WithoutIds(const std::string& text) {
    return std::regex_replace(text, std::regex(" ID=\"-?[0-9]+\""), "");
}

class EditorUndoTest : public EditorGameTest {
protected:
    void SetUp() override {
        EditorGameTest::SetUp();
        const std::string copy = test::TempDir() + "/Undo.xml";
        fs::copy_file("Resources/Levels/New.xml", copy, fs::copy_options::overwrite_existing);
        testing::internal::CaptureStdout();
        EntityManager::instance->LoadLevel(copy);
        testing::internal::GetCapturedStdout();
        SwitchOn();
        display = ImGui::GetIO().DisplaySize;
    }
    Entity* Find(const std::string& name) { return EntityManager::instance->FindByName(name); }

    // The widget of that section and identifier as the last frame drew it.
    std::optional<InspectorWidget> Spotted(const std::string& section, const std::string& id) {
        std::vector<InspectorWidget> windows;
        Editor::windowWidgetDrawn = [&windows](const InspectorWidget& widget) { windows.push_back(widget); };
        std::vector<InspectorWidget> drawn = Widgets();
        Editor::windowWidgetDrawn = nullptr;
        drawn.insert(drawn.end(), windows.begin(), windows.end());
        for (const InspectorWidget& widget : drawn) {
            if (widget.section == section && widget.id == id) {
                return widget;
            }
        }
        return std::nullopt;
    }
    void ClickOn(const std::string& section, const std::string& id) {
        const std::optional<InspectorWidget> widget = Spotted(section, id);
        ASSERT_TRUE(widget) << section << " " << id;
        Click(static_cast<int>(widget->min.x) + 4, static_cast<int>((widget->min.y + widget->max.y) / 2));
    }
    void TypeInto(const std::string& section, const std::string& id, const std::string& text) {
        ClickOn(section, id);
        PushText(text);
        Run(2);
        PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
        Run(1);
        PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false);
        Run(2);
    }
    // The name field takes what is typed where the click put the cursor: its text goes first.
    void Rename(const std::string& text) {
        const size_t length = editor->selectedEntity->name.size();
        ClickOn("", "##name");
        PushKey(SDLK_END, SDL_SCANCODE_END, true);
        Run(1);
        PushKey(SDLK_END, SDL_SCANCODE_END, false);
        for (size_t i = 0; i < length; ++i) {
            PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true);
            Run(1);
            PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, false);
            Run(1);
        }
        PushText(text);
        Run(2);
        PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
        Run(1);
        PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false);
        Run(2);
        ASSERT_EQ(editor->selectedEntity->name, text);
    }
    // Holds the digit key and drags the mouse from the entity's middle by the pixels.
    void Drag(const std::string& name, SDL_Keycode key, SDL_Scancode scancode, int dx, int dy) {
        const Vector3 at = Find(name)->FindTransform()->position;
        const test::Pixel pixel =
            test::PixelShowing(at, editor->cameraEntity->FindTransform()->position,
                               static_cast<int>(display.x), static_cast<int>(display.y));
        const int x = static_cast<int>(pixel.x);
        const int y = static_cast<int>(pixel.y);
        PushMouseMove(x, y);
        Run(2);
        PushKey(key, scancode, true);
        PushMouseButton(x, y, true);
        Run(2);
        ASSERT_EQ(editor->selectedEntity, Find(name));
        // Three moves in one drag: one step all the same.
        for (int i = 1; i <= 3; ++i) {
            PushMouseMove(x + dx * i / 3, y + dy * i / 3);
            Run(1);
        }
        PushMouseButton(x + dx, y + dy, false);
        PushKey(key, scancode, false);
        Run(2);
    }
    void Select(const std::string& name) {
        editor->selectedEntity = Find(name);
        ASSERT_NE(editor->selectedEntity, nullptr) << name;
        Run(1);
    }
    void Ctrl(SDL_Keycode key, SDL_Scancode scancode, Uint16 more = KMOD_NONE) {
        const Uint16 mod = static_cast<Uint16>(KMOD_LCTRL | more);
        PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
        if (more & KMOD_LSHIFT) {
            PushKey(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true, mod);
        }
        if (more & KMOD_LALT) {
            PushKey(SDLK_LALT, SDL_SCANCODE_LALT, true, mod);
        }
        PushKey(key, scancode, true, mod);
        Run(1);
        PushKey(key, scancode, false, mod);
        if (more & KMOD_LSHIFT) {
            PushKey(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, false, KMOD_LCTRL);
        }
        if (more & KMOD_LALT) {
            PushKey(SDLK_LALT, SDL_SCANCODE_LALT, false, KMOD_LCTRL);
        }
        PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, false);
        Run(2);
    }
    void Undo() { Ctrl(SDLK_u, SDL_SCANCODE_U); }
    void RedoShift() { Ctrl(SDLK_z, SDL_SCANCODE_Z, KMOD_LSHIFT); }
    void RedoY() { Ctrl(SDLK_y, SDL_SCANCODE_Y); }

    ImVec2 display;
};

TEST_F(EditorUndoTest, TwentyMixedEditsUndoToTheLoadedLevelAndRedoToTheEditedOne) {
    const std::string loaded = editor->AuthoredText();
    // The level after each edit, to check every step on the way back and forth.
    std::vector<std::string> levels{loaded};
    const auto edited = [&](const char* what) {
        const std::string now = editor->AuthoredText();
        EXPECT_NE(now, levels.back()) << what << " changed nothing";
        EXPECT_EQ(editor->undoHistory.UndoSteps(), levels.size()) << what;
        levels.push_back(now);
    };

    Drag("Ground", SDLK_1, SDL_SCANCODE_1, 30, -12);
    edited("move");
    Drag("Ground", SDLK_3, SDL_SCANCODE_3, 24, 0);
    edited("scale");
    Select("Ground");
    TypeInto("Transform", "##Trans", "125");
    edited("position typed");
    TypeInto("Transform", "##scale", "640");
    edited("scale typed");
    Rename("Floor");
    edited("rename");
    // Ctrl+V pastes the copy the first drag's click took.
    Ctrl(SDLK_v, SDL_SCANCODE_V);
    edited("paste");
    Select("PLAYER");
    TypeInto("", "##Parent", std::to_string(Find("Floor")->id));
    ASSERT_EQ(Find("PLAYER")->parent, Find("Floor"));
    edited("reparent");
    ClickOn("Menu", "Create");
    ClickOn("Menu", "Create Entity");
    ASSERT_EQ(editor->selectedEntity, Find("NEW ENTITY"));
    edited("create");
    Rename("Crate");
    edited("rename the created");
    ClickOn(" Archetype List", "Lantern");
    ClickOn(" Archetype List", "Create Selected Archetype");
    ASSERT_NE(Find("Lantern"), nullptr);
    edited("stamp");
    Drag("Lantern", SDLK_1, SDL_SCANCODE_1, -20, 16);
    edited("move the lantern");
    // Ctrl+Z puts the lantern's copy (taken by its drag's click) back in place of the lantern.
    Select("Lantern");
    const Vector3 dragged = Find("Lantern")->FindTransform()->position;
    Ctrl(SDLK_z, SDL_SCANCODE_Z);
    EXPECT_NE(Find("Lantern")->FindTransform()->position, dragged);
    edited("restore");
    Select("Background");
    ClickOn("Sprite", "Delete Sprite");
    edited("remove a component");
    Select("Crate");
    ClickOn("", "Remove Entity");
    ASSERT_EQ(Find("Crate"), nullptr);
    edited("remove");
    Select("PLAYER");
    TypeInto("Transform", "##rotate", "45");
    edited("rotate typed");
    ClickOn("", "Add Component");
    ClickOn("Add Component", "Cancel");
    EXPECT_EQ(editor->AuthoredText(), levels.back()) << "a cancelled pop-up is no edit";
    TypeInto("Level", "##Tempo", "96");
    edited("tempo");
    Drag("Lantern", SDLK_1, SDL_SCANCODE_1, 10, 10);
    edited("move the lantern again");
    Drag("Lantern", SDLK_3, SDL_SCANCODE_3, 6, -6);
    edited("scale the lantern");
    Select("PLAYER");
    TypeInto("", "##Parent", "-1");
    ASSERT_EQ(Find("PLAYER")->parent, nullptr);
    edited("back to the top level");
    Select("Background");
    Rename("Sky");
    edited("rename the background");
    ASSERT_EQ(levels.size(), 21u);

    // Back to the start one step at a time, each step's level exactly as it was.
    for (size_t i = levels.size() - 1; i > 0; --i) {
        Undo();
        ASSERT_EQ(WithoutIds(editor->AuthoredText()), WithoutIds(levels[i - 1])) << "undo to " << i - 1;
    }
    // The level as loaded, byte for byte: its IDs are the ones a reading gives.
    EXPECT_EQ(editor->AuthoredText(), loaded);
    EXPECT_FALSE(editor->undoHistory.CanUndo());
    Undo();
    EXPECT_EQ(editor->AuthoredText(), loaded);
    // And forward again, by both redo keys.
    for (size_t i = 1; i < levels.size(); ++i) {
        if (i % 2) {
            RedoShift();
        } else {
            RedoY();
        }
        ASSERT_EQ(WithoutIds(editor->AuthoredText()), WithoutIds(levels[i])) << "redo to " << i;
    }
    EXPECT_FALSE(editor->undoHistory.CanRedo());
    const std::string saved = test::TempDir() + "/Redone.xml";
    ASSERT_TRUE(editor->WriteLevel(saved));
    std::ifstream file(saved, std::ios::binary);
    EXPECT_EQ(WithoutIds(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())),
              WithoutIds(levels.back()));
}

TEST_F(EditorUndoTest, UndoKeepsTheViewAndTheSelectionAndANewEditDropsTheRedo) {
    const std::string loaded = editor->AuthoredText();
    Drag("Ground", SDLK_1, SDL_SCANCODE_1, 40, 0);
    const std::string moved = editor->AuthoredText();
    ASSERT_NE(moved, loaded);
    // The designer looks elsewhere and picks another entity before taking the move back.
    const Vector3 view(321.0f, -45.0f, 0.0f);
    editor->cameraEntity->FindTransform()->position = view;
    Select("PLAYER");
    Undo();
    EXPECT_EQ(WithoutIds(editor->AuthoredText()), WithoutIds(loaded));
    EXPECT_EQ(Find("Ground")->FindTransform()->position.x, 0.0f);
    EXPECT_EQ(editor->cameraEntity->FindTransform()->position, view);
    ASSERT_NE(editor->selectedEntity, nullptr);
    EXPECT_EQ(editor->selectedEntity, Find("PLAYER"));
    ASSERT_TRUE(editor->undoHistory.CanRedo());
    // A new edit: what could be redone goes, and the redo keys do nothing.
    Select("PLAYER");
    TypeInto("Transform", "##rotate", "30");
    EXPECT_FALSE(editor->undoHistory.CanRedo());
    const std::string rotated = editor->AuthoredText();
    RedoY();
    RedoShift();
    EXPECT_EQ(editor->AuthoredText(), rotated);
    Undo();
    EXPECT_EQ(WithoutIds(editor->AuthoredText()), WithoutIds(loaded));
}

} // namespace
