// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FatalError.h"

#include <SDL.h>

#include <iostream>

void ShowFatalError(const char* text) {
    std::cout.flush();
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "I AM ERROR", text, nullptr) != 0) {
        std::cerr << text << std::endl;
    }
}
