// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuWorld.h"

#include "engine/Message.h"
#include "entities/Transform.h"
#include "graphics/Sprite.h"
#include "menus/LevelSelect.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

using test::MenuWorld;

namespace {

// Drives the level selection screen of the real level file and checks its cards, sliding board and
// buttons. The fixture loads the level and keeps a pointer to the screen; the tests then raise
// button flags, send one button message and run fixed steps to watch the outcome. A shuffle takes
// 46 steps from click to rest, so a wait of 50 frames lets it finish before the next click.
struct LevelSelectWorld : MenuWorld {
    LevelSelectWorld() {
        Load("Resources/Levels/LevelSelection.xml");
        screen = Component<LevelSelect>("LevelSelect");
    }
    // Raises the flags, then sends the one button message a press sends.
    void Click(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            Button(name)->clicked = true;
        }
        Message click(MSG_BUTTON);
        Broadcast(click);
    }
    // Returns a copy, so a position stored before some frames keeps the old place for comparison.
    // The name must exist in the loaded level, since the result of Find is used unchecked.
    Vector3 At(const std::string& name) const { return Find(name)->FindTransform()->position; }
    LevelSelect* screen = nullptr;
};

TEST(LevelSelectTest, OpensOnCardOneInFrontAndSlidesTheBoard) {
    LevelSelectWorld world;
    ASSERT_NE(world.screen, nullptr);
    EXPECT_EQ(world.screen->type, CT_LEVEL_SELECTION);
    EXPECT_EQ(world.screen->levelIndex, 1);
    EXPECT_EQ(world.screen->currentCard, world.Component<Sprite>("UI_Level1_Img"));
    EXPECT_EQ(world.At("UI_Level1_Img").z, 3.0f);
    EXPECT_LT(world.At("UI_Level2_Img").z, 3.0f);
    EXPECT_LT(world.At("UI_Level3_Img").z, 3.0f);
    const Vector3 home = world.At("UI_LevelSelectBoard");
    EXPECT_EQ(world.screen->boardHome, home);
    world.Frames(43);
    // The slide covers 500 units in 0.7 s, about 11.9 a step. Forty-two steps give 499.8 and the
    // 43rd only ends the slide, so the board rests slightly short of 500.
    EXPECT_NEAR(world.At("UI_LevelSelectBoard").x, home.x - 499.8f, 0.05f);
    EXPECT_EQ(world.At("UI_LevelSelectBoard").y, home.y);
}

TEST(LevelSelectTest, UpOnTheFirstCardAndDownOnTheLastDoNothing) {
    LevelSelectWorld world;
    world.Click({"UI_Upbutton"});
    EXPECT_EQ(world.screen->levelIndex, 1);
    EXPECT_FALSE(world.screen->Shuffling());
    EXPECT_TRUE(world.Button("UI_Upbutton")->clicked) << "an ignored click keeps its flag";

    // The ignored Up click is still flagged, and a later button message makes the handlers look at
    // the flags again. Left raised, it could act as soon as card 2 is on top.
    world.Button("UI_Upbutton")->clicked = false;
    // Two steps take the index from 1 to 3. Each waits out its shuffle, because a Down click
    // during one is ignored.
    for (int step = 0; step < 2; ++step) {
        world.Click({"UI_DownButton"});
        world.Frames(50);
    }
    ASSERT_EQ(world.screen->levelIndex, 3);
    ASSERT_FALSE(world.screen->Shuffling());
    world.Click({"UI_DownButton"});
    EXPECT_EQ(world.screen->levelIndex, 3);
    EXPECT_FALSE(world.screen->Shuffling());
    EXPECT_TRUE(world.Button("UI_DownButton")->clicked);
}

