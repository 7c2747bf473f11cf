#pragma once

#include "engine/System.h"

// The program's window. Until the window layer is built it only turns SIGINT and SIGTERM into
// the quit path, so the game can always be stopped cleanly.
class WindowsSystem : public System {
public:
    WindowsSystem();
    ~WindowsSystem() override;

    // The once-per-frame pump.
    void Update(float dt) override;
    std::string GetName() override { return "Windows"; }

    // The start-up show step, after every system's Initialize.
    void ShowFullScreen();
    // Presents the back buffer of the window's OpenGL context.
    void SwapBuffers();

    int width = 0;
    int height = 0;

    static WindowsSystem* instance;
};
