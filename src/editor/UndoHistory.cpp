// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/UndoHistory.h"

#include <utility>

void UndoHistory::BeginStep(std::string before) {
    open = std::move(before);
}

bool UndoHistory::EndStep(const std::string& after) {
    if (!open) {
        return false;
    }
    std::string before = std::move(*open);
    open.reset();
    // A click that selected, a field that was only looked at: nothing to take back.
    if (before == after) {
        return false;
    }
    Record(std::move(before));
    return true;
}

void UndoHistory::Record(std::string before) {
    // Text built by appending keeps up to twice its length; a step keeps only its own.
    before.shrink_to_fit();
    redo.clear();
    undo.push_back(std::move(before));
    while (undo.size() > depth) {
        undo.pop_front();
    }
}

std::optional<std::string> UndoHistory::Undo(std::string current) {
    if (undo.empty()) {
        return std::nullopt;
    }
    std::string level = std::move(undo.back());
    undo.pop_back();
    current.shrink_to_fit();
    redo.push_back(std::move(current));
    return level;
}

std::optional<std::string> UndoHistory::Redo(std::string current) {
    if (redo.empty()) {
        return std::nullopt;
    }
    std::string level = std::move(redo.back());
    redo.pop_back();
    current.shrink_to_fit();
    undo.push_back(std::move(current));
    return level;
}

size_t UndoHistory::Bytes() const {
    size_t bytes = 0;
    for (const std::string& step : undo) {
        bytes += step.capacity();
    }
    for (const std::string& step : redo) {
        bytes += step.capacity();
    }
    if (open) {
        bytes += open->capacity();
    }
    return bytes;
}

void UndoHistory::Clear() {
    undo.clear();
    redo.clear();
    open.reset();
}
