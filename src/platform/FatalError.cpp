// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FatalError.h"

#include <SDL.h>

#include <csignal>
#include <iostream>

void ShowFatalError(const char* text) {
    std::cout.flush();
    // SDL turns SIGTERM and SIGINT into quit events, which nothing reads while the box waits:
    // the process could then be stopped only by force. The game ends after the box anyway, so
    // the signals end it at once again.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "I AM ERROR", text, nullptr) != 0) {
        std::cerr << text << std::endl;
    }
}
