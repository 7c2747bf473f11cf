// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FatalError.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <iostream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The process group the box is shown in, for the signal handler.
volatile pid_t boxGroup = 0;

// A SIGTERM or SIGINT while the box waits takes the box down with the game, then ends the game
// by the same signal.
void EndWithTheBox(int signal) {
    if (boxGroup > 0) {
        kill(-boxGroup, SIGKILL);
    }
    std::signal(signal, SIG_DFL);
    raise(signal);
}

} // namespace

void ShowFatalError(const char* text) {
    std::cout.flush();
    // SDL turns SIGTERM and SIGINT into quit events, which nothing reads while a box waits, and
    // shows its box from a process of its own: the game could then be stopped only by force, and
    // a box left behind. So the box is shown from a child in a process group of its own, which a
    // signal to the game ends together with it.
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        const int shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "I AM ERROR", text, nullptr);
        _exit(shown == 0 ? 0 : 1);
    }
    if (child > 0) {
        setpgid(child, child);
        boxGroup = child;
        std::signal(SIGTERM, EndWithTheBox);
        std::signal(SIGINT, EndWithTheBox);
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        boxGroup = 0;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            return;
        }
    }
    std::cerr << text << std::endl;
}
