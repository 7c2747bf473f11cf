// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Desktop.h"

#include <SDL.h>

// Wraps SDL's modifier state and clipboard in plain C++ types; each call asks SDL afresh and
// nothing is kept between calls.
ModifierKeys CurrentModifierKeys() {
    const SDL_Keymod state = SDL_GetModState();
    ModifierKeys keys;
    keys.control = (state & KMOD_CTRL) != 0;
    keys.shift = (state & KMOD_SHIFT) != 0;
    keys.alt = (state & KMOD_ALT) != 0;
    return keys;
}

std::string GetClipboardText() {
    char* text = SDL_GetClipboardText();
    if (!text) {
        return {};
    }
    // SDL's buffer is the caller's to free, so copy it first.
    std::string copy = text;
    SDL_free(text);
    return copy;
}

void SetClipboardText(const std::string& text) {
    SDL_SetClipboardText(text.c_str());
}
