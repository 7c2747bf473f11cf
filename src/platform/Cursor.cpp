// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cursor.h"

#include <SDL.h>

namespace {
// Windows starts the counter at 0 when a mouse is installed: the cursor shows.
int gDisplayCount = 0;
} // namespace

int ShowCursor(bool show) {
    gDisplayCount += show ? 1 : -1;
    ApplyCursorDisplayCount();
    return gDisplayCount;
}

int HideCursorLoop() {
    // Down until the cursor is really hidden: stopping at 0 would leave it showing after the
    // menus' extra show calls (menu, level selection, back, start).
    int count = ShowCursor(false);
    while (count >= 0) {
        count = ShowCursor(false);
    }
    return count;
}

int ShowCursorLoop() {
    int count = ShowCursor(true);
    while (count < 0) {
        count = ShowCursor(true);
    }
    return count;
}

int CursorDisplayCount() {
    return gDisplayCount;
}

bool IsCursorShown() {
    return gDisplayCount >= 0;
}

void ApplyCursorDisplayCount() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_ShowCursor(IsCursorShown() ? SDL_ENABLE : SDL_DISABLE);
    }
}
