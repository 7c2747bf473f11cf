#include "platform/WindowsSystem.h"

#include "engine/Engine.h"
#include "engine/Message.h"

#include <cassert>
#include <csignal>

WindowsSystem* WindowsSystem::instance = nullptr;

namespace {

volatile std::sig_atomic_t gQuitSignalled = 0;

void OnQuitSignal(int) { gQuitSignalled = 1; }

} // namespace

WindowsSystem::WindowsSystem() {
    assert(instance == nullptr && "only one WindowsSystem may exist");
    instance = this;
    gQuitSignalled = 0;
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
}

WindowsSystem::~WindowsSystem() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (instance == this) {
        instance = nullptr;
    }
}

void WindowsSystem::Update(float dt) {
    (void)dt;
    if (gQuitSignalled) {
        gQuitSignalled = 0;
        // The operating system's quit: the frame runs to its end, then the loop stops.
        Message quit(MSG_QUIT);
        BroadcastMessage(quit);
    }
}

void WindowsSystem::ShowFullScreen() {}

void WindowsSystem::SwapBuffers() {}
