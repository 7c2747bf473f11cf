// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled into every program that links briska_core (tests, benchmarks, tools, fuzz harnesses):
// they build worlds without CreateGame, so they get the game's wiring before their main runs.
#include "GameComponents.h"

namespace {

[[maybe_unused]] const bool gWired = [] {
    WireGame();
    return true;
}();

} // namespace
