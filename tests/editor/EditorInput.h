// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An editor over an entity manager, fed through the input manager as the window procedure fills
// it, with frames run without drawing: what the GUI-driven editor tests share.
#include "editor/Editor.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "platform/ControllerSource.h"
#include "platform/InputManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>
#include <string>

namespace editor_test {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class EditorInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        input.Initialize();
        camera = Add("CAMERA", {100.0f, 50.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
        editor.archetypeFile = test::TempDir() + "/none.xml";
        editor.settingsFile = test::TempDir() + "/settings.ini";
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        editor.Initialize();
        editor.OnCharacter(16);
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        editor.SetDisplaySize(kWidth, kHeight);
        editor.selectedEntity = nullptr;
        Frame();
    }
    void TearDown() override { editor.Render(); }

    Entity* Add(const std::string& name, Vector3 position, Vector3 scale) {
        manager.entities.push_back(std::make_unique<Entity>());
        Entity* entity = manager.entities.back().get();
        entity->name = name;
        entity->id = ++manager.nextId;
        auto transform = std::make_unique<Transform>();
        transform->position = position;
        transform->scale = scale;
        entity->AttachComponent(std::move(transform));
        entity->RefreshTransform();
        return entity;
    }

    // One editor frame with the mouse where the window procedure last put it; returns what it
    // printed.
    std::string Frame() {
        testing::internal::CaptureStdout();
        editor.Render();
        editor.Frame(0.01666f);
        return testing::internal::GetCapturedStdout();
    }
    void Mouse(float x, float y, bool left, bool middle = false) {
        input.mouseX = x;
        input.mouseY = y;
        input.mouseButtons[0] = left;
        input.mouseButtons[2] = middle;
    }
    // A left click at the pixel: pressed for two frames (the GUI sees input a frame late), then
    // released for two.
    std::string Click(float x, float y) {
        Mouse(x, y, true);
        std::string out = Frame();
        out += Frame();
        Mouse(x, y, false);
        out += Frame();
        out += Frame();
        return out;
    }
    // The pixel under which a world point of the plane z = 0 is drawn, for the camera at x or y.
    static float PixelX(float worldX, float cameraX) {
        return test::PixelShowing({worldX, 0, 0}, {cameraX, 0, 0}, kWidth, kHeight).x;
    }
    static float PixelY(float worldY, float cameraY) {
        return test::PixelShowing({0, worldY, 0}, {0, cameraY, 0}, kWidth, kHeight).y;
    }

    // Ctrl+letter as the window procedure hands it on: key flag down, control character, up.
    void CtrlTap(char letter) {
        editor.SetKeyDown(letter, true);
        editor.OnCharacter(static_cast<uint16_t>(letter - 'A' + 1));
        editor.SetKeyDown(letter, false);
    }

    EntityManager manager;
    InputManager input{std::make_unique<test::NoControllers>()};
    Editor editor;
    Entity* camera = nullptr;
};

} // namespace editor_test
