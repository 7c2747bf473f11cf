// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuWorld.h"

#include "engine/Message.h"
#include "graphics/Sprite.h"
#include "menus/ButtonComponent.h"
#include "menus/MainMenu.h"
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using test::MenuWorld;

namespace {

constexpr uint16_t kDpadUp = 0x0001;
constexpr uint16_t kDpadDown = 0x0002;
constexpr uint16_t kA = 0x1000;

struct FocusWorld : MenuWorld {
    FocusWorld() : MenuWorld(true) {
        Load("Resources/Levels/MainMenu.xml");
        menu = Component<MainMenu>("MainMenu");
        Frames(45);
        TakeMessages();
    }
    // The name of the focused button, or "" when none is.
    std::string Focused() const {
        return menu->focus.focused ? menu->focus.focused->owner->name : std::string();
    }
    int FrameOf(const std::string& name) const { return Button(name)->sprite->animations[0].currentFrame; }
    long Clicks() {
        const std::vector<int> ids = TakeMessages();
        return std::count(ids.begin(), ids.end(), MSG_BUTTON);
    }
    MainMenu* menu = nullptr;
};

// The arrows walk the visible buttons top to bottom and wrap; nothing is focused at first.
TEST(MenuFocusTest, ArrowsMoveTheFocusThroughTheVisibleButtonsInReadingOrder) {
    struct Case {
        std::vector<int> keys;
        const char* focused;
    };
    const Case cases[] = {
        {{}, ""},
        {{VK_DOWN}, "UI_StartButton"},
        {{VK_RIGHT, VK_DOWN}, "UI_LevelSelButton"},
        {{VK_UP}, "UI_ExitButton"},
        {{VK_DOWN, VK_DOWN, VK_DOWN}, "UI_OptionsButton"},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, "UI_ExitButton"},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, "UI_StartButton"},
        {{VK_DOWN, VK_LEFT}, "UI_ExitButton"},
    };
    for (const Case& c : cases) {
        FocusWorld world;
        for (int key : c.keys) {
            world.Tap(key);
        }
        world.Frames();
        EXPECT_EQ(world.Focused(), c.focused) << c.keys.size() << " keys";
    }
}

TEST(MenuFocusTest, TheFocusedButtonShowsItsHoverFrame) {
    FocusWorld world;
    // The buttons come before the menu in the level: they show the new focus on the next frame.
    world.Tap(VK_DOWN);
    world.Tap(VK_DOWN);
    world.Frames(2);
    EXPECT_EQ(world.FrameOf("UI_LevelSelButton"), 1);
    EXPECT_EQ(world.FrameOf("UI_StartButton"), 0);
    world.Tap(VK_UP);
    world.Frames(2);
    EXPECT_EQ(world.FrameOf("UI_LevelSelButton"), 0);
    EXPECT_EQ(world.FrameOf("UI_StartButton"), 1);
}

// Enter on the focused button is a mouse press on it: the same handler, message and sound, once
// per press however long the key repeats.
TEST(MenuFocusTest, EnterClicksTheFocusedButtonOncePerPress) {
    FocusWorld world;
    world.Tap(VK_DOWN);
    world.Tap(VK_DOWN);
    world.Tap(VK_DOWN);
    world.Tap(VK_DOWN);
    world.Frames();
    world.Key(VK_RETURN, true);
    world.Frames();
    EXPECT_GT(world.Peak(), 0.1f);
    EXPECT_EQ(world.Clicks(), 1);
    EXPECT_TRUE(world.Component<Sprite>("UI_CreditScreen")->visible) << "Credits ran";
    // Key repeats while held: nothing more.
    for (int i = 0; i < 10; ++i) {
        world.Key(VK_RETURN, true);
        world.Frames();
    }
    EXPECT_EQ(world.Clicks(), 0);
    world.Key(VK_RETURN, false);
    world.Frames();
    // Credits hid the focused button: the focus moves to what the screen shows now.
    EXPECT_EQ(world.Focused(), "");
    world.Tap(VK_DOWN);
    world.Frames();
    EXPECT_EQ(world.Focused(), "UI_CreditBack");
    world.Tap(VK_RETURN);
    world.Frames();
    EXPECT_EQ(world.Clicks(), 1);
    EXPECT_FALSE(world.Component<Sprite>("UI_CreditScreen")->visible);
    EXPECT_TRUE(world.Button("UI_StartButton")->visibility);
}

