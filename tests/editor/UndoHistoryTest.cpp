// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history's steps on their own: their order, the depth it keeps, the redo branch an
// edit drops, and gestures that changed nothing.
#include "editor/UndoHistory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Makes a one-object level text that differs for each number, so comparing strings tells which
// state a step gave back. The history returns a text but leaves the caller's copy alone, so the
// tests adopt each result as the current text before the next call.
std::string Level(int n) {
    return "<Object Name=\"L" + std::to_string(n) + "\"/>";
}

TEST(UndoHistoryTest, UndoesToTheStartAndRedoesToTheEnd) {
    UndoHistory history;
    std::string current = Level(0);
    for (int i = 1; i <= 5; ++i) {
        // Record takes the text from before the edit: after five edits the history holds levels 0
        // to 4, and level 5 is only in current.
        history.Record(current);
        current = Level(i);
    }
    for (int i = 4; i >= 0; --i) {
        // The text passed in is what Redo later returns: undoing from level 5 gives 4 and keeps 5
        // for redo.
        std::optional<std::string> back = history.Undo(current);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, Level(i));
        current = *back;
    }
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.Undo(current));
    EXPECT_EQ(current, Level(0));
    for (int i = 1; i <= 5; ++i) {
        std::optional<std::string> again = history.Redo(current);
        ASSERT_TRUE(again);
        EXPECT_EQ(*again, Level(i));
        current = *again;
    }
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.Redo(current));
    EXPECT_EQ(history.UndoSteps(), 5u);
}

TEST(UndoHistoryTest, KeepsTheLatestHundredSteps) {
    UndoHistory history;
    ASSERT_EQ(kUndoDepth, 100u);
    std::string current = Level(0);
    // Levels 0 to 100 are recorded, one more than the depth, so a hundred undos from level 101 end
    // at level 1.
    for (int i = 1; i <= 101; ++i) {
        history.Record(current);
        current = Level(i);
    }
    EXPECT_EQ(history.UndoSteps(), 100u);
    std::string reached = current;
    while (std::optional<std::string> back = history.Undo(reached)) {
        reached = *back;
    }
    // The first edit's level is the one that went.
    EXPECT_EQ(reached, Level(1));
    EXPECT_EQ(history.RedoSteps(), 100u);
}

TEST(UndoHistoryTest, AnEditAfterUndoDropsTheRedoBranch) {
    UndoHistory history;
    history.Record(Level(0));
    history.Record(Level(1));
    std::optional<std::string> back = history.Undo(Level(2));
    ASSERT_TRUE(back);
    EXPECT_TRUE(history.CanRedo());
    // The step opens on level 1 and closes on level 7. Because they differ, level 1 is stored for
    // undo and level 2 leaves the redo side.
    history.BeginStep(*back);
    EXPECT_TRUE(history.EndStep(Level(7)));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.Redo(Level(7)));
    EXPECT_EQ(history.Undo(Level(7)), Level(1));
    EXPECT_EQ(history.Undo(Level(1)), Level(0));
}

TEST(UndoHistoryTest, AGestureThatChangedNothingIsNoStep) {
    UndoHistory history;
    history.Record(Level(0));
    history.Undo(Level(1));
    history.BeginStep(Level(0));
    EXPECT_TRUE(history.StepOpen());
    EXPECT_FALSE(history.EndStep(Level(0)));
    EXPECT_FALSE(history.StepOpen());
    // A mere click keeps the redo branch.
    EXPECT_TRUE(history.CanRedo());
    EXPECT_FALSE(history.CanUndo());
    // No step is open any more, so even a different text records nothing.
    EXPECT_FALSE(history.EndStep(Level(3)));
    // Level 1, kept for redo, still counts towards the bytes.
    EXPECT_GE(history.Bytes(), Level(1).size());
    history.Clear();
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Bytes(), 0u);
}

} // namespace
