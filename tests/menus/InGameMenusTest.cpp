// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuWorld.h"

#include "engine/Message.h"
#include "entities/Transform.h"
#include "graphics/Sprite.h"
#include "menus/LoseComponent.h"
#include "menus/OptionsMenu.h"
#include "menus/PauseComponent.h"
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using test::MenuWorld;

namespace {

const char* const kSnippet = "Resources/Archetype/InGameMenus.xml";

// The in-game menus as the playable levels carry them, under a camera that has scrolled away
// from the origin.
struct InGameWorld : MenuWorld {
    InGameWorld() : MenuWorld(true) {
        Load(kSnippet);
        Add("<Object Name=\"CAMERA\"><Component Name=\"TransformID\" PosX=\"2400\" PosY=\"-150\" PosZ=\"0\" "
            "ScaleX=\"1\" ScaleY=\"1\" ScaleZ=\"1\"/></Object>");
        pause = Component<PauseComponent>("InGameMenus");
        lose = Component<LoseComponent>("InGameMenus");
        TakeMessages();
    }
    void Pause(bool paused, bool lost = false) {
        MessagePause message(paused, lost);
        Broadcast(message);
    }
    bool Shown(const std::string& name) const {
        if (ButtonComponent* b = Button(name)) {
            EXPECT_EQ(b->sprite->visible, b->visibility) << name;
            EXPECT_EQ(b->collider->ghost, !b->visibility) << name;
            return b->visibility;
        }
        return Component<Sprite>(name)->visible;
    }
    std::vector<bool> PauseButtonsShown() const {
        std::vector<bool> shown;
        for (const char* name :
             {"ResumeButton", "QuitButton", "HowToPlayButton", "YesButton", "NoButton", "BackButton"}) {
            shown.push_back(Shown(name));
        }
        return shown;
    }
    std::vector<bool> LoseButtonsShown() const {
        std::vector<bool> shown;
        for (const char* name : {"RetryButton", "LoseQuitButton", "QuitYesButton", "QuitNoButton"}) {
            shown.push_back(Shown(name));
        }
        return shown;
    }
    // A mouse press on the button, then a frame with the mouse let go away from every button:
    // the menu's entity comes before its buttons, so it sees the click on the next frame.
    void Press(const std::string& name) {
        MouseOn(name, true);
        Frames();
        Mouse(0, 0, false);
        Frames();
    }
    long Pauses() {
        const std::vector<int> ids = TakeMessages();
        return std::count(ids.begin(), ids.end(), MSG_PAUSE);
    }
    PauseComponent* pause = nullptr;
    LoseComponent* lose = nullptr;
};

const std::vector<bool> kPauseOpen = {true, true, true, false, false, false};
const std::vector<bool> kPauseConfirm = {false, false, false, true, true, false};
// How to play covers the pause buttons: only Back is shown, and so only Back can be used.
const std::vector<bool> kPauseHowToPlay = {false, false, false, false, false, true};
const std::vector<bool> kNone6 = {false, false, false, false, false, false};

// Each playable level ends with the in-game menus exactly as the snippet holds them, so the level
// designer can move the block from one to the other and the tests of the snippet hold for all.
TEST(InGameMenusTest, EveryPlayableLevelEndsWithTheMenuBlock) {
    const std::string block = test::ReadFile(kSnippet);
    ASSERT_NE(block.find("<Object Name=\"InGameMenus\""), std::string::npos);
    for (const char* level : {"TOLVEN - City.xml", "TOLVEN - Carnival.xml", "TOLVEN-Gold.xml"}) {
        const std::string text = test::ReadFile(std::string("Resources/Levels/") + level);
        ASSERT_GE(text.size(), block.size()) << level;
        EXPECT_EQ(text.substr(text.size() - block.size()), block) << level;
    }
}

TEST(InGameMenusTest, PauseStartsClosedWithGhostButtons) {
    InGameWorld world;
    ASSERT_NE(world.pause, nullptr);
    ASSERT_NE(world.lose, nullptr);
    EXPECT_EQ(world.pause->state, 0);
    EXPECT_FALSE(world.pause->active);
    EXPECT_EQ(world.PauseButtonsShown(), kNone6);
    for (const char* name :
         {"PauseMenu", "howToPlayScreen", "quitGame", "rectangleUI", "LoseScreen", "ConfirmationScreen"}) {
        EXPECT_FALSE(world.Shown(name)) << name;
    }
    // While closed, the buttons are made ghosts again every frame.
    world.Button("QuitButton")->collider->ghost = false;
    world.Frames();
    EXPECT_TRUE(world.Button("QuitButton")->collider->ghost);
}

// Escape released twice, or the focus lost and found: the menu opens, then closes and clears the
// input's paused flag; each message prints the shared counter.
TEST(InGameMenusTest, APauseOpensTheMenuOverTheCameraAndAnUnpauseClosesIt) {
    InGameWorld world;
    const int before = PauseComponent::messageCount;
    testing::internal::CaptureStdout();
    world.input->paused = true;
    world.Pause(true);
    world.Frames();
    EXPECT_TRUE(world.pause->active);
    EXPECT_TRUE(world.Shown("PauseMenu"));
    EXPECT_EQ(world.PauseButtonsShown(), kPauseOpen);
    // Laid out around the camera, which has scrolled far from the origin.
    // (the block's own entity at the camera, the button where the block lays it out under it).
    const Vector3 resume = world.Button("ResumeButton")->Centre();
    const Vector3 laidOut = world.Button("ResumeButton")->owner->FindTransform()->position;
    ASSERT_GT(laidOut.y, 0.0f) << "the top button";
    EXPECT_NEAR(resume.x, 2400.0f + laidOut.x, 1e-3f);
    EXPECT_NEAR(resume.y, -150.0f + laidOut.y, 1e-3f);
    world.Pause(false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(world.pause->active);
    EXPECT_FALSE(world.input->paused);
    EXPECT_EQ(world.PauseButtonsShown(), kNone6);
    EXPECT_FALSE(world.Shown("PauseMenu"));
    const size_t first = out.find("Message receive:" + std::to_string(before) + "\n");
    const size_t second = out.find("Message receive:" + std::to_string(before + 1) + "\n");
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_NE(second, std::string::npos) << out;
    EXPECT_LT(first, second);
    EXPECT_EQ(PauseComponent::messageCount, before + 2);
}

TEST(InGameMenusTest, AnUnpauseBeforeAnyPauseChangesNothing) {
    InGameWorld world;
    world.input->paused = true;
    world.Pause(false);
    EXPECT_EQ(world.Pauses(), 1) << "no second unpause is sent";
    EXPECT_FALSE(world.pause->opened);
    EXPECT_TRUE(world.input->paused) << "closing was not run";
}

TEST(InGameMenusTest, UnpausingDuringHowToPlaySendsOneMoreUnpauseAndCloses) {
    InGameWorld world;
    world.Pause(true);
    world.Frames();
    world.Press("HowToPlayButton");
    EXPECT_EQ(world.pause->state, 2);
    EXPECT_TRUE(world.Shown("howToPlayScreen"));
    EXPECT_EQ(world.PauseButtonsShown(), kPauseHowToPlay);
    world.Pauses();
    world.Pause(false);
    EXPECT_EQ(world.Pauses(), 2);
    EXPECT_EQ(world.pause->state, 0);
    EXPECT_FALSE(world.pause->active);
    EXPECT_FALSE(world.Shown("howToPlayScreen"));
    EXPECT_EQ(world.PauseButtonsShown(), kNone6);
}

TEST(InGameMenusTest, BackFromHowToPlayAndResume) {
    InGameWorld world;
    world.Pause(true);
    world.Frames();
    world.Press("HowToPlayButton");
    world.Press("BackButton");
    EXPECT_EQ(world.pause->state, 5);
    EXPECT_FALSE(world.Shown("howToPlayScreen"));
    EXPECT_EQ(world.PauseButtonsShown(), kPauseOpen);
    world.Pauses();
    world.input->paused = true;
    world.Press("ResumeButton");
    EXPECT_EQ(world.Pauses(), 1) << "Resume sends one unpause";
    EXPECT_FALSE(world.pause->active);
    EXPECT_FALSE(world.input->paused);
    EXPECT_EQ(world.pause->state, 0);
}

TEST(InGameMenusTest, QuitAsksAndYesReturnsToTheMainMenu) {
    InGameWorld world;
    world.Pause(true);
    world.Frames();
    world.Press("QuitButton");
    EXPECT_TRUE(world.pause->confirming);
    EXPECT_EQ(world.PauseButtonsShown(), kPauseConfirm);
    EXPECT_TRUE(world.Shown("rectangleUI"));
    EXPECT_TRUE(world.Shown("quitGame"));
    EXPECT_FALSE(world.Shown("PauseMenu"));
    world.Press("NoButton");
    EXPECT_FALSE(world.pause->confirming);
    EXPECT_EQ(world.PauseButtonsShown(), kPauseOpen);
    EXPECT_FALSE(world.Shown("rectangleUI"));

    world.Press("QuitButton");
    world.Pauses();
    int cleared = 0;
    LevelManager::clearEditorSelection = [&cleared] { ++cleared; };
    world.Press("YesButton");
    LevelManager::clearEditorSelection = nullptr;
    EXPECT_EQ(world.levels->levelNumber, 10);
    EXPECT_TRUE(world.levels->changeRequest);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(world.Pauses(), 1);
    EXPECT_EQ(world.pause->state, 3);
    EXPECT_FALSE(world.pause->active);
    EXPECT_EQ(world.PauseButtonsShown(), kNone6);
}

// A player holds the mouse for a few frames: the buttons a click shows must not lie under the
// pointer, or the held press would click them at once.
TEST(InGameMenusTest, AHeldClickDoesNotFallThroughToTheButtonsItShows) {
    InGameWorld world;
    world.Pause(true);
    world.Frames();
    world.MouseOn("QuitButton", true);
    world.Frames(10);
    EXPECT_TRUE(world.pause->confirming);
    EXPECT_EQ(world.PauseButtonsShown(), kPauseConfirm);
    world.Mouse(0, 0, false);
    world.Frames();
    world.MouseOn("NoButton", true);
    world.Frames(10);
    EXPECT_EQ(world.PauseButtonsShown(), kPauseOpen);
    world.MouseOn("HowToPlayButton", true);
    world.Frames(10);
    EXPECT_EQ(world.PauseButtonsShown(), kPauseHowToPlay);
    world.Mouse(0, 0, false);
    world.Frames();

    world.Pause(false, true);
    world.Frames();
    world.MouseOn("LoseQuitButton", true);
    world.Frames(10);
    EXPECT_TRUE(world.lose->confirming);
    world.Mouse(0, 0, false);
    world.Frames();
    testing::internal::CaptureStdout();
    world.MouseOn("QuitNoButton", true);
    world.Frames(10);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(world.lose->confirming);
    EXPECT_EQ(world.LoseButtonsShown(), (std::vector<bool>{true, true, false, false}));
}

// The arrows and Enter of the running game must not act on the menu when it opens later.
TEST(InGameMenusTest, KeysPressedWhileTheMenuIsClosedDoNotCarryOver) {
    InGameWorld world;
    for (int i = 0; i < 3; ++i) {
        world.Tap(VK_RIGHT);
        world.Tap(VK_RETURN);
        world.Frames();
    }
    world.Pause(true);
    world.Frames(3);
    EXPECT_EQ(world.pause->focus.focused, nullptr);
    EXPECT_EQ(world.PauseButtonsShown(), kPauseOpen);
    // Used now, the keys work: Down focuses Resume, Enter resumes.
    world.Tap(VK_DOWN);
    world.Tap(VK_RETURN);
    world.Frames(2);
    EXPECT_FALSE(world.pause->active);
}

TEST(InGameMenusTest, YesAndNoWhileNotConfirmingAreIgnoredAndKeepTheirFlags) {
    InGameWorld world;
    world.Pause(true);
    world.Frames();
    for (const char* name : {"YesButton", "NoButton"}) {
        world.Button(name)->clicked = true;
    }
    world.Frames();
    EXPECT_TRUE(world.Button("YesButton")->clicked);
    EXPECT_TRUE(world.Button("NoButton")->clicked);
    EXPECT_TRUE(world.pause->active);
    EXPECT_EQ(world.levels->levelNumber, 0);
}

// Actions follow buttonID, not the entity's name: a Yes button carrying 0 resumes.
TEST(InGameMenusTest, AYesButtonWithIdZeroResumes) {
    InGameWorld world;
    world.Button("YesButton")->buttonID = 0;
    world.Pause(true);
    world.Frames();
    world.Press("QuitButton");
    world.Press("YesButton");
    EXPECT_FALSE(world.pause->active);
    EXPECT_EQ(world.pause->state, 0);
    EXPECT_EQ(world.levels->levelNumber, 0) << "no quit to the menu";
}

TEST(InGameMenusTest, TwoClickedPauseButtonsActInKeyOrder) {
    InGameWorld world;
    world.Pause(true);
    world.Frames();
    // Quit (key 1) hides How to play (key 2) and clears its flag before the walk reaches it.
    world.Button("HowToPlayButton")->clicked = true;
    world.Button("QuitButton")->clicked = true;
    world.pause->Update(kFixedStep);
    EXPECT_TRUE(world.pause->confirming);
    EXPECT_EQ(world.pause->state, 1);
    EXPECT_FALSE(world.Shown("howToPlayScreen"));
    EXPECT_FALSE(world.Button("HowToPlayButton")->clicked);
}

TEST(InGameMenusTest, PauseReadAndWritten) {
    PauseComponent prototype;
    auto made = prototype.Create();
    EXPECT_EQ(made->type, CT_PAUSE);
    EXPECT_EQ(static_cast<PauseComponent*>(made.get())->state, 2);
    InGameWorld world;
    world.Pause(true);
    auto copy = world.pause->Clone();
    auto* clone = static_cast<PauseComponent*>(copy.get());
    EXPECT_TRUE(clone->active);
    EXPECT_TRUE(clone->opened);
    EXPECT_EQ(clone->state, world.pause->state);
    EXPECT_TRUE(clone->buttons.empty());
}

TEST(InGameMenusTest, OnlyALostMessageShowsTheLoseScreen) {
    InGameWorld world;
    world.Pause(true);
    world.Frames();
    EXPECT_FALSE(world.Shown("LoseScreen"));
    EXPECT_LT(world.Peak(), 0.01f);
    world.Pause(false);
    world.Pause(false, true);
    world.Frames();
    EXPECT_TRUE(world.Shown("LoseScreen"));
    EXPECT_FALSE(world.Shown("ConfirmationScreen"));
    EXPECT_GT(world.Peak(), 0.1f) << "the lose sound";
    EXPECT_EQ(world.LoseButtonsShown(), (std::vector<bool>{true, true, false, false}));
    EXPECT_FALSE(world.pause->active) << "the pause menu ignores the lost flag";
    const Vector3 retry = world.Button("RetryButton")->Centre();
    EXPECT_NEAR(retry.x, 2400.0f - 140.0f, 1e-3f);
    EXPECT_NEAR(retry.y, -150.0f - 60.0f, 1e-3f);
}

TEST(InGameMenusTest, LoseQuitAsksNoReturnsAndYesEnds) {
    InGameWorld world;
    world.Pause(false, true);
    world.Frames();
    testing::internal::CaptureStdout();
    world.Press("LoseQuitButton");
    EXPECT_TRUE(world.lose->confirming);
    EXPECT_EQ(world.LoseButtonsShown(), (std::vector<bool>{false, false, true, true}));
    EXPECT_TRUE(world.Shown("ConfirmationScreen"));
    EXPECT_FALSE(world.Shown("LoseScreen"));
    world.Press("QuitNoButton");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("quit\nQUIT0\nQUIT 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("QUIT NO1\nquit no\n"), std::string::npos) << out;
    EXPECT_FALSE(world.lose->confirming);
    EXPECT_EQ(world.LoseButtonsShown(), (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(world.Shown("LoseScreen"));

    world.Press("LoseQuitButton");
    world.Press("QuitYesButton");
    EXPECT_FALSE(world.engine->running);
    EXPECT_TRUE(world.Button("QuitYesButton")->clicked);
}

TEST(InGameMenusTest, LoseButtonsOutsideTheirStateAreIgnored) {
    struct Case {
        bool confirming;
        const char* button;
    };
    for (const Case& c : {Case{true, "RetryButton"}, Case{true, "LoseQuitButton"},
                          Case{false, "QuitYesButton"}, Case{false, "QuitNoButton"}}) {
        SCOPED_TRACE(c.button);
        InGameWorld world;
        world.Pause(false, true);
        world.lose->confirming = c.confirming;
        world.levels->levelNumber = 5;
        world.Button(c.button)->clicked = true;
        world.TakeMessages();
        world.lose->Update(kFixedStep);
        EXPECT_TRUE(world.Button(c.button)->clicked);
        EXPECT_EQ(world.lose->confirming, c.confirming);
        EXPECT_FALSE(world.levels->changeRequest);
        EXPECT_TRUE(world.engine->running);
        EXPECT_TRUE(world.TakeMessages().empty());
    }
}

// Retry hides the screen, asks the level manager to load the level again on its next update
// (this component is deleted by that load) and sends exactly one unpause; with Quit flagged in
// the same frame, only Retry acts.
TEST(InGameMenusTest, RetryReloadsThroughTheLevelManagerWithOneUnpause) {
    InGameWorld world;
    world.levels->levelNumber = 6;
    world.Pause(false, true);
    world.Frames();
    world.TakeMessages();
    world.Button("RetryButton")->clicked = true;
    world.Button("LoseQuitButton")->clicked = true;
    testing::internal::CaptureStdout();
    world.lose->Update(kFixedStep);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::vector<int> messages = world.TakeMessages();
    EXPECT_EQ(messages, std::vector<int>{MSG_PAUSE});
    EXPECT_EQ(world.levels->levelNumber, 6);
    EXPECT_TRUE(world.levels->changeRequest);
    EXPECT_NE(world.Find("LoseScreen"), nullptr) << "nothing is loaded inside the walk";
    EXPECT_FALSE(world.Shown("LoseScreen"));
    EXPECT_EQ(world.LoseButtonsShown(), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(world.Button("RetryButton")->clicked);
    EXPECT_TRUE(world.Button("LoseQuitButton")->clicked);
    EXPECT_EQ(out.find("quit"), std::string::npos) << out;
    EXPECT_FALSE(world.lose->confirming);
}

TEST(InGameMenusTest, MissingMenuEntitiesAreNamedAndNothingCrashes) {
    MenuWorld world;
    testing::internal::CaptureStderr();
    world.Add(
        "<Object Name=\"Menus\"><Component Name=\"TransformID\" ScaleX=\"1\" ScaleY=\"1\" ScaleZ=\"1\"/>"
        "<Component Name=\"PauseID\"/><Component Name=\"LoseID\"/></Object>");
    const std::string err = testing::internal::GetCapturedStderr();
    for (const char* name : {"howToPlayScreen", "PauseMenu", "LoseScreen", "ConfirmationScreen"}) {
        EXPECT_NE(err.find(std::string("Menus: no entity \"") + name + "\" with a sprite"), std::string::npos)
            << err;
    }
    for (const char* name : {"ResumeButton", "BackButton", "RetryButton", "QuitNoButton"}) {
        EXPECT_NE(err.find(std::string("Menus: no entity \"") + name + "\" with a button"), std::string::npos)
            << err;
    }
    testing::internal::CaptureStdout();
    for (bool paused : {true, false}) {
        MessagePause message(paused, !paused);
        world.Broadcast(message);
        world.Frames(2);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(world.Component<PauseComponent>("Menus")->buttons.empty());
}

} // namespace

namespace {

// Options from the pause menu: the menu gives way to the screen and comes back with its Back;
// the controller's Start resumes the game from under both.
TEST(InGameMenusTest, OptionsOpenOverThePauseMenuAndBackReturnsToIt) {
    InGameWorld world;
    world.input->paused = true;
    world.Pause(true);
    world.Frames();
    ASSERT_TRUE(world.Shown("OptionsButton"));
    world.Press("OptionsButton");
    auto* options = world.Component<OptionsMenu>("UI_Options");
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->IsOpen());
    EXPECT_FALSE(world.Shown("PauseMenu"));
    EXPECT_EQ(world.PauseButtonsShown(), kNone6);
    EXPECT_TRUE(world.Shown("UI_OptionsPanel"));
    EXPECT_TRUE(world.Shown("UI_OptBack"));
    // Laid out over the camera with the rest of the block.
    EXPECT_NEAR(world.Button("UI_OptBack")->Centre().x, 2400.0f, 1e-3f);
    world.Press("UI_OptBack");
    EXPECT_FALSE(options->IsOpen());
    EXPECT_FALSE(world.Shown("UI_OptionsPanel"));
    EXPECT_TRUE(world.Shown("PauseMenu"));
    EXPECT_EQ(world.PauseButtonsShown(), kPauseOpen);

    // Options again, then Start on the controller: the game resumes and both menus close.
    world.Press("OptionsButton");
    ASSERT_TRUE(options->IsOpen());
    world.pad->state.buttons = 0;
    world.Frames();
    world.pad->state.buttons = 0x0010; // Start
    world.Frames();
    EXPECT_FALSE(world.input->paused);
    EXPECT_FALSE(options->IsOpen());
    EXPECT_FALSE(world.pause->active);
    EXPECT_FALSE(world.Shown("UI_OptionsPanel"));
    // Held, it does nothing more; pressed again, it pauses.
    world.Frames(3);
    EXPECT_FALSE(world.input->paused);
    world.pad->state.buttons = 0;
    world.Frames();
    world.pad->state.buttons = 0x0010;
    world.Frames();
    EXPECT_TRUE(world.input->paused);
    EXPECT_TRUE(world.pause->active);
}

} // namespace
