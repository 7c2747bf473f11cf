// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/System.h"

#include <cstdint>
#include <vector>

struct SDL_Window;

// The program's single window with its OpenGL 3.3 core context. It pumps the operating
// system's events once per frame and switches between borderless full-screen and a
// 1280 x 720 window. The window stays hidden until ShowFullScreen.
class WindowsSystem : public System {
public:
    // Creates the hidden window and makes its context current; check IsCreated afterwards.
    WindowsSystem();
    // Releases the context and the window.
    ~WindowsSystem() override;

    // The once-per-frame pump: every queued event goes through the window procedure; the
    // operating system's quit (window closed, SIGINT, SIGTERM) clears the running flag and
    // delivers the quit message to every system, and the frame runs to its end.
    void Update(float dt) override;
    std::string GetName() override { return "Windows"; }

    // The start-up show step, after every system's Initialize: full-screen, shown, cursor hidden.
    // The window covers the display at once; SDL's full-screen state is set at the first Update
    // after a frame was presented.
    void ShowFullScreen();
    // F12: a 1280 x 720 window (frame included) at the desktop's top-left, or back to full-screen.
    // The cursor and the stored width and height are left alone.
    void ToggleFullScreen();
    // Full screen or the window, whichever is asked; nothing happens when it already is so.
    void SetFullScreen(bool wanted) {
        if (wanted != fullScreen) {
            ToggleFullScreen();
        }
    }
    // Presents the back buffer of the window's OpenGL context.
    void SwapBuffers();
    // Makes the window's context current on the calling thread (it is after construction).
    void MakeContextCurrent();
    // The window's close request: the window disappears and the quit follows in this pump.
    void Close();

    // Whether the window and its context exist; when not, the entry point reports it and ends.
    bool IsCreated() const { return created; }
    // The client area's size now, in drawable pixels (width and height keep the start-up size).
    void GetDrawableSize(int& drawableWidth, int& drawableHeight) const;
    bool IsVisible() const;
    // The id SDL events carry for this window.
    uint32_t WindowId() const;
    // The picture the desktop shows for the window: 8-bit RGBA, first row first.
    void SetIcon(int iconWidth, int iconHeight, const std::vector<unsigned char>& rgba);

    // The window class the desktop groups the window by and matches to the desktop entry's
    // StartupWMClass (X11); on Wayland the app id, which is matched to the entry's file name.
    static constexpr const char* kWindowClass = "BRISKA";
    static constexpr const char* kAppId = "io.github.briska.Briska";

    bool fullScreen = false;
    // Client area in drawable pixels, measured once at construction.
    int width = 0;
    int height = 0;

    static WindowsSystem* instance;

private:
    void EnterFullScreen();
    // Borderless over the whole display, without SDL's full-screen state.
    void PlaceOverDisplay();
    void Fail(const char* what);

    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool created = false;
    // ShowFullScreen left SDL's full-screen state for the next pump.
    bool fullScreenStatePending = false;
    bool presentedSinceShow = false;
};
