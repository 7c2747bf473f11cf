// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The mouse cursor's display counter, as the game expects it: showing increments, hiding
// decrements, and the cursor is visible while the counter is 0 or more. Returns the new counter.
// The visibility is applied to the window whenever the window layer is running.
int ShowCursor(bool show);
// The game's two cursor loops, each calling ShowCursor at least once: hiding goes on until the
// counter is below 0 (hidden), showing until it is 0 or more (shown). Both return the final counter.
int HideCursorLoop();
int ShowCursorLoop();
// The counter as it stands; for tests.
int CursorDisplayCount();
// Applies the counter's visibility now (the window layer calls it once it has started).
void ApplyCursorDisplayCount();
// Whether the cursor is visible by the counter.
bool IsCursorShown();