TEST(MenuFocusTest, ANanPositionSortsLastAndNothingBreaks) {
    FocusWorld world;
    world.Find("UI_LevelSelButton")->FindTransform()->position.y = std::numeric_limits<float>::quiet_NaN();
    world.Frames();
    world.Tap(VK_UP);
    world.Frames();
    EXPECT_EQ(world.Focused(), "UI_LevelSelButton");
    world.Tap(VK_DOWN);
    world.Frames();
    EXPECT_EQ(world.Focused(), "UI_StartButton");
}

TEST(MenuFocusTest, EnterWithoutAFocusDoesNothing) {
    FocusWorld world;
    world.Tap(VK_RETURN);
    world.Frames(2);
    EXPECT_EQ(world.Clicks(), 0);
    EXPECT_EQ(world.levels->levelNumber, 0);
}

TEST(MenuFocusTest, ExitThenYesByKeyboardEndsTheLoop) {
    FocusWorld world;
    world.Tap(VK_UP);
    world.Tap(VK_RETURN);
    world.Frames();
    EXPECT_TRUE(world.Button("UI_ConfirmYes")->visibility);
    // Yes and No sit side by side: Right from nothing takes the left one.
    world.Tap(VK_RIGHT);
    world.Frames();
    EXPECT_EQ(world.Focused(), "UI_ConfirmYes");
    world.Tap(VK_RIGHT);
    world.Frames();
    EXPECT_EQ(world.Focused(), "UI_ConfirmNo");
    world.Tap(VK_LEFT);
    world.Tap(VK_RETURN);
    world.Frames();
    EXPECT_FALSE(world.engine->running);
}

TEST(MenuFocusTest, TheControllerMovesAndClicksAndAHeldButtonWaitsForItsRelease) {
    MenuWorld world(true);
    // A held while the screen opens: it must not click anything here.
    world.pad->state.buttons = kA;
    world.Load("Resources/Levels/MainMenu.xml");
    auto* menu = world.Component<MainMenu>("MainMenu");
    world.Frames(45);
    world.pad->state.buttons = kA | kDpadDown;
    world.Frames();
    ASSERT_NE(menu->focus.focused, nullptr);
    EXPECT_EQ(menu->focus.focused->owner->name, "UI_StartButton");
    world.pad->state.buttons = 0;
    world.Frames();
    world.pad->state.buttons = kDpadUp;
    world.Frames();
    EXPECT_EQ(menu->focus.focused->owner->name, "UI_ExitButton");
    std::vector<int> ids = world.TakeMessages();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), MSG_BUTTON), 0);
    world.pad->state.buttons = kA;
    world.Frames(20);
    ids = world.TakeMessages();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), MSG_BUTTON), 1);
    EXPECT_TRUE(world.Button("UI_ConfirmYes")->visibility);
}

// The left stick moves the focus like the d-pad once it is pushed past its dead zone: a stick a
// quarter of the way down does nothing, half-way down is a d-pad press, and it must come back
// inside the dead zone before it moves the focus again.
TEST(MenuFocusTest, TheLeftStickMovesTheFocusPastItsDeadZone) {
    FocusWorld world;
    world.pad->state = {};
    world.Frames();
    const int16_t quarter = 32767 / 4;
    const int16_t half = 32767 / 2;
    struct Step {
        int16_t x;
        int16_t y;
        const char* focused;
    };
    const Step steps[] = {
        {0, static_cast<int16_t>(-quarter), ""},                   // inside the dead zone: nothing
        {0, static_cast<int16_t>(-half), "UI_StartButton"},        // half down: down
        {0, static_cast<int16_t>(-half - 1000), "UI_StartButton"}, // still held: no repeat
        {0, static_cast<int16_t>(-quarter), "UI_StartButton"},     // back inside: let go
        {0, static_cast<int16_t>(-half), "UI_LevelSelButton"},
        {0, 0, "UI_LevelSelButton"},
        {static_cast<int16_t>(-half), 0, "UI_StartButton"}, // half left: previous
        {0, 0, "UI_StartButton"},
        {static_cast<int16_t>(quarter), 0, "UI_StartButton"},
        {static_cast<int16_t>(half), 0, "UI_LevelSelButton"}, // half right: next
        {0, 0, "UI_LevelSelButton"},
        {0, static_cast<int16_t>(half), "UI_StartButton"}, // half up: previous
    };
    for (const Step& step : steps) {
        world.pad->state.thumbLX = step.x;
        world.pad->state.thumbLY = step.y;
        world.Frames();
        EXPECT_EQ(world.Focused(), step.focused) << step.x << ", " << step.y;
    }
}

