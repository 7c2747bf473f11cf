// SPDX-License-Identifier: GPL-3.0-or-later
#include "Game.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "engine/Progress.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "gameplay/PlayerController.h"
#include "graphics/FrameCapture.h"
#include "graphics/Graphics.h"
#include "graphics/Sprite.h"
#include "menus/ButtonComponent.h"
#include "menus/LevelSelect.h"
#include "menus/PauseComponent.h"
#include "menus/RunSummary.h"
#include "platform/InputManager.h"
#include "platform/WindowsSystem.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// The whole game on the real menu levels, driven by mouse and key events pushed into SDL's queue
// as the window would receive them.
class MenusSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::internal::CaptureStdout();
        engine = CreateGame(GameOptions{.hiddenWindow = true, .frameSteppedAudio = true});
        ASSERT_NE(LevelManager::instance, nullptr);
        LevelManager::instance->RequestLevel(10);
        engine->RunFrames(1);
        ASSERT_EQ(EntityManager::instance->currentLevelFile, "Resources/Levels/MainMenu.xml");
        // The board has slid in.
        engine->RunFrames(45);
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        if (engine) {
            engine->DestroySystems();
        }
    }

    ButtonComponent* Button(const std::string& name) {
        Entity* entity = EntityManager::instance->FindByName(name);
        return entity ? entity->GetComponent<ButtonComponent>() : nullptr;
    }

    // The window pixel the buttons' mapping takes to the button's centre.
    SDL_Point PixelOf(const std::string& name) {
        ButtonComponent* button = Button(name);
        EXPECT_NE(button, nullptr) << name;
        if (!button) {
            return {0, 0};
        }
        const Vector3 centre = button->Centre();
        const Vector3 camera = EntityManager::instance->FindByName("CAMERA")->FindTransform()->position;
        const test::Pixel pixel =
            test::PixelShowing(centre, camera, Graphics::instance->width, Graphics::instance->height);
        return {static_cast<int>(std::lround(pixel.x)), static_cast<int>(std::lround(pixel.y))};
    }

    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    void MoveTo(SDL_Point p) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = WindowsSystem::instance->WindowId();
        event.motion.x = p.x;
        event.motion.y = p.y;
        Push(event);
    }

    void MouseButton(SDL_Point p, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = WindowsSystem::instance->WindowId();
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = p.x;
        event.button.y = p.y;
        Push(event);
    }

    // Move, press, let go, as a player clicks: a frame for each step.
    void Click(const std::string& name) {
        const SDL_Point p = PixelOf(name);
        MoveTo(p);
        engine->RunFrames(1);
        MouseButton(p, true);
        engine->RunFrames(1);
        MouseButton(p, false);
        engine->RunFrames(1);
    }

    void Key(SDL_Keycode code, SDL_Scancode scancode, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = WindowsSystem::instance->WindowId();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = code;
        event.key.keysym.scancode = scancode;
        Push(event);
    }

    void Tap(SDL_Keycode code, SDL_Scancode scancode) {
        Key(code, scancode, true);
        engine->RunFrames(1);
        Key(code, scancode, false);
        engine->RunFrames(1);
    }

    void Focus(bool gained) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = WindowsSystem::instance->WindowId();
        event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        Push(event);
        engine->RunFrames(1);
    }

    const std::string& Level() const { return EntityManager::instance->currentLevelFile; }

    std::unique_ptr<Engine> engine;
};

TEST_F(MenusSystemTest, StartLoadsTheFirstLevel) {
    Click("UI_StartButton");
    engine->RunFrames(1);
    EXPECT_EQ(LevelManager::instance->levelNumber, 5);
    EXPECT_EQ(Level(), "Resources/Levels/TOLVEN - City.xml");
    EXPECT_NE(EntityManager::instance->FindByName("InGameMenus"), nullptr);
}

TEST_F(MenusSystemTest, LevelSelectThenOneDownThenSelectLoadsTheSecondLevel) {
    Click("UI_LevelSelButton");
    engine->RunFrames(1);
    ASSERT_EQ(Level(), "Resources/Levels/LevelSelection.xml");
    engine->RunFrames(45);
    Click("UI_DownButton");
    Entity* screen = EntityManager::instance->FindByName("LevelSelect");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetComponent<LevelSelect>()->levelIndex, 2);
    Click("UI_SelectLevel");
    engine->RunFrames(1);
    EXPECT_EQ(LevelManager::instance->levelNumber, 6);
    EXPECT_EQ(Level(), "Resources/Levels/TOLVEN - Carnival.xml");
}

