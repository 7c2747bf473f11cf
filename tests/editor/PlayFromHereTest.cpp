// SPDX-License-Identifier: GPL-3.0-or-later
// Play from here through the real game: the player lands on the ground under (or over) the
// camera and plays on from there; the editor, on again, shows the level as authored with the
// camera where the designer left it.
#include "EditorGame.h"

#include "entities/Transform.h"
#include "physics/AABB.h"

#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

using namespace editor_game;

class PlayFromHereTest : public EditorGameTest {
protected:
    void SetUp() override {
        EditorGameTest::SetUp();
        const std::string copy = test::TempDir() + "/Play.xml";
        fs::copy_file("Resources/Levels/New.xml", copy, fs::copy_options::overwrite_existing);
        testing::internal::CaptureStdout();
        EntityManager::instance->LoadLevel(copy);
        testing::internal::GetCapturedStdout();
    }
    Entity* Find(const std::string& name) { return EntityManager::instance->FindByName(name); }
    void ClickMenu(const std::string& id) {
        std::vector<InspectorWidget> drawn;
        Editor::windowWidgetDrawn = [&drawn](const InspectorWidget& widget) { drawn.push_back(widget); };
        Run(1);
        Editor::windowWidgetDrawn = nullptr;
        for (const InspectorWidget& widget : drawn) {
            if (widget.section == "Menu" && widget.id == id) {
                Click(static_cast<int>(widget.min.x) + 4,
                      static_cast<int>((widget.min.y + widget.max.y) / 2));
                return;
            }
        }
        FAIL() << "no menu widget " << id;
    }
};

TEST_F(PlayFromHereTest, ThePlayerStartsOnTheGroundUnderTheCameraAndTheEditorComesBackThere) {
    const Entity* ground = Find("Ground");
    ASSERT_NE(ground, nullptr);
    const float groundTop = ground->FindTransform()->position.y + ground->GetComponent<AABB>()->halfHeight;
    const float playerHalf = Find("PLAYER")->GetComponent<AABB>()->halfHeight;
    const Vector3 authoredPlayer = Find("PLAYER")->FindTransform()->position;
    const struct {
        const char* how;
        Vector3 camera;
    } cases[] = {
        // Above the ground: the ground below; under it, none below: the ground above.
        {"key", {200.0f, 300.0f, 0.0f}},
        {"menu", {-150.0f, -400.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        SwitchOn();
        editor->cameraEntity->FindTransform()->position = c.camera;
        Run(1);
        if (std::string(c.how) == "key") {
            PressKey(SDLK_F5, SDL_SCANCODE_F5);
        } else {
            ClickMenu("Edit");
            ClickMenu("Play From Here");
        }
        ASSERT_FALSE(editor->enabled);
        // Played a little: it stands where it was put, on the ground, not in it or under it.
        Run(30);
        const Vector3 player = Find("PLAYER")->FindTransform()->position;
        EXPECT_NEAR(player.x, c.camera.x, 1.0f);
        EXPECT_NEAR(player.y, groundTop + playerHalf, 2.0f);

        SwitchOn();
        EXPECT_EQ(Find("PLAYER")->FindTransform()->position, authoredPlayer);
        EXPECT_EQ(editor->cameraEntity->FindTransform()->position, c.camera);
        PushCtrl(SDLK_p, SDL_SCANCODE_P);
        Run(1);
    }
}

TEST_F(PlayFromHereTest, TheGroundFoundIsTheNearestBelowElseTheNearestAbove) {
    // Two floors of one width and a narrow ledge off to the side.
    const std::string level = test::TempDir() + "/Floors.xml";
    {
        std::ofstream file(level);
        const auto box = [&file](const char* name, float x, float y, float w, float h, bool ghost) {
            file << "<Object Name=\"" << name << "\">\n<Component Name=\"TransformID\" PosX=\"" << x
                 << "\" PosY=\"" << y << "\" PosZ=\"0\" ScaleX=\"" << 2 * w << "\" ScaleY=\"" << 2 * h
                 << "\" ScaleZ=\"1\"/>\n"
                 << "<Component Name=\"AABBColliderID\" width=\"" << w << "\" height=\"" << h << "\" ghost=\""
                 << (ghost ? "true" : "false") << "\"/>\n</Object>\n";
        };
        file << "<Object Name=\"CAMERA\">\n<Component Name=\"TransformID\" PosX=\"0\" PosY=\"0\" "
                "PosZ=\"0\"/>\n</Object>\n";
        box("Low", 0, -300, 400, 20, false);
        box("High", 0, 100, 400, 20, false);
        box("Mist", 0, 0, 400, 20, true);
        box("Ledge", 900, 500, 50, 10, false);
    }
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EntityManager::instance->LoadLevel(level);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    const struct {
        float x, y;
        std::optional<float> top;
    } cases[] = {
        {0, 500, 120},   // over both floors: the higher one
        {0, 50, -280},   // between them: the lower one; the ghost is no ground
        {0, -600, -280}, // under both: the nearest above
        {900, 0, 510},   // the ledge, above
        {2000, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(editor->GroundTopUnder(c.x, c.y), c.top);
    }
}

} // namespace
