// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuWorld.h"

#include "engine/Message.h"
#include "entities/Transform.h"
#include "graphics/Sprite.h"
#include "menus/MainMenu.h"
#include "physics/AABB.h"

#include <gtest/gtest.h>

#include <cmath>

using test::MenuWorld;

namespace {

// Opens the title screen and plays it with mouse presses and fixed steps, checking which buttons
// show, how the board slides in, which level is asked for and when the main loop ends.
// ButtonsShown turns the screen into a list of flags in the order of kAllButtons, which the tests
// compare with one of three expected states. Many tests first run 45 frames, since the opening
// slide needs 43.
const char* const kMainButtons[] = {"UI_StartButton", "UI_LevelSelButton", "UI_CreditButton",
                                    "UI_ExitButton"};
// The order is that of the handler keys, starting at 1, and the state lists below match it by
// position; a name added or moved here needs the same change in all three.
const char* const kAllButtons[] = {"UI_StartButton", "UI_LevelSelButton", "UI_CreditButton",
                                   "UI_ExitButton",  "UI_ConfirmYes",     "UI_ConfirmNo",
                                   "UI_CreditBack",  "UI_OptionsButton"};

// The real title screen, opened as the level manager opens it.
struct MainMenuWorld : MenuWorld {
    MainMenuWorld() : MenuWorld(true) {
        Load("Resources/Levels/MainMenu.xml");
        menu = Component<MainMenu>("MainMenu");
    }
    // Looks for a button first and falls back to a plain sprite, so it serves both kinds of
    // entity; the name must have one or the other. For a button it also checks that the component
    // and its sprite agree.
    bool Shown(const std::string& name) const {
        if (ButtonComponent* b = Button(name)) {
            // EXPECT is used because a failing ASSERT returns without a value, which a function
            // returning bool cannot do.
            EXPECT_EQ(b->sprite->visible, b->visibility) << name;
            return b->visibility;
        }
        return Component<Sprite>(name)->visible;
    }
    // Which of the seven buttons show, in key order.
    std::vector<bool> ButtonsShown() const {
        std::vector<bool> shown;
        for (const char* name : kAllButtons) {
            shown.push_back(Shown(name));
        }
        return shown;
    }
    Transform* TransformOf(const std::string& name) const { return Find(name)->FindTransform(); }
    MainMenu* menu = nullptr;
};

// Read by position in kAllButtons: Start, level select, credits, exit and options show, while Yes,
// No and the credits' back button are hidden.
const std::vector<bool> kMainState = {true, true, true, true, false, false, false, true};
const std::vector<bool> kQuitState = {false, false, false, false, true, true, false, false};
const std::vector<bool> kCreditsState = {false, false, false, false, false, false, true, false};

TEST(MainMenuTest, OpensWithTheBoardAndGradientShownAndTheRestHidden) {
    MainMenuWorld world;
    ASSERT_NE(world.menu, nullptr);
    EXPECT_EQ(world.menu->type, CT_MAIN_MENU);
    EXPECT_EQ(world.menu->buttons.size(), 8u);
    for (const char* name : {"UI_mainMenuBg", "UI_ButtonsBoard", "UI_blackGradMenu"}) {
        EXPECT_TRUE(world.Shown(name)) << name;
    }
    for (const char* name : {"UI_QuitGameUI", "UI_QuiteGameText", "UI_CreditScreen", "UI_blackFadeIn"}) {
        EXPECT_FALSE(world.Shown(name)) << name;
    }
    EXPECT_EQ(world.ButtonsShown(), kMainState);
    for (const char* name : kAllButtons) {
        // No frame has run yet, so shown buttons are ghosts here as well; the exit test finds a
        // shown button no longer a ghost after its frames.
        EXPECT_TRUE(world.Button(name)->collider->ghost) << "the menu makes every button a ghost: " << name;
    }
}

// With the fixed step a 0.7 s slide moves on 42 updates; the 43rd runs the time out and moves
// nothing, and from then on the transforms are never written again.
TEST(MainMenuTest, TheBoardAndGradientSlideIn42StepsAndStop) {
    MainMenuWorld world;
    struct Slide {
        const char* entity;
        float distance;
    };
    const Slide slides[] = {{"UI_ButtonsBoard", 500.0f}, {"UI_blackGradMenu", 350.0f}};
    float start[2];
    for (int i = 0; i < 2; ++i) {
        start[i] = world.TransformOf(slides[i].entity)->position.x;
    }
    for (int frame = 1; frame <= 42; ++frame) {
        world.Frames();
        // Each frame takes about 11.9 units off the board's x (500 / 0.7 times the step) and about
        // 8.33 off the gradient's, so after 10 frames the board's x is down by 119.
        for (int i = 0; i < 2; ++i) {
            const float expected =
                start[i] - slides[i].distance / 0.7f * kFixedStep * static_cast<float>(frame);
            ASSERT_NEAR(world.TransformOf(slides[i].entity)->position.x, expected, 0.01f)
                << slides[i].entity << " frame " << frame;
        }
    }
    // 42 steps of 11.9 make 499.8: the last 0.2 of the 500 is not covered, and the 43rd step must
    // not make it up.
    EXPECT_NEAR(world.TransformOf("UI_ButtonsBoard")->position.x, start[0] - 499.8f, 0.05f);
    const float y = world.TransformOf("UI_ButtonsBoard")->position.y;
    world.Frames();
    EXPECT_NEAR(world.TransformOf("UI_ButtonsBoard")->position.x, start[0] - 499.8f, 0.05f) << "43rd step";
    // Moved by someone else (the editor), the board stays put.
    world.TransformOf("UI_ButtonsBoard")->position.x = 123.0f;
    world.TransformOf("UI_blackGradMenu")->position.x = -77.0f;
    // A slide that kept writing its stored value would overwrite both positions in the first of
    // these frames.
    world.Frames(30);
    EXPECT_EQ(world.TransformOf("UI_ButtonsBoard")->position.x, 123.0f);
    EXPECT_EQ(world.TransformOf("UI_ButtonsBoard")->position.y, y);
    EXPECT_EQ(world.TransformOf("UI_blackGradMenu")->position.x, -77.0f);
}

TEST(MainMenuTest, OnlyTheMainMenusLevelMessageOpensItAgain) {
    MainMenuWorld world;
    world.Frames(60);
    ASSERT_TRUE(world.menu->boardSlide.done);
    world.TransformOf("UI_ButtonsBoard")->position.x = 900.0f;
    for (int level : {5, 11, 1}) {
        LevelMessage other(level);
        world.menu->SendMessage(other);
        world.Frames();
        EXPECT_EQ(world.TransformOf("UI_ButtonsBoard")->position.x, 900.0f) << level;
    }
    LevelMessage again(10);
    world.menu->SendMessage(again);
    world.Frames();
    // One step from where the board now stands: 900 - 11.9 is about 888.1. The reopened slide
    // starts from the current position and not from the place in the level file.
    EXPECT_NEAR(world.TransformOf("UI_ButtonsBoard")->position.x, 900.0f - 500.0f / 0.7f * kFixedStep, 0.01f);
}

TEST(MainMenuTest, StartAndLevelSelectAskForTheirLevelAndClearTheEditorSelection) {
    struct Case {
        const char* button;
        int level;
    };
    for (const Case& c : {Case{"UI_StartButton", 5}, Case{"UI_LevelSelButton", 11}}) {
        SCOPED_TRACE(c.button);
        MainMenuWorld world;
        int cleared = 0;
        LevelManager::clearEditorSelection = [&cleared] { ++cleared; };
        world.Frames(45);
        world.MouseOn(c.button, true);
        world.Frames();
        LevelManager::clearEditorSelection = nullptr;
        EXPECT_EQ(world.levels->levelNumber, c.level);
        EXPECT_TRUE(world.levels->changeRequest);
        EXPECT_EQ(cleared, 1);
        EXPECT_FALSE(world.Button(c.button)->clicked) << "the handler clears its button";
    }
}

TEST(MainMenuTest, CreditsThenBackWithinASecondRestoresTheMainButtonsAtOnce) {
    MainMenuWorld world;
    world.Frames(45);
    world.MouseOn("UI_CreditButton", true);
    world.Frames();
    world.Mouse(0, 0, false);
    EXPECT_EQ(world.ButtonsShown(), kCreditsState);
    EXPECT_TRUE(world.Shown("UI_blackFadeIn"));
    EXPECT_TRUE(world.Shown("UI_CreditScreen"));
    // With the frame of the click this makes 30 updates, about 0.5 s. The black layer gains 1 per
    // second and the credits 1/3 per second; the tolerance of 0.02 is a little over one step of
    // the faster fade.
    world.Frames(29);
    // Half a second in: the black layer is half way, the credits a sixth of the way.
    EXPECT_NEAR(world.Component<Sprite>("UI_blackFadeIn")->color[3], 0.5f, 0.02f);
    EXPECT_NEAR(world.Component<Sprite>("UI_CreditScreen")->color[3], 1.0f / 6.0f, 0.02f);

    world.MouseOn("UI_CreditBack", true);
    world.Frames();
    world.Mouse(0, 0, false);
    // Both fades are cut off here: the layers hide in the frame of the click, without running to
    // the end.
    EXPECT_FALSE(world.Shown("UI_blackFadeIn"));
    EXPECT_FALSE(world.Shown("UI_CreditScreen"));
    EXPECT_EQ(world.ButtonsShown(), kMainState);
    EXPECT_FALSE(world.Button("UI_CreditBack")->clicked);
}

TEST(MainMenuTest, ExitThenNoReturnsAndExitAgainAsksAgain) {
    MainMenuWorld world;
    world.Frames(45);
    // The second round starts from what No left behind, so a flag or a layer it failed to restore
    // would show up here.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        world.MouseOn("UI_ExitButton", true);
        world.Frames();
        world.Mouse(0, 0, false);
        world.Frames();
        EXPECT_EQ(world.ButtonsShown(), kQuitState);
        EXPECT_TRUE(world.Shown("UI_QuitGameUI"));
        EXPECT_TRUE(world.Shown("UI_QuiteGameText"));
        // Shown buttons stop being ghosts, hidden ones become ghosts.
        EXPECT_FALSE(world.Button("UI_ConfirmYes")->collider->ghost);
        EXPECT_TRUE(world.Button("UI_StartButton")->collider->ghost);
        world.MouseOn("UI_ConfirmNo", true);
        world.Frames();
        world.Mouse(0, 0, false);
        world.Frames();
        EXPECT_EQ(world.ButtonsShown(), kMainState);
        EXPECT_FALSE(world.Shown("UI_QuitGameUI"));
        EXPECT_FALSE(world.Shown("UI_QuiteGameText"));
        EXPECT_TRUE(world.engine->running);
    }
}