TEST_F(MenusSystemTest, ExitThenYesEndsTheMainLoop) {
    Click("UI_ExitButton");
    ASSERT_TRUE(Button("UI_ConfirmYes")->visibility);
    ASSERT_TRUE(engine->running);
    const SDL_Point yes = PixelOf("UI_ConfirmYes");
    MoveTo(yes);
    engine->RunFrames(1);
    MouseButton(yes, true);
    EXPECT_EQ(engine->RunFrames(5), 1) << "the loop ends after the frame of the press";
    EXPECT_FALSE(engine->running);
}

TEST_F(MenusSystemTest, DownThenEnterActsAsAClickOnStart) {
    Tap(SDLK_DOWN, SDL_SCANCODE_DOWN);
    Tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    engine->RunFrames(1);
    EXPECT_EQ(LevelManager::instance->levelNumber, 5);
    EXPECT_EQ(Level(), "Resources/Levels/TOLVEN - City.xml");
}

// The mean colour of a block of the picture, per channel.
std::array<float, 3> MeanColour(const FrameImage& image, int left, int top, int width, int height) {
    std::array<float, 3> sum = {0, 0, 0};
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            for (int c = 0; c < 3; ++c) {
                sum[c] += image.At(x, y)[c];
            }
        }
    }
    for (float& channel : sum) {
        channel /= static_cast<float>(width * height);
    }
    return sum;
}

// The hover frame is drawn: a block of Start's face, between its edge and its label, takes the
// hover face's colour (90, 70, 160) while the mouse rests on the button, and not before.
TEST_F(MenusSystemTest, AHoveredButtonIsDrawnWithItsHoverFrame) {
    Graphics::instance->captureFrames = true;
    const SDL_Point start = PixelOf("UI_StartButton");
    MoveTo({10, 10});
    engine->RunFrames(2);
    const FrameImage away = Graphics::instance->lastFrame;
    MoveTo(start);
    engine->RunFrames(2);
    const FrameImage over = Graphics::instance->lastFrame;
    ASSERT_FALSE(away.Empty());
    ASSERT_FALSE(over.Empty());
    // The pointer rests where the button's centre is drawn; about 0.95 pixels to a texel, the
    // block is the plain face between the top highlight and the label.
    const auto normal = MeanColour(away, start.x - 80, start.y - 22, 40, 4);
    const auto hover = MeanColour(over, start.x - 80, start.y - 22, 40, 4);
    const float hoverFace[3] = {90, 70, 160};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(hover[c], hoverFace[c], 20.0f) << "channel " << c;
    }
    EXPECT_GT(std::fabs(normal[0] - hover[0]) + std::fabs(normal[1] - hover[1]) +
                  std::fabs(normal[2] - hover[2]),
              30.0f);
}

// In a playable level Escape opens and closes the pause menu, the window's focus does the same,
// and Quit then Yes returns to the main menu.
TEST_F(MenusSystemTest, ThePauseMenuOfAPlayableLevel) {
    LevelManager::instance->RequestLevel(7);
    engine->RunFrames(1);
    ASSERT_EQ(Level(), "Resources/Levels/TOLVEN-Gold.xml");
    auto* pause = EntityManager::instance->FindByName("InGameMenus")->GetComponent<PauseComponent>();
    auto* panel = EntityManager::instance->FindByName("PauseMenu")->GetComponent<Sprite>();
    ASSERT_NE(pause, nullptr);
    engine->RunFrames(5);
    EXPECT_FALSE(pause->active);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Tap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        EXPECT_TRUE(pause->active);
        EXPECT_TRUE(panel->visible);
        EXPECT_TRUE(InputManager::instance->paused);
        Tap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        EXPECT_FALSE(pause->active);
        EXPECT_FALSE(panel->visible);
        EXPECT_FALSE(InputManager::instance->paused);
    }

    Focus(false);
    EXPECT_TRUE(pause->active);
    Focus(true);
    EXPECT_FALSE(pause->active);

    Tap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(pause->active);
    Click("QuitButton");
    ASSERT_TRUE(pause->confirming);
    Click("YesButton");
    engine->RunFrames(1);
    EXPECT_EQ(LevelManager::instance->levelNumber, 10);
    EXPECT_EQ(Level(), "Resources/Levels/MainMenu.xml");
    EXPECT_FALSE(InputManager::instance->paused);
}

