// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The help a new player meets once: How to play opens by itself the first time a level with a
// player starts, and the player's progress remembers that it did.
namespace firststart {

// True when the level now loaded has a player, the player's own progress was read (the game
// itself, not a recorded run, the checker or a test) and it does not say the help was seen.
bool HowToPlayDue();
// Writes into the progress that the help was shown.
void HowToPlaySeen();

} // namespace firststart
