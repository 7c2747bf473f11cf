// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

// The rule that turns a player's presses on a steady click loop into an audio offset.
namespace calibration {

// The first presses find the beat, not the player's lag: they are not counted.
inline constexpr int kIgnoredPresses = 4;
// Presses counted before an offset is proposed.
inline constexpr int kCountedPresses = 16;
// The offset range of the setting, in milliseconds.
inline constexpr int kLargestOffsetMs = 300;

struct Proposal {
    int counted = 0;    // presses that count so far (at most kCountedPresses)
    bool ready = false; // kCountedPresses have counted
    int offsetMs = 0;   // the median lag of the counted presses, rounded and clamped; when ready
};

// pressTimes: when each press came, in seconds on the loop's heard clock, in order; clicks sound
// at every multiple of beatSeconds. The first kIgnoredPresses presses and every press further
// than a quarter beat from its nearest click are left out; of the rest, the first
// kCountedPresses give the proposal: the median of their distances from their clicks (positive
// when the press came after the click), the mean of the middle two for an even count.
Proposal Propose(std::span<const double> pressTimes, double beatSeconds);

} // namespace calibration