// Under the How to play screen the pause buttons are not drawn: the arrows and Enter reach only
// Back, and a click where Quit lies does nothing, so no hidden confirmation opens and the level
// is not left.
TEST_F(MenusSystemTest, TheButtonsUnderHowToPlayCanNeitherBeFocusedNorClicked) {
    LevelManager::instance->RequestLevel(7);
    engine->RunFrames(6);
    ASSERT_EQ(Level(), "Resources/Levels/TOLVEN-Gold.xml");
    auto* pause = EntityManager::instance->FindByName("InGameMenus")->GetComponent<PauseComponent>();
    ASSERT_NE(pause, nullptr);
    Tap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(pause->active);
    const SDL_Point quit = PixelOf("QuitButton");
    Click("HowToPlayButton");
    ASSERT_EQ(pause->state, PauseComponent::kHowToPlayShown);
    for (int round = 0; round < 3; ++round) {
        Tap(SDLK_DOWN, SDL_SCANCODE_DOWN);
        ASSERT_NE(pause->focus.focused, nullptr);
        EXPECT_EQ(pause->focus.focused->owner->name, "BackButton") << "round " << round;
    }
    MoveTo(quit);
    engine->RunFrames(1);
    MouseButton(quit, true);
    engine->RunFrames(1);
    MouseButton(quit, false);
    engine->RunFrames(1);
    EXPECT_FALSE(pause->confirming) << "no confirmation behind the screen";
    EXPECT_EQ(pause->state, PauseComponent::kHowToPlayShown);
    Tap(SDLK_DOWN, SDL_SCANCODE_DOWN);
    Tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_EQ(pause->state, PauseComponent::kBackFromHowToPlay) << "Enter pressed Back";
    engine->RunFrames(2);
    EXPECT_EQ(Level(), "Resources/Levels/TOLVEN-Gold.xml");
    EXPECT_TRUE(pause->active);
}

// Both restarts of the pause menu act at once, each taken through the keyboard's focus and
// through a click: the checkpoint one puts the player back at its respawn point (a checkpoint
// touched away from the level's start) as a respawn, the game resuming with the count-in that
// holds it there; the level one loads the level again with its figures back at nothing.
TEST_F(MenusSystemTest, ThePauseMenusTwoRestartsActAtOnce) {
    struct Case {
        const char* button;
        int downs; // from nothing focused: Resume first
        bool click;
    };
    // Each case plays on from the one before (a level load is the slow part): a level restart
    // comes after a checkpoint restart, so it has a respawn to forget, and leaves the level fresh
    // for the next checkpoint one.
    const Case cases[] = {
        {"RestartCheckpointButton", 2, false},
        {"RestartLevelButton", 3, false},
        {"RestartCheckpointButton", 2, true},
        {"RestartLevelButton", 3, true},
    };
    LevelManager::instance->RequestLevel(5);
    engine->RunFrames(6);
    const Vector3 start = EntityManager::instance->FindByName("PLAYER")->FindTransform()->position;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << (c.click ? " clicked" : " by the keys"));
        ASSERT_EQ(Level(), "Resources/Levels/TOLVEN - City.xml");
        Entity* player = EntityManager::instance->FindByName("PLAYER");
        auto* controller = player->GetComponent<PlayerController>();
        auto* pause = EntityManager::instance->FindByName("InGameMenus")->GetComponent<PauseComponent>();
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(pause, nullptr);
        // After a restart from the checkpoint, the count-in first.
        for (int i = 0; i < 300 && controller->countingIn; ++i) {
            engine->RunFrames(1);
        }
        ASSERT_FALSE(controller->countingIn);
        const Vector3 from = player->FindTransform()->position;
        Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
        engine->RunFrames(40);
        Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, false);
        engine->RunFrames(1);
        ASSERT_GT(player->FindTransform()->position.x, from.x + 50.0f) << "it ran";
        const Vector3 checkpoint = start + Vector3(120.0f, 30.0f, 0.0f);
        controller->respawnPoint = checkpoint;
        const int respawns = controller->respawns;

        Tap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(pause->active);
        const int played = controller->playedFrames;
        EXPECT_TRUE(Button(c.button)->visibility) << "shown with the other pause buttons";
        if (c.click) {
            Click(c.button);
        } else {
            for (int i = 0; i < c.downs; ++i) {
                Tap(SDLK_DOWN, SDL_SCANCODE_DOWN);
            }
            ASSERT_NE(pause->focus.focused, nullptr);
            ASSERT_EQ(pause->focus.focused->owner->name, c.button);
            Tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
        }
        // A click acts on the frame of the release, a key on its press; a reload comes on the
        // frame after.
        engine->RunFrames(1);
        EXPECT_FALSE(InputManager::instance->paused) << "nothing asked, the game goes on";
        player = EntityManager::instance->FindByName("PLAYER");
        controller = player->GetComponent<PlayerController>();
        pause = EntityManager::instance->FindByName("InGameMenus")->GetComponent<PauseComponent>();
        EXPECT_FALSE(pause->active);
        if (std::string(c.button) == "RestartCheckpointButton") {
            EXPECT_EQ(Level(), "Resources/Levels/TOLVEN - City.xml");
            EXPECT_EQ(controller->respawns, respawns + 1);
            EXPECT_EQ(controller->playedFrames, played) << "the level's time goes on from the pause";
            EXPECT_TRUE(controller->countingIn);
            for (int i = 0; i < 10; ++i) {
                engine->RunFrames(1);
                const Vector3 at = player->FindTransform()->position;
                EXPECT_NEAR(at.x, checkpoint.x, 0.01f) << "frame " << i;
                // Held there: the bodies' step of gravity on each frame is put back on the next.
                EXPECT_NEAR(at.y, checkpoint.y, 1.0f) << "frame " << i;
            }
        } else {
            ASSERT_GT(respawns, 0) << "the case before respawned";
            EXPECT_EQ(controller->respawns, 0);
            EXPECT_LE(controller->playedFrames, 3) << "the level's time starts again";
            const Vector3 at = player->FindTransform()->position;
            EXPECT_EQ(at.x, start.x) << "back at the level's start";
            EXPECT_NEAR(at.y, start.y, 15.0f) << "a few frames into its fall onto the ground";
            EXPECT_EQ(controller->respawnPoint.x, start.x) << "the checkpoint is forgotten";
        }
    }
}