// Held for a few frames, a click never lands on a button its own handler shows.
TEST(MainMenuTest, AHeldClickDoesNotFallThroughToTheButtonsItShows) {
    struct Case {
        const char* button;
        std::vector<bool> shown;
    };
    for (const Case& c : {Case{"UI_ExitButton", kQuitState}, Case{"UI_CreditButton", kCreditsState}}) {
        MainMenuWorld world;
        world.Frames(45);
        world.MouseOn(c.button, true);
        world.Frames(10);
        // If the held press reached the new buttons, No or the credits' back button would bring
        // the main state back, and Yes would stop the engine.
        EXPECT_EQ(world.ButtonsShown(), c.shown) << c.button;
        EXPECT_TRUE(world.engine->running);
    }
}

TEST(MainMenuTest, YesEndsTheMainLoop) {
    MainMenuWorld world;
    world.Frames(45);
    world.MouseOn("UI_ExitButton", true);
    world.Frames();
    world.Mouse(0, 0, false);
    world.Frames();
    // Throws away what was sent so far, so the count below covers only the press on Yes.
    world.TakeMessages();
    world.MouseOn("UI_ConfirmYes", true);
    world.Frames();
    EXPECT_FALSE(world.engine->running);
    const std::vector<int> messages = world.TakeMessages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), MSG_QUIT), 1);
    EXPECT_TRUE(world.Button("UI_ConfirmYes")->clicked);
}

