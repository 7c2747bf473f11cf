// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

// The window's rectangle on the root window as the X server has it, after every request SDL
// made has been processed (Xlib's macros stay out of the test files).
SDL_Rect XWindowGeometry(SDL_Window* window);