// A run that ends on the last exit shows its time and respawns on the end screen, drawn, with
// "Main menu" focused from the start: Enter takes it. The pause menu over the screen keeps its
// own keys: the Enter that resumes does not leave the screen.
TEST_F(MenusSystemTest, TheEndScreenShowsTheRunAndEnterTakesItsMainMenuButton) {
    Progress::instance->StartRun();
    // A tiny level played as the third one: a dead zone on its left, the last exit on its right.
    LevelManager::instance->levelNumber = 7;
    EntityManager::instance->LoadLevel(test::DataPath("gameplay/last_exit.xml"));
    int frames = 0;
    Key(SDLK_LEFT, SDL_SCANCODE_LEFT, true);
    engine->RunFrames(50);
    Key(SDLK_LEFT, SDL_SCANCODE_LEFT, false);
    engine->RunFrames(70);
    frames += 120;
    ASSERT_EQ(EntityManager::instance->FindByName("PLAYER")->GetComponent<PlayerController>()->respawns, 1);
    Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
    while (Level() != "Resources/Levels/EndScreen.xml" && frames < 400) {
        engine->RunFrames(1);
        ++frames;
    }
    Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, false);
    ASSERT_EQ(Level(), "Resources/Levels/EndScreen.xml");
    // The exit counts the frames played before the frame that loads the end screen.
    const int milliseconds = Progress::instance->runMilliseconds;
    EXPECT_GE(milliseconds, static_cast<int>((frames - 3) * kFixedStep * 1000.0f));
    EXPECT_LE(milliseconds, static_cast<int>(frames * kFixedStep * 1000.0f) + 1);
    EXPECT_EQ(Progress::instance->runRespawns, 1);

    Graphics::instance->captureFrames = true;
    engine->RunFrames(3);
    auto* summary = EntityManager::instance->FindByName("RunSummary")->GetComponent<RunSummary>();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->time.Text(), "RUN TIME " + FormatPlayTime(milliseconds));
    EXPECT_EQ(summary->respawns.Text(), "RESPAWNS 1");
    const FrameImage shown = Graphics::instance->lastFrame;
    // The two lines in the picture: the block under them changes when they are hidden.
    const Vector3 at = EntityManager::instance->FindByName("RunSummary")->FindTransform()->position;
    const Vector3 camera = EntityManager::instance->FindByName("CAMERA")->FindTransform()->position;
    const test::Pixel centre =
        test::PixelShowing(at, camera, Graphics::instance->width, Graphics::instance->height);
    const test::Pixel below = test::PixelShowing(at - Vector3(0.0f, 54.0f, 0.0f), camera,
                                                 Graphics::instance->width, Graphics::instance->height);
    summary->time.Hide();
    summary->respawns.Hide();
    engine->RunFrames(1);
    const FrameImage hidden = Graphics::instance->lastFrame;
    ASSERT_FALSE(shown.Empty());
    for (const test::Pixel& line : {centre, below}) {
        const int left = static_cast<int>(line.x) - 60;
        const int top = static_cast<int>(line.y) - 8;
        const auto with = MeanColour(shown, left, top, 120, 16);
        const auto without = MeanColour(hidden, left, top, 120, 16);
        EXPECT_GT(std::fabs(with[0] - without[0]) + std::fabs(with[1] - without[1]) +
                      std::fabs(with[2] - without[2]),
                  20.0f)
            << "text drawn at " << line.x << ", " << line.y;
    }

    ButtonComponent* mainMenu = Button("EndMainMenuButton");
    ASSERT_NE(mainMenu, nullptr);
    EXPECT_TRUE(mainMenu->visibility);
    EXPECT_TRUE(mainMenu->focused) << "focused from the start";
    Tap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    auto* pause = EntityManager::instance->FindByName("Pause")->GetComponent<PauseComponent>();
    ASSERT_TRUE(pause->active);
    EXPECT_FALSE(mainMenu->visibility) << "under the pause menu";
    Tap(SDLK_DOWN, SDL_SCANCODE_DOWN);
    ASSERT_EQ(pause->focus.focused->owner->name, "ResumeButton");
    Tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    engine->RunFrames(2);
    EXPECT_FALSE(pause->active);
    EXPECT_EQ(Level(), "Resources/Levels/EndScreen.xml") << "the resume's Enter stays the pause menu's";
    EXPECT_TRUE(mainMenu->visibility);
    EXPECT_TRUE(mainMenu->focused) << "focused again";
    Tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    engine->RunFrames(1);
    EXPECT_EQ(Level(), "Resources/Levels/MainMenu.xml");
    EXPECT_EQ(LevelManager::instance->levelNumber, 10);
}