// B presses the screen's way back: "No" while the menu asks, "Back" on the credits.
TEST(MenuFocusTest, TheControllersBGoesBack) {
    constexpr uint16_t kB = 0x2000;
    FocusWorld world;
    world.pad->state = {};
    world.Frames();
    // Nothing to go back to on the board itself.
    world.pad->state.buttons = kB;
    world.Frames();
    world.pad->state.buttons = 0;
    world.Frames();
    EXPECT_EQ(world.Clicks(), 0);
    world.menu->Exit();
    world.Frames();
    ASSERT_TRUE(world.Button("UI_ConfirmNo")->visibility);
    world.pad->state.buttons = kB;
    world.Frames(2);
    world.pad->state.buttons = 0;
    world.Frames(2);
    EXPECT_EQ(world.Clicks(), 1);
    EXPECT_FALSE(world.Button("UI_ConfirmNo")->visibility);
    EXPECT_TRUE(world.Button("UI_StartButton")->visibility);
    EXPECT_TRUE(world.engine->running);
    world.menu->Credits();
    world.Frames();
    world.pad->state.buttons = kB;
    world.Frames(2);
    world.pad->state.buttons = 0;
    world.Frames(2);
    EXPECT_EQ(world.Clicks(), 1);
    EXPECT_FALSE(world.Component<Sprite>("UI_CreditScreen")->visible);
    EXPECT_TRUE(world.Button("UI_StartButton")->visibility);
}

TEST(MenuFocusTest, TheMouseStillWorksAndSpaceAndEscapeDoNothingHere) {
    FocusWorld world;
    world.Tap(VK_SPACE);
    world.Tap(VK_ESCAPE);
    world.Frames();
    EXPECT_EQ(world.Focused(), "");
    EXPECT_EQ(world.Clicks(), 0);
    world.Tap(VK_DOWN);
    world.Frames();
    world.MouseOn("UI_LevelSelButton", true);
    world.Frames();
    EXPECT_EQ(world.levels->levelNumber, 11);
    EXPECT_EQ(world.FrameOf("UI_StartButton"), 1) << "the focus keeps its look beside the mouse";
}

} // namespace

// The end screen's "Main menu" is focused from the start: A takes it, as a click does; an A held
// while the screen opens waits for its release, and the A that presses Resume on the pause menu
// over the screen is the menu's alone.
TEST(MenuFocusTest, TheEndScreensMainMenuButtonIsTakenByAButNotThroughItsPauseMenu) {
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "clicked" : "A");
        MenuWorld world;
        world.pad->state.buttons = kA;
        world.Load("Resources/Levels/EndScreen.xml");
        world.Frames(3);
        EXPECT_TRUE(world.Button("EndMainMenuButton")->focused);
        EXPECT_FALSE(world.levels->changeRequest) << "the A held from before does nothing";
        world.pad->state.buttons = 0;
        world.Frames();

        MessagePause pause(true, false);
        world.Broadcast(pause);
        world.Frames();
        EXPECT_FALSE(world.Button("EndMainMenuButton")->visibility) << "hidden under the pause menu";
        world.pad->state.buttons = kDpadDown;
        world.Frames();
        world.pad->state.buttons = kA;
        world.Frames(2);
        EXPECT_FALSE(world.Button("ResumeButton")->visibility) << "resumed";
        EXPECT_FALSE(world.levels->changeRequest) << "the resume's A stays the pause menu's";
        world.pad->state.buttons = 0;
        world.Frames();
        EXPECT_TRUE(world.Button("EndMainMenuButton")->visibility);
        EXPECT_TRUE(world.Button("EndMainMenuButton")->focused) << "focused again";

        if (click) {
            world.MouseOn("EndMainMenuButton", true);
            world.Frames();
            world.MouseOn("EndMainMenuButton", false);
        } else {
            world.pad->state.buttons = kA;
        }
        world.Frames();
        EXPECT_TRUE(world.levels->changeRequest);
        EXPECT_EQ(world.levels->levelNumber, 10);
    }
}
