// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RunScript.h"

#include <cstddef>

// A move of a level script: an "at beat" step or a Space tap, with the "after" steps that follow
// it up to the next Space tap (a hop's own key presses belong to it).
bool IsScriptMove(const RunScript::Step& step);

// The index of the first step after the move at step index k that the move does not carry: past
// its "after" steps, or the "after" Space tap that ends them (a shift changes that one's count).
size_t ScriptMoveEnd(const RunScript& script, size_t k);

// The script with the move at step index k started shift frames later (earlier when negative)
// than baseFrame, the frame it started at as written: the step waits for that frame instead of
// its own condition. The rest of the script keeps its frames: the step after the move, when it
// is an "after" step, is moved back by shift; a move started early is followed by a wait of
// -shift frames, so a later "at beat" step does not hold in the group of beats it was written to
// skip. False when the shift cannot be expressed (an "after" count below 0).
bool ShiftScriptMove(RunScript script, size_t k, int shift, int baseFrame, RunScript& out);