// Mean absolute difference of two pictures of one size, 0..255.
double Difference(const FrameImage& a, const FrameImage& b) {
    if (a.width != b.width || a.height != b.height || a.Empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            sum += std::abs(static_cast<int>(a.rgba[i + c]) - static_cast<int>(b.rgba[i + c]));
        }
    }
    return sum / static_cast<double>(a.rgba.size() / 4 * 3);
}

// Every screen a player reaches looks different from the one before it, as drawn by the game.
// With BRISKA_MENU_SHOTS set to a folder, the pictures are written there (the README's are).
TEST_F(MenusSystemTest, EveryScreenLooksDifferentFromTheOneBefore) {
    const char* folder = std::getenv("BRISKA_MENU_SHOTS");
    FrameImage previous;
    auto shot = [&](const std::string& name) {
        // Away from every button, so that no hover frame shows.
        MoveTo({5, 5});
        engine->RunFrames(1);
        // Only this frame is read back: reading every frame would slow the walk down.
        Graphics::instance->captureFrames = true;
        engine->RunFrames(1);
        Graphics::instance->captureFrames = false;
        const FrameImage& frame = Graphics::instance->lastFrame;
        ASSERT_FALSE(frame.Empty()) << name;
        if (!previous.Empty()) {
            EXPECT_GT(Difference(previous, frame), 2.0) << name << " looks like the screen before it";
        }
        previous = frame;
        if (folder) {
            SavePng(frame, std::string(folder) + "/" + name + ".png");
        }
    };
    shot("main-menu");
    Click("UI_CreditButton");
    // The credits take three seconds to fade in fully; a second shows them for the check.
    engine->RunFrames(folder ? 180 : 60);
    shot("credits");
    Click("UI_CreditBack");
    Click("UI_ExitButton");
    shot("quit");
    Click("UI_ConfirmNo");
    Click("UI_LevelSelButton");
    engine->RunFrames(45);
    shot("level-select");
    Click("UI_DownButton");
    engine->RunFrames(50);
    shot("level-select-card-2");
    Click("UI_BackButton");
    engine->RunFrames(1);
    LevelManager::instance->RequestLevel(5);
    engine->RunFrames(3);
    Tap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    shot("pause");
    Click("HowToPlayButton");
    shot("how-to-play");
    Click("BackButton");
    Click("QuitButton");
    shot("pause-quit");
    Click("NoButton");
    Tap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    MessagePause lost(false, true);
    BroadcastMessage(lost);
    shot("lose");
}

} // namespace
