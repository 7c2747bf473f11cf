// SPDX-License-Identifier: GPL-3.0-or-later
// The whole game by pushed input on the real engine, frames stepped: Start on the main menu, each
// level left by walking into its exit, the end screen's pause menu back to the main menu. To keep
// it short, the player is set down on the ground a little before each exit and walks the rest.
#include "Game.h"
#include "engine/Engine.h"
#include "engine/Progress.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "graphics/CameraComponent.h"
#include "graphics/Graphics.h"
#include "graphics/Sprite.h"
#include "menus/ButtonComponent.h"
#include "menus/PauseComponent.h"
#include "menus/RunSummary.h"
#include "physics/AABB.h"
#include "physics/RigidBody.h"
#include "platform/WindowsSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// How far before the exit the player is set down, and a bound on the frames the walk may take:
// at the player's 250 units a second the walk takes about 36 frames.
constexpr float kWalk = 150.0f;
constexpr int kWalkFrames = 240;

// Swallows everything written to it.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c == EOF ? 0 : c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void PushKey(SDL_Keycode code, SDL_Scancode scancode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.windowID = WindowsSystem::instance->WindowId();
    event.key.keysym.sym = code;
    event.key.keysym.scancode = scancode;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushMouse(Uint32 type, SDL_Point p) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = WindowsSystem::instance->WindowId();
        event.motion.x = p.x;
        event.motion.y = p.y;
    } else {
        event.button.windowID = WindowsSystem::instance->WindowId();
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = p.x;
        event.button.y = p.y;
    }
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class GameFlowTest : public testing::Test {
protected:
    void SetUp() override {
        // Every level load lists its entities on the standard output; the test's own report
        // goes through printf and stays.
        out = std::cout.rdbuf(&nothing);
        engine = CreateGame(GameOptions{.hiddenWindow = true, .frameSteppedAudio = true});
        ASSERT_NE(LevelManager::instance, nullptr);
    }
    void TearDown() override {
        if (engine) {
            engine->DestroySystems();
        }
        std::cout.rdbuf(out);
    }

    void ExpectLevel(int number, const std::string& file) {
        EXPECT_EQ(LevelManager::instance->levelNumber, number);
        EXPECT_EQ(EntityManager::instance->currentLevelFile, file);
    }

    void TapKey(SDL_Keycode code, SDL_Scancode scancode) {
        PushKey(code, scancode, true);
        engine->RunFrames(1);
        PushKey(code, scancode, false);
        engine->RunFrames(1);
    }

    // Moves onto the button's centre, presses and lets go, a frame each. The pixel follows from
    // the camera: the picture is linear on the button's plane.
    void ClickButton(const std::string& name) {
        Entity* entity = EntityManager::instance->FindByName(name);
        ButtonComponent* button = entity ? entity->GetComponent<ButtonComponent>() : nullptr;
        Entity* camera = EntityManager::instance->FindByName("CAMERA");
        ASSERT_TRUE(button && camera) << "no button " << name << " or no CAMERA";
        const Vector3 pixel = CameraComponent::WorldToScreen(
            camera, button->Centre(), Graphics::instance->width, Graphics::instance->height);
        const SDL_Point p{static_cast<int>(std::lround(pixel.x)), static_cast<int>(std::lround(pixel.y))};
        PushMouse(SDL_MOUSEMOTION, p);
        engine->RunFrames(1);
        PushMouse(SDL_MOUSEBUTTONDOWN, p);
        engine->RunFrames(1);
        PushMouse(SDL_MOUSEBUTTONUP, p);
        engine->RunFrames(1);
    }

    // Sets the player down kWalk before the exit, above the exit's foot, and holds Right until
    // another level is loaded. The player's path is checked: it walks there in small steps
    // from where it was set down, and was inside the exit's reach when the level changed.
    void WalkIntoExit(const std::string& exitName, int nextLevel, const std::string& nextFile) {
        const int level = LevelManager::instance->levelNumber;
        Entity* exit = EntityManager::instance->FindByName(exitName);
        Entity* player = EntityManager::instance->FindByName("PLAYER");
        ASSERT_TRUE(exit && player) << "no " << exitName << " or no PLAYER in level " << level;
        const Vector3 door = exit->transform->position;
        const float start = door.x - kWalk;
        player->transform->position.x = start;
        player->transform->position.y = door.y + 20.0f;
        if (RigidBody* body = player->GetComponent<RigidBody>()) {
            body->velocity = Vector3{};
        }
        // Collisions are tested only around the camera, which eases after the player: it goes
        // along at once, as it does when the player respawns.
        Entity* camera = EntityManager::instance->FindByName("CAMERA");
        auto* view = camera ? camera->GetComponent<CameraComponent>() : nullptr;
        ASSERT_TRUE(view && view->target == player->transform) << "the camera does not follow the PLAYER";
        view->JumpToTarget();
        engine->RunFrames(20); // lands on the ground

        player = EntityManager::instance->FindByName("PLAYER");
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(LevelManager::instance->levelNumber, level);
        ASSERT_NEAR(player->transform->position.x, start, 1.0f)
            << "the player did not stay where it was set down";
        // Standing, not falling: on ground no lower than the exit's foot.
        AABB* exitBox = exit->GetComponent<AABB>();
        ASSERT_NE(exitBox, nullptr);
        ASSERT_GT(player->transform->position.y, door.y - exitBox->halfHeight) << "the player fell";
        const float standing = player->transform->position.y;
        engine->RunFrames(5);
        ASSERT_NEAR(player->transform->position.y, standing, 1.0f) << "the player is not standing";
        AABB* playerBox = player->GetComponent<AABB>();
        ASSERT_NE(playerBox, nullptr);
        // The exit's reach: the two half widths, and a frame's step. Read now: the level goes.
        const float reach = exitBox->halfWidth + playerBox->halfWidth + 5.0f;
        PushKey(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
        std::vector<float> path{player->transform->position.x};
        int frames = 0;
        for (; frames < kWalkFrames && LevelManager::instance->levelNumber == level; ++frames) {
            engine->RunFrames(1);
            if (LevelManager::instance->levelNumber == level) {
                player = EntityManager::instance->FindByName("PLAYER");
                ASSERT_NE(player, nullptr);
                path.push_back(player->transform->position.x);
            }
        }
        PushKey(SDLK_RIGHT, SDL_SCANCODE_RIGHT, false);
        engine->RunFrames(1);
        ASSERT_EQ(LevelManager::instance->levelNumber, nextLevel)
            << "after " << frames << " frames walking from x " << start << " the player is at x "
            << path.back() << " (" << exitName << " at x " << door.x << ")";
        EXPECT_EQ(EntityManager::instance->currentLevelFile, nextFile);
        // Walked: every frame a small step forward, none back, none a jump.
        for (size_t i = 1; i < path.size(); ++i) {
            EXPECT_GE(path[i], path[i - 1] - 0.01f) << "frame " << i;
            EXPECT_LT(path[i] - path[i - 1], 10.0f) << "frame " << i;
        }
        EXPECT_GT(frames, 20) << "the level changed before the player could walk there";
        EXPECT_NEAR(path.back(), door.x, reach) << "the player was not at the exit when the level changed";
    }

    NullBuffer nothing;
    std::streambuf* out = nullptr;
    std::unique_ptr<Engine> engine;
};

TEST_F(GameFlowTest, FromTheMainMenuThroughEveryLevelToTheEndScreenAndBack) {
    LevelManager::instance->RequestLevel(10);
    engine->RunFrames(1);
    ExpectLevel(10, "Resources/Levels/MainMenu.xml");
    engine->RunFrames(3);

    ASSERT_NO_FATAL_FAILURE(ClickButton("UI_StartButton"));
    engine->RunFrames(1);
    ExpectLevel(5, "Resources/Levels/TOLVEN - City.xml");
    engine->RunFrames(3);

    ASSERT_NO_FATAL_FAILURE(WalkIntoExit("Exit", 6, "Resources/Levels/TOLVEN - Carnival.xml"));
    engine->RunFrames(3);
    ASSERT_NO_FATAL_FAILURE(WalkIntoExit("Exit2", 7, "Resources/Levels/TOLVEN-Gold.xml"));
    engine->RunFrames(3);
    ASSERT_NO_FATAL_FAILURE(WalkIntoExit("Exit3", 3, "Resources/Levels/EndScreen.xml"));
    engine->RunFrames(3);

    // The end screen adds up the run from the menu's Start: three levels, each counted once.
    const Progress* progress = Progress::instance;
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->runLevels, 3);
    int total = 0;
    for (int level : {5, 6, 7}) {
        EXPECT_TRUE(progress->Of(level).finished) << level;
        EXPECT_GT(progress->Of(level).bestMilliseconds, 0) << level;
        total += progress->Of(level).bestMilliseconds;
    }
    EXPECT_EQ(progress->runMilliseconds, total);
    Entity* summaryEntity = EntityManager::instance->FindByName("RunSummary");
    ASSERT_NE(summaryEntity, nullptr);
    auto* summary = summaryEntity->GetComponent<RunSummary>();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->time.Text(), "RUN TIME " + FormatPlayTime(total));
    EXPECT_EQ(summary->respawns.Text(), "RESPAWNS " + std::to_string(progress->runRespawns));
    ASSERT_FALSE(summary->time.glyphs.empty());
    EXPECT_TRUE(summary->time.glyphs[0]->visible);

    // The end screen's own pause menu: Escape, Quit, Yes.
    TapKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    PauseComponent* pause = nullptr;
    for (const auto& entity : EntityManager::instance->entities) {
        if (!pause) {
            pause = entity->GetComponent<PauseComponent>();
        }
    }
    ASSERT_NE(pause, nullptr) << "the end screen has no pause menu";
    EXPECT_TRUE(pause->active) << "Escape did not pause the end screen";
    ClickButton("QuitButton");
    EXPECT_TRUE(pause->confirming) << "Quit did not ask";
    ClickButton("YesButton");
    engine->RunFrames(1);
    ExpectLevel(10, "Resources/Levels/MainMenu.xml");
    EXPECT_TRUE(engine->running);
}

} // namespace
