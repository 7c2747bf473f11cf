// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer inside the whole game: the real window, every system, frames stepped.
#include "Game.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "graphics/CameraComponent.h"
#include "graphics/Graphics.h"
#include "graphics/Sprite.h"
#include "graphics/TextureManager.h"
#include "platform/WindowsSystem.h"
#include "support/GlTestContext.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The camera starts at the origin and the player 2000 units to its right. At a scale of 300 the
// sprite spans x from 1850 to 2150, well outside the first view. The camera names its target
// before that object appears in the text.
constexpr const char* kLevel = R"(<Object Name="CAMERA">
    <Component Name="TransformID" PosX="0" PosY="0" PosZ="0" ScaleX="1" ScaleY="1" ScaleZ="1"/>
    <Component Name="CameraID" Target="PLAYER"/>
</Object>
<Object Name="PLAYER">
    <Component Name="TransformID" PosX="2000" PosY="0" PosZ="0" ScaleX="300" ScaleY="300" ScaleZ="1"/>
    <Component Name="SpriteID" TextureName="testRed.png"/>
</Object>
)";

TEST(GraphicsGameTest, TheGameDrawsALoadedLevelAndItsCameraFollowsThePlayer) {
    testing::internal::CaptureStdout();
    auto engine = CreateGame(GameOptions{.hiddenWindow = true, .frameSteppedAudio = true});
    Graphics* graphics = Graphics::instance;
    testing::internal::GetCapturedStdout();
    ASSERT_NE(graphics, nullptr);
    ASSERT_NE(WindowsSystem::instance, nullptr);
    const int width = WindowsSystem::instance->width;
    const int height = WindowsSystem::instance->height;
    EXPECT_EQ(graphics->width, width);
    EXPECT_EQ(graphics->height, height);

    // The texture is registered under the name the sprite uses before the level is loaded, so the
    // sprite can find it without an entry in the game's own list.
    const std::string png = test::WriteSolidPng(test::TempDir() + "/testRed.png", 2, 2, 255, 0, 0);
    graphics->textures->textures["testRed.png"] = graphics->textures->LoadTexture(png);
    LevelManager::instance->levelNumber = 0; // keep the start-up screens from replacing the level
    testing::internal::CaptureStdout();
    EntityManager::instance->LoadLevel(test::WriteTempFile("level.xml", kLevel));
    // Needed for lastFrame, whose pixels are read further down.
    graphics->captureFrames = true;
    testing::internal::GetCapturedStdout();
    ASSERT_NE(graphics->camera, nullptr);
    CameraComponent* camera = graphics->camera;
    camera->offsetX = 0.0f;

    // The player starts off screen to the right; the camera closes 1/50 of the gap per frame.
    engine->RunFrames(1);
    Sprite* player = EntityManager::instance->FindByName("PLAYER")->GetComponent<Sprite>();
    EXPECT_FALSE(player->onScreen);
    EXPECT_EQ(graphics->spritesDrawn, 0);
    // With the first frame this makes 41, so the camera is at 2000 * (1 - 0.98^41), about 1126. In
    // a 16:9 window the view reaches about 1008 units to each side, to about 2134, which is past
    // the sprite's left edge at 1850.
    engine->RunFrames(40);
    const float cameraX = EntityManager::instance->FindByName("CAMERA")->transform->position.x;
    EXPECT_NEAR(cameraX, 2000.0f * (1.0f - std::pow(49.0f / 50.0f, 41.0f)), 0.5f);
    EXPECT_TRUE(player->onScreen);
    EXPECT_EQ(graphics->spritesDrawn, 1);

    // In fly mode the camera jumps onto the player: it is then in the middle of the window.
    CameraComponent::flyModeQuery = [](const Entity& target) { return target.name == "PLAYER"; };
    engine->RunFrames(2);
    CameraComponent::flyModeQuery = nullptr;
    const FrameImage& frame = graphics->lastFrame;
    ASSERT_EQ(frame.width, width);
    // The sprite is 300 units high in a view of about 1137, so it covers the centre but leaves the
    // corner at the clear colour.
    const uint8_t* centre = frame.At(width / 2, height / 2);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(centre[2], 0);
    const uint8_t* corner = frame.At(5, 5);
    EXPECT_EQ(corner[0], 0);

    testing::internal::CaptureStdout();
    // Destroys the systems along with the engine. The graphics, camera and player pointers and the
    // frame reference all dangle from here on, so only the captured output and the static instance
    // are checked.
    engine.reset();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ENDING GRAPHICSMANAGER\n"), std::string::npos);
    EXPECT_EQ(Graphics::instance, nullptr);
}

} // namespace
