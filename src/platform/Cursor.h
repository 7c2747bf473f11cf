#pragma once

// The mouse cursor's display counter, as the game expects it: showing increments, hiding
// decrements, and the cursor is visible while the counter is 0 or more. Returns the new counter.
int ShowCursor(bool show);
// The counter as it stands; for tests.
int CursorDisplayCount();