// Handlers run in key order, and each flag is read when the walk reaches it.
TEST(MainMenuTest, ButtonsClickedInOneFrameActInKeyOrder) {
    struct Case {
        // Each pair is written in reverse key order, so the order in which the flags are raised is
        // not the order in which the handlers act.
        std::vector<const char*> clicked;
        std::vector<bool> shown;
        int level;
    };
    const Case cases[] = {
        // Credits (3) hides Exit (4) and clears its flag: Exit never runs.
        {{"UI_ExitButton", "UI_CreditButton"}, kCreditsState, 0},
        // Start (1) asks for its level and leaves the others alone: Exit runs after it.
        {{"UI_ExitButton", "UI_StartButton"}, kQuitState, 5},
        // Exit (4) clears every flag: No (6) does not reset.
        {{"UI_ConfirmNo", "UI_ExitButton"}, kQuitState, 0},
    };
    for (const Case& c : cases) {
        MainMenuWorld world;
        world.Frames(45);
        for (const char* name : c.clicked) {
            world.Button(name)->clicked = true;
        }
        // Calls the menu alone instead of running a frame, so all flags are already up when its
        // single walk over the buttons begins.
        world.menu->Update(kFixedStep);
        EXPECT_EQ(world.ButtonsShown(), c.shown) << c.clicked[0] << " + " << c.clicked[1];
        EXPECT_EQ(world.levels->levelNumber, c.level);
    }
}

