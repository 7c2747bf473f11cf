// SPDX-License-Identifier: GPL-3.0-or-later
#include "levels/ScriptShift.h"

#include "platform/InputRun.h"

namespace {

// Finds where a move of a run script begins and ends, and rewrites the script so that one move
// starts earlier or later. ShiftScriptMove pins the step to a frame, asks ScriptMoveEnd where the
// move stops, and makes up for the shift there.
bool IsSpaceTap(const RunScript::Step& step) {
    return step.action == RunScript::Action::Tap && step.key == "Space";
}

} // namespace

bool IsScriptMove(const RunScript::Step& step) {
    return step.condition == RunScript::Condition::AtBeat || IsSpaceTap(step);
}

size_t ScriptMoveEnd(const RunScript& script, size_t k) {
    size_t next = k + 1;
    while (next < script.steps.size() && script.steps[next].condition == RunScript::Condition::AfterFrames &&
           !IsSpaceTap(script.steps[next])) {
        ++next;
    }
    return next;
}

bool ShiftScriptMove(RunScript script, size_t k, int shift, int baseFrame, RunScript& out) {
    if (k >= script.steps.size()) {
        return false;
    }
    RunScript::Step& step = script.steps[k];
    step.condition = RunScript::Condition::AtFrame;
    step.value = static_cast<float>(baseFrame + shift);
    const size_t next = ScriptMoveEnd(script, k);
    if (next < script.steps.size() && script.steps[next].condition == RunScript::Condition::AfterFrames) {
        // With shift -5 an "after 20" becomes 25, and with +5 it becomes 15, so that step keeps
        // its frame. A shift of 21 would give -1 and is refused, leaving out untouched.
        script.steps[next].value -= static_cast<float>(shift);
        if (script.steps[next].value < 0.0f) {
            return false;
        }
    } else if (shift < 0) {
        // Releasing Down, which is not held, does nothing.
        RunScript::Step wait = script.steps[k];
        wait.condition = RunScript::Condition::AfterFrames;
        wait.value = static_cast<float>(-shift);
        wait.action = RunScript::Action::Release;
        wait.key = "Down";
        wait.scancode = ScancodeFromName("Down");
        // The wait borrows the next step's line, so a player waiting on it does not seem to be
        // past that step.
        wait.line = next < script.steps.size() ? script.steps[next].line : script.steps[k].line + 1;
        script.steps.insert(script.steps.begin() + static_cast<long>(next), wait);
    }
    out = std::move(script);
    return true;
}
