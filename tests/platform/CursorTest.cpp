// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cursor.h"
#include "engine/Engine.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"

#include <gtest/gtest.h>

namespace {

void SetCounter(int value) {
    while (CursorDisplayCount() < value) {
        ShowCursor(true);
    }
    while (CursorDisplayCount() > value) {
        ShowCursor(false);
    }
}

TEST(CursorCounterTest, ShowingAndHidingCountLikeWindows) {
    SetCounter(0);
    EXPECT_TRUE(IsCursorShown());
    EXPECT_EQ(ShowCursor(false), -1);
    EXPECT_FALSE(IsCursorShown());
    EXPECT_EQ(ShowCursor(false), -2);
    EXPECT_EQ(ShowCursor(true), -1);
    EXPECT_FALSE(IsCursorShown()) << "one show does not undo two hides";
    EXPECT_EQ(ShowCursor(true), 0);
    EXPECT_TRUE(IsCursorShown());
}

TEST(CursorCounterTest, TheLoopsCallAtLeastOnceAndStopAtZero) {
    struct Case {
        bool show;
        int before;
        int after;
    };
    for (const Case& c : {Case{false, 3, -1}, Case{false, 0, -1}, Case{false, -2, -3}, Case{true, -3, 0},
                          Case{true, 0, 1}, Case{true, 2, 3}}) {
        SetCounter(c.before);
        EXPECT_EQ(c.show ? ShowCursorLoop() : HideCursorLoop(), c.after) << c.show << " from " << c.before;
        EXPECT_EQ(CursorDisplayCount(), c.after);
    }
    SetCounter(0);
}

// Loading a level applies its cursor rule through the counter loops.
TEST(CursorCounterTest, GameLevelsHideTheCursorAndTheMainMenuShowsIt) {
    Engine engine;
    auto* entities = new EntityManager();
    engine.AddSystem(entities);
    struct Case {
        int level;
        int before;
        int after;
    };
    const Case cases[] = {
        {5, 0, -1},                           // hidden: down until below 0
        {6, 3, -1},  {7, -2, -3},             // one call even when already hidden
        {10, -3, 0},                          // shown: up until 0 or more
        {10, 2, 3},  {1, -1, -1},             // the other levels leave it
        {2, 0, 0},   {11, -1, -1}, {4, 0, 0}, // no level at all
    };
    for (const Case& c : cases) {
        SetCounter(c.before);
        entities->SwitchLevel(c.level);
        EXPECT_EQ(CursorDisplayCount(), c.after) << "level " << c.level << " from " << c.before;
    }
    SetCounter(0);
}

// The menus show the cursor once per visit; however often they were visited, a game level hides it.
TEST(CursorCounterTest, AGameLevelHidesTheCursorAfterAnyRoundOfTheMenus) {
    Engine engine;
    auto* entities = new EntityManager();
    engine.AddSystem(entities);
    testing::internal::CaptureStdout();
    SetCounter(-1); // hidden by the start-up show step
    for (int level : {10, 11, 10, 11, 10}) {
        entities->SwitchLevel(level);
        EXPECT_TRUE(IsCursorShown()) << "level " << level;
    }
    entities->SwitchLevel(5);
    EXPECT_FALSE(IsCursorShown());
    entities->SwitchLevel(10);
    EXPECT_TRUE(IsCursorShown());
    testing::internal::GetCapturedStdout();
    SetCounter(0);
}

} // namespace
