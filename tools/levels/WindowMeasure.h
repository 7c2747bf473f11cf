// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RunScript.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Engine;

// The game on the frame-stepped clock in its hidden window, drawing a tiny scene: play does not
// depend on the draw size, and the collision region keeps the window's.
std::unique_ptr<Engine> MeasuringGame();

// How much timing slack one move of a level script has. The script is played once as written
// (the base run, which must reach the level's exit); then again with one move started N frames
// early or late. A shifted play passes only when the player reaches the exit with no respawn from
// the move's original frame on (or from the shifted start, when that is earlier): a player sent
// back while waiting for a late move has missed it. Plays are cut short, without changing the
// verdict, once the shifted play has become the base run again: the same world, the same keys
// held and the script waiting on the same step beyond the move for a few frames in a row; the
// game is deterministic, so from there it reaches the exit as the base run does.
class WindowMeasure {
public:
    // Plays the base run. The game is created for each play on the frame-stepped clock.
    WindowMeasure(std::string levelFile, RunScript runScript);

    // The base run reached the exit; its respawns' frames and the exit's frame.
    bool BaseFinished() const { return baseExit >= 0; }
    int BaseExitFrame() const { return baseExit; }
    const std::vector<int>& BaseRespawns() const { return baseRespawns; }

    struct Window {
        int line = 0;
        int moveFrame = -1;        // the frame the move starts at as written
        bool usable = false;       // the base run reaches the exit with no respawn from the move on
        int earlyHurt = -1;        // a respawn of the base run before the move, -1 for none
        int early = 0;             // frames it may start early and still pass (a multiple of the step)
        int late = 0;              // frames it may start late and still pass
        bool earlyBlocked = false; // the step before the move still runs that early
        bool lateBlocked = false;
    };

    // The window of the move at script step k, trying shifts of stride, 2 stride, ... up to range.
    Window Measure(size_t k, int range, int stride);

    // Frames a shifted play must stay identical to the base run before it counts as rejoined:
    // past the controller's own short timers (coyote time, jump buffer: 0.1 s each).
    static constexpr int kRejoinFrames = 12;

private:
    struct Frame {
        uint64_t world = 0;  // hash of every entity's transform and velocity, and the player's state
        int waitingLine = 0; // the script line waited for after this frame's keys
        int lastKeyFrame = -1;
    };
    struct Trial {
        bool passed = false;
        int moveFrame = -1;
        int hurtFrame = -1;
    };

    Trial Play(const RunScript& played, size_t k, int baseMoveFrame) const;

    std::string level;
    RunScript script;
    std::vector<Frame> base;
    std::vector<int> baseRespawns;
    int baseExit = -1;
};

// Hash of the world as play leaves it after a frame: each entity's transform and velocity in list
// order, and the player controller's state. Equal hashes at one frame mean equal futures.
uint64_t HashWorld();