// A shuffle lifts the top card by its own height in 15 moving steps, then drops it behind the new
// top card in 30; the step after each phase moves nothing of that phase.
TEST(LevelSelectTest, TheLiftTakes15StepsAndTheDrop30) {
    LevelSelectWorld world;
    const Vector3 start = world.At("UI_Level1_Img");
    const Vector3 next = world.At("UI_Level2_Img");
    const float height = world.Find("UI_Level1_Img")->FindTransform()->scale.y;
    world.Click({"UI_DownButton"});
    EXPECT_EQ(world.screen->levelIndex, 2) << "the index changes at the start";
    EXPECT_FALSE(world.Button("UI_DownButton")->clicked);
    // Units per second: the whole height in 0.25 s, so each step adds about a fifteenth of the
    // height.
    const float liftRate = height / 0.25f;
    for (int step = 1; step <= 15; ++step) {
        world.Frames();
        const Vector3 card = world.At("UI_Level1_Img");
        ASSERT_NEAR(card.y, start.y + liftRate * kFixedStep * static_cast<float>(step), 0.01f) << step;
        ASSERT_EQ(card.z, start.z) << step;
        ASSERT_EQ(card.x, start.x);
    }
    const float top = world.At("UI_Level1_Img").y;
    EXPECT_NEAR(top, start.y + height, 0.5f);
    // Step 16: the lift is over; the next card comes to the front and the drop starts from the top.
    world.Frames();
    // Negative, since the card falls from top to its starting height; adding rate times time
    // lowers it.
    const float dropRate = (start.y - top) / 0.5f;
    EXPECT_NEAR(world.At("UI_Level1_Img").y, top + dropRate * kFixedStep, 0.01f);
    EXPECT_EQ(world.At("UI_Level1_Img").z, 2.8f);
    EXPECT_EQ(world.At("UI_Level2_Img"), (Vector3{next.x, next.y, 3.0f}));
    for (int step = 2; step <= 30; ++step) {
        world.Frames();
        ASSERT_NEAR(world.At("UI_Level1_Img").y, top + dropRate * kFixedStep * static_cast<float>(step),
                    0.01f)
            << step;
    }
    EXPECT_TRUE(world.screen->movingDown);
    EXPECT_EQ(world.screen->currentCard, world.Component<Sprite>("UI_Level1_Img"));
    // The 46th step after the click (15 up, 30 down, 1 to finish) ends the shuffle, returns the
    // card to its starting height and only now makes card 2 the current card.
    world.Frames();
    EXPECT_FALSE(world.screen->Shuffling());
    EXPECT_FALSE(world.screen->dropping);
    EXPECT_EQ(world.At("UI_Level1_Img"), (Vector3{start.x, start.y, 2.8f}));
    EXPECT_EQ(world.screen->currentCard, world.Component<Sprite>("UI_Level2_Img"));

    // Up brings card 1 back the same way.
    world.Click({"UI_Upbutton"});
    EXPECT_EQ(world.screen->levelIndex, 1);
    EXPECT_TRUE(world.screen->movingUp);
    world.Frames(46);
    EXPECT_FALSE(world.screen->Shuffling());
    EXPECT_EQ(world.screen->currentCard, world.Component<Sprite>("UI_Level1_Img"));
    EXPECT_EQ(world.At("UI_Level1_Img").z, 3.0f);
    EXPECT_EQ(world.At("UI_Level2_Img").z, 2.8f);
}

TEST(LevelSelectTest, UpAndDownAreIgnoredDuringAShuffleButSelectUsesTheNewIndex) {
    LevelSelectWorld world;
    world.Click({"UI_DownButton"});
    // Five steps are still inside the 15-step lift, so the second Down meets a running shuffle.
    world.Frames(5);
    world.Click({"UI_DownButton"});
    EXPECT_EQ(world.screen->levelIndex, 2);
    world.Button("UI_DownButton")->clicked = false;
    int cleared = 0;
    // The hook is static and the lambda holds a reference to a local, so it must be emptied before
    // the test returns, or a later call would write to a dead variable.
    LevelManager::clearEditorSelection = [&cleared] { ++cleared; };
    world.Click({"UI_SelectLevel"});
    LevelManager::clearEditorSelection = nullptr;
    // Card 1 asks for level 5 and card 2 for level 6. Getting 6 shows that Select goes by the
    // index, which changed at the click, and not by the card still moving.
    EXPECT_EQ(world.levels->levelNumber, 6);
    EXPECT_TRUE(world.levels->changeRequest);
    EXPECT_EQ(cleared, 1);
}

