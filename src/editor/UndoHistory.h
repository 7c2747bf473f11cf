// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

// How many edits the editor can take back.
inline constexpr size_t kUndoDepth = 100;

// The editor's undo and redo: each step is the level as level-file text from before an edit.
// Whole-level text is what the saves write and what the world is rebuilt from, so taking a step
// back is the same rebuild the editor does when it comes on, and nothing an edit touched (a
// child list, a component's keys) can be missed by a step.
//
// An edit is a gesture: a drag, a field being typed in, a click on a button. BeginStep keeps the
// text from before it; EndStep keeps it as a step when the gesture changed the level.
class UndoHistory {
public:
    explicit UndoHistory(size_t maximumSteps = kUndoDepth) : depth(maximumSteps) {}

    void BeginStep(std::string before);
    // True when the gesture changed the level and became a step.
    bool EndStep(const std::string& after);
    bool StepOpen() const { return open.has_value(); }

    // A step with the level as it was before an edit; the redo steps go, as they follow from a
    // level this edit has left. The oldest step goes once the history is full.
    void Record(std::string before);
    // The level to go back to, with the current one kept for redo; none when there is no step.
    std::optional<std::string> Undo(std::string current);
    std::optional<std::string> Redo(std::string current);

    bool CanUndo() const { return !undo.empty(); }
    bool CanRedo() const { return !redo.empty(); }
    size_t UndoSteps() const { return undo.size(); }
    size_t RedoSteps() const { return redo.size(); }
    // The bytes of text the steps keep.
    size_t Bytes() const;
    // A new level: none of the steps belong to it.
    void Clear();

private:
    size_t depth;
    std::deque<std::string> undo;
    std::deque<std::string> redo;
    std::optional<std::string> open;
};
