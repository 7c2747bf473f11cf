// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL_events.h>

#include <string>

// The window procedure: does for one SDL event what the game does for the matching window
// message. Closing the window hides it and queues the quit; a size change is announced to the
// window listeners; focus loss and gain are announced, then pause and resume; keys become key
// messages with Windows virtual-key codes (system keys excepted) and are announced, with F12,
// F11 and Alt+Enter switching full-screen on a press (the display setting follows) and Escape
// flipping the pause on a release; characters are announced; mouse moves, buttons and the wheel
// become mouse messages.
void WindowProcedure(const SDL_Event& event);

// The UTF-16 characters an event hands to the editor: the decoded text of a text-input event, or
// the control character Windows adds for a key press (Ctrl+P is 16). Empty for other events.
std::u16string CharactersFromEvent(const SDL_Event& event);

// The Windows mouse-message key state (MK_* bits) for the buttons held and the modifier state.
int MouseKeyFlags(uint32_t buttonMask, uint16_t modifiers);