TEST(LevelSelectTest, SelectAndBackPutTheBoardBackHome) {
    struct Case {
        const char* button;
        int level;
    };
    for (const Case& c : {Case{"UI_SelectLevel", 5}, Case{"UI_BackButton", 10}}) {
        SCOPED_TRACE(c.button);
        LevelSelectWorld world;
        const Vector3 home = world.At("UI_LevelSelectBoard");
        world.Frames(50);
        // Without this check a board that never slid would pass the comparison below.
        ASSERT_NE(world.At("UI_LevelSelectBoard"), home);
        world.Click({c.button});
        EXPECT_EQ(world.At("UI_LevelSelectBoard"), home);
        EXPECT_EQ(world.levels->levelNumber, c.level);
    }
}

TEST(LevelSelectTest, HandlersRunOnlyOnAButtonMessageAndThenInKeyOrder) {
    LevelSelectWorld world;
    world.Button("UI_DownButton")->clicked = true;
    world.Frames(3);
    EXPECT_EQ(world.screen->levelIndex, 1) << "a flag alone does nothing";
    // Select (key 0) acts before Down (key 6): the level of card 1 is asked for.
    world.Click({"UI_SelectLevel"});
    // The Down flag raised earlier is still up, so this one message runs both handlers. Had Down
    // gone first, the index would be 2 and the level 6.
    EXPECT_EQ(world.levels->levelNumber, 5);
    EXPECT_EQ(world.screen->levelIndex, 2);
}

TEST(LevelSelectTest, HoldingUpRunsItOnce) {
    LevelSelectWorld world;
    world.Click({"UI_DownButton"});
    world.Frames(50);
    world.Click({"UI_DownButton"});
    world.Frames(50);
    ASSERT_EQ(world.screen->levelIndex, 3);
    world.Frames(50);
    // The mouse held on Up for a second: one press, one message, one step up.
    world.MouseOn("UI_Upbutton", true);
    // Sixty frames outlast a 46-step shuffle, so an Up that repeated while held would already have
    // started a second one and brought the index to 1.
    world.Frames(60);
    EXPECT_EQ(world.screen->levelIndex, 2);
}

TEST(LevelSelectTest, MadeAndReadComponentsAndClones) {
    LevelSelect prototype;
    EXPECT_EQ(prototype.Create()->type, 0) << "only a component read from a file carries its number";
    tinyxml2::XMLDocument document;
    document.Parse("<Component Name=\"LevelSelectionID\"/>");
    auto read = prototype.Deserialize(document.FirstChildElement());
    EXPECT_EQ(read->type, CT_LEVEL_SELECTION);
    tinyxml2::XMLElement* out = document.NewElement("Component");
    read->Serialize(out);
    EXPECT_STREQ(out->Attribute("Name"), "LevelSelectionID");
    EXPECT_EQ(out->FirstAttribute()->Next(), nullptr);

    LevelSelectWorld world;
    world.Click({"UI_DownButton"});
    auto copy = world.screen->Clone();
    auto* clone = static_cast<LevelSelect*>(copy.get());
    EXPECT_TRUE(clone->movingDown);
    EXPECT_FALSE(clone->movingUp);
    EXPECT_TRUE(clone->buttons.empty());
    EXPECT_TRUE(clone->cards.empty());
    // A clone that never met its screen runs without touching anything.
    for (int i = 0; i < 50; ++i) {
        // More than the 46 steps of a shuffle, so the copied one runs to its end although the
        // clone has no cards to move.
        clone->Update(kFixedStep);
    }
    EXPECT_FALSE(clone->Shuffling());
}

} // namespace