TEST(MainMenuTest, MissingEntitiesAreNamedOnceAndTheRestWorks) {
    MenuWorld world;
    testing::internal::CaptureStderr();
    world.Add(
        "<Object Name=\"MainMenu\"><Component Name=\"TransformID\" ScaleX=\"1\" ScaleY=\"1\" ScaleZ=\"1\"/>"
        "<Component Name=\"MainMenuID\"/></Object>"
        "<Object Name=\"UI_StartButton\"><Component Name=\"TransformID\" ScaleX=\"240\" ScaleY=\"64\" "
        "ScaleZ=\"1\"/><Component Name=\"SpriteID\"/><Component Name=\"AABBColliderID\" width=\"120\" "
        "height=\"32\"/><Component Name=\"ButtonID\" visibility=\"1\"/></Object>");
    auto* menu = world.Component<MainMenu>("MainMenu");
    // A second opening gives the missing entities another chance to be reported; their lines must
    // still appear only once.
    LevelMessage again(10);
    menu->SendMessage(again);
    world.Frames(50);
    const std::string err = testing::internal::GetCapturedStderr();
    for (const char* name : {"UI_mainMenuBg", "UI_QuitGameUI", "UI_ButtonsBoard", "UI_blackFadeIn"}) {
        const std::string line =
            std::string("Menus: no entity \"") + name + "\" with a sprite in this level\n";
        // First and last match are the same when the line occurs once, but also when it does not
        // occur; the next check rules that out.
        EXPECT_EQ(err.find(line), err.rfind(line)) << name << " named twice:\n" << err;
        EXPECT_NE(err.find(line), std::string::npos) << err;
    }
    EXPECT_NE(err.find("Menus: no entity \"UI_ExitButton\" with a button in this level\n"),
              std::string::npos);
    EXPECT_EQ(err.find("UI_StartButton"), std::string::npos);
    EXPECT_EQ(menu->buttons.size(), 1u);
    menu->Credits();
    menu->CreditsBack();
    menu->Exit();
    // Last, because both Credits and Exit hide the Start button that the press below needs.
    menu->Reset();
    // The menu's entity comes first here: it sees the click on the frame after the press.
    world.MouseOnWorld(0, 0, true);
    world.Frames(2);
    EXPECT_EQ(world.levels->levelNumber, 5);
}

TEST(MainMenuTest, AcloneCarriesTheBoardSlideOnItsOwnValue) {
    MainMenuWorld world;
    // Ten of the 42 moving steps, so the slide is copied while time is left and done is still
    // false.
    world.Frames(10);
    auto copy = world.menu->Clone();
    auto* clone = static_cast<MainMenu*>(copy.get());
    EXPECT_EQ(clone->type, CT_MAIN_MENU);
    EXPECT_EQ(clone->boardValue, world.menu->boardValue);
    EXPECT_EQ(clone->boardSlide.rate, world.menu->boardSlide.rate);
    EXPECT_EQ(clone->boardSlide.timeLeft, world.menu->boardSlide.timeLeft);
    EXPECT_FALSE(clone->boardSlide.done);
    EXPECT_TRUE(clone->buttons.empty());
    const float before = world.menu->boardValue;
    // Steps the clone's slide alone. If the copied slide still worked on the original's
    // boardValue, the original would move here and the clone would stay put.
    clone->boardSlide.Step(kFixedStep);
    EXPECT_EQ(world.menu->boardValue, before);
    EXPECT_LT(clone->boardValue, before);
}

} // namespace
