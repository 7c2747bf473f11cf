// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The whole game with its real window and every system, input pushed into the window's event
// queue as the keyboard and mouse send it, frames stepped: what the editor's game tests share.
#include "Game.h"
#include "editor/Editor.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "graphics/Graphics.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace editor_game {

inline void PushKey(SDL_Keycode key, SDL_Scancode scancode, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

// A Ctrl+letter tap as the keyboard sends it: Ctrl down, the letter down and up, Ctrl up.
inline void PushCtrl(SDL_Keycode letter, SDL_Scancode scancode) {
    PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
    PushKey(letter, scancode, true, KMOD_LCTRL);
    PushKey(letter, scancode, false, KMOD_LCTRL);
    PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, false);
}

inline void PushText(const std::string& text) {
    for (char c : text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.text[0] = c;
        SDL_PushEvent(&event);
    }
}

inline void PushMouseMove(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

inline void PushMouseButton(int x, int y, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

class EditorGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        engine = CreateGame(options);
        // Every editor-on message, in the order the systems hear them.
        auto* recorder = new test::RecordingSystem("recorder");
        recorder->onMessage = [this](Message& message) {
            if (message.id == MSG_EDITOR) {
                editorMessages.push_back(static_cast<MessageEditorOn&>(message).on);
            }
        };
        engine->AddSystem(recorder);
        // Opened as the editor opens a file: the start-up screens must not replace it.
        LevelManager::instance->levelNumber = 0;
        EntityManager::instance->LoadLevel(test::DataPath("physics_ball_rests.xml"));
        editor = Editor::instance;
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(static_cast<EditorHooks*>(editor), Graphics::instance->editor.get());
        editor->quickSaveFolder = test::TempDir();
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        engine.reset();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(Editor::instance, nullptr);
        EXPECT_FALSE(LevelManager::clearEditorSelection);
    }

    // Runs frames with what they print kept aside.
    std::string Run(int frames) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        engine->RunFrames(frames);
        testing::internal::GetCapturedStderr();
        return testing::internal::GetCapturedStdout();
    }

    // Every widget the inspector drew in one frame.
    std::vector<InspectorWidget> Widgets() {
        std::vector<InspectorWidget> drawn;
        Editor::inspectorWidgetDrawn = [&drawn](const InspectorWidget& widget) { drawn.push_back(widget); };
        Run(1);
        Editor::inspectorWidgetDrawn = nullptr;
        return drawn;
    }
    // A left click at the pixel, moved there first, each step given two frames (the GUI sees
    // input a frame late).
    void Click(int x, int y) {
        PushMouseMove(x, y);
        Run(2);
        PushMouseButton(x, y, true);
        Run(2);
        PushMouseButton(x, y, false);
        Run(2);
    }
    // Clicks the inspector widget of that section and identifier; false when none was drawn.
    bool ClickWidget(const std::string& section, const std::string& id) {
        for (const InspectorWidget& widget : Widgets()) {
            if (widget.section == section && widget.id == id) {
                Click(static_cast<int>(widget.min.x) + 4,
                      static_cast<int>((widget.min.y + widget.max.y) / 2));
                return true;
            }
        }
        return false;
    }
    void PressKey(SDL_Keycode key, SDL_Scancode scancode) {
        PushKey(key, scancode, true);
        Run(1);
        PushKey(key, scancode, false);
        Run(2);
    }

    void SwitchOn() {
        PushCtrl(SDLK_p, SDL_SCANCODE_P);
        Run(1);
        ASSERT_TRUE(editor->enabled);
    }

    float BallY() { return EntityManager::instance->FindByName("Ball")->FindTransform()->position.y; }

    // A subclass may draw smaller for runs with no clicks (mouse positions follow the draw size).
    GameOptions options{.hiddenWindow = true, .frameSteppedAudio = true};
    std::unique_ptr<Engine> engine;
    Editor* editor = nullptr;
    std::vector<bool> editorMessages;
};

} // namespace editor_game
