// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowsSystem.h"

#include "engine/Engine.h"
#include "engine/Message.h"
#include "engine/QuitRequest.h"
#include "platform/Cursor.h"
#include "platform/InputRun.h"
#include "platform/WindowProcedure.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <iostream>
#include <string>

WindowsSystem* WindowsSystem::instance = nullptr;

namespace {

constexpr const char* kTitle = "BRISKA - Title";
// The windowed mode's outer size, frame included.
constexpr int kWindowedWidth = 1280;
constexpr int kWindowedHeight = 720;

// The quit probe loaders call between files before the main loop runs: SDL turns SIGTERM and
// SIGINT into its quit event only while events are pumped, and a closed window queues a close
// event. Both are only looked at, so the main loop's first pump still handles them.
bool QuitWaiting() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    SDL_PumpEvents();
    if (SDL_HasEvent(SDL_QUIT)) {
        return true;
    }
    SDL_Event events[32];
    const int count = SDL_PeepEvents(events, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < count; ++i) {
        if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) {
            return true;
        }
    }
    return false;
}

SDL_Rect DisplayBounds(SDL_Window* window) {
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (display < 0) {
        display = 0;
    }
    SDL_Rect bounds{0, 0, kWindowedWidth, kWindowedHeight};
    if (SDL_GetDisplayBounds(display, &bounds) != 0) {
        std::cerr << "Window: no display bounds: " << SDL_GetError() << std::endl;
    }
    return bounds;
}

// SDL falls back to drivers that draw nowhere when no display answers; the game would then run
// unseen. They are used only when asked for by name (SDL_VIDEODRIVER).
bool OnAScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (!driver || (requested && *requested)) {
        return driver != nullptr;
    }
    for (const char* unseen : {"offscreen", "dummy", "evdev"}) {
        if (SDL_strcmp(driver, unseen) == 0) {
            return false;
        }
    }
    return true;
}

// Starts SDL's video layer on a real display. A busy X server can refuse a client's first
// connection (seen when many tests start at once), so a named display is tried a few times.
bool StartVideo() {
    const bool displayNamed = SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY");
    const int attempts = displayNamed ? 5 : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0) {
            SDL_Delay(200);
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            continue;
        }
        if (OnAScreen()) {
            return true;
        }
        const std::string driver = SDL_GetCurrentVideoDriver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetError("no display to show a window on (SDL fell back to its \"%s\" video driver)",
                     driver.c_str());
    }
    return false;
}

} // namespace

WindowsSystem::WindowsSystem() {
    assert(instance == nullptr && "only one WindowsSystem may exist");
    instance = this;

    SDL_SetHint(SDL_HINT_APP_NAME, "BRISKA");
    // The window class the desktop groups the game's window by: WM_CLASS on X11, the app id on
    // Wayland. This SDL reads both from the environment (not as hints) when its video starts, so
    // they are set before that; a value the player set stays.
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
    // Closing the window runs the game's own close-then-quit chain, so SDL must not add its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The borderless full-screen window stays where it is when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL turns SIGINT and SIGTERM into its quit event, which the pump handles like a closed window.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && !StartVideo()) {
        Fail("cannot open a display");
        return;
    }
    const SDL_Rect bounds = DisplayBounds(nullptr);

    // A depth buffer as deep as the driver offers; most stop at 24 bits.
    for (int depth : {32, 24, 16}) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
        // Created borderless over the whole display but hidden: nothing shows until every system
        // has initialised.
        window = SDL_CreateWindow(kTitle, bounds.x, bounds.y, bounds.w, bounds.h,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS |
                                      SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) {
            continue;
        }
        context = SDL_GL_CreateContext(window);
        if (context) {
            break;
        }
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!window || !context) {
        Fail("cannot create the window and its OpenGL 3.3 core context");
        return;
    }
    SDL_GL_MakeCurrent(window, context);
    // The engine's busy-wait limiter paces the frames; waiting for vertical sync as well would
    // stretch every frame to the display's refresh.
    SDL_GL_SetSwapInterval(0);
    fullScreen = true;
    SDL_GL_GetDrawableSize(window, &width, &height);
    ApplyCursorDisplayCount();
    created = true;
    quit::SetProbe(QuitWaiting);
}

WindowsSystem::~WindowsSystem() {
    if (instance == this) {
        quit::SetProbe(nullptr);
    }
    if (context) {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    // SDL's video layer stays up for the rest of the process, as the window class and the
    // display connection do on Windows: closing the display would unload the GL driver while its
    // allocations are still live, and a later window (tests make several) reuses it.
    if (instance == this) {
        instance = nullptr;
    }
}

void WindowsSystem::Fail(const char* what) {
    std::cerr << "Window: " << what << ": " << SDL_GetError() << std::endl;
    created = false;
}

void WindowsSystem::Update(float dt) {
    (void)dt;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    if (fullScreenStatePending && presentedSinceShow && window) {
        fullScreenStatePending = false;
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    const auto dispatch = [](const SDL_Event& event) {
        WindowProcedure(event);
        if (event.type == SDL_QUIT) {
            // The operating system's quit: the running flag is cleared and every system hears
            // id 1; the rest of the queue and of the frame still run.
            Message quit(MSG_QUIT);
            BroadcastMessage(quit);
        }
    };
    SDL_Event event;
    InputRun* run = InputRun::instance;
    if (run && run->Replaying()) {
        // A replay hears only its run's input: what the real devices sent is dropped, the rest
        // (a quit, a close) is handled as usual. Then the frame's recorded events are queued
        // and taken by this same pump, with nothing gathered in between.
        SDL_PumpEvents();
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            if (!InputRun::IsRunInput(event)) {
                dispatch(event);
            }
        }
        run->PushFrameEvents(WindowId());
    } else {
        // SDL ends a polling pass at the events that were queued when it began...
        while (SDL_PollEvent(&event)) {
            if (run) {
                run->Record(event);
            }
            dispatch(event);
        }
    }
    // ...but what the handlers (or a replay) queued themselves, such as the quit that follows a
    // close, is still this pump's, as it is on Windows. Taking it does not gather new device events.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (run) {
            run->Record(event);
        }
        dispatch(event);
    }
    if (run) {
        run->EndFrame();
    }
}

void WindowsSystem::EnterFullScreen() {
    PlaceOverDisplay();
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowsSystem::PlaceOverDisplay() {
    fullScreen = true;
    fullScreenStatePending = false;
    const SDL_Rect bounds = DisplayBounds(window);
    SDL_SetWindowResizable(window, SDL_FALSE);
    SDL_SetWindowBordered(window, SDL_FALSE);
    // The rectangle is set by hand as well: the full-screen flag alone leaves the X window at its
    // old size where no window manager carries it out.
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
}

void WindowsSystem::ShowFullScreen() {
    if (!window) {
        return;
    }
    // Shown as the borderless window over the display, which already looks full-screen; the
    // full-screen state follows at the first pump after a frame was presented. Asked for on a
    // mapped window, it makes SDL wait up to 100 ms for the window manager (the whole wait where
    // there is none), so the first frame is presented before that wait rather than after it.
    PlaceOverDisplay();
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    HideCursorLoop();
    fullScreenStatePending = true;
    presentedSinceShow = false;
}

void WindowsSystem::ToggleFullScreen() {
    if (!window) {
        return;
    }
    if (!fullScreen) {
        EnterFullScreen();
        return;
    }
    fullScreen = false;
    fullScreenStatePending = false;
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowResizable(window, SDL_TRUE);
    // SDL sizes and places the client area; the frame is taken off so the outer window is
    // 1280 x 720 at (0, 0). Without a window manager there is no frame.
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
        top = left = bottom = right = 0;
    }
    SDL_SetWindowSize(window, std::max(1, kWindowedWidth - left - right),
                      std::max(1, kWindowedHeight - top - bottom));
    SDL_SetWindowPosition(window, left, top);
}

void WindowsSystem::SwapBuffers() {
    if (window) {
        SDL_GL_SwapWindow(window);
        presentedSinceShow = true;
    }
}

void WindowsSystem::MakeContextCurrent() {
    if (window && context) {
        SDL_GL_MakeCurrent(window, context);
    }
}

void WindowsSystem::Close() {
    if (window) {
        SDL_HideWindow(window);
    }
    // The destroyed window posts the quit, which this same pump then sees.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    quit.quit.timestamp = SDL_GetTicks();
    SDL_PushEvent(&quit);
}

void WindowsSystem::GetDrawableSize(int& drawableWidth, int& drawableHeight) const {
    drawableWidth = 0;
    drawableHeight = 0;
    if (window) {
        SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    }
}

bool WindowsSystem::IsVisible() const {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0;
}

void WindowsSystem::SetIcon(int iconWidth, int iconHeight, const std::vector<unsigned char>& rgba) {
    if (!window || iconWidth <= 0 || iconHeight <= 0 ||
        rgba.size() != static_cast<size_t>(iconWidth) * iconHeight * 4) {
        return;
    }
    // SDL copies the pixels; the surface only borrows them meanwhile.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba.data()), iconWidth, iconHeight, 32,
                                           iconWidth * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        std::cerr << "Window: no icon: " << SDL_GetError() << std::endl;
        return;
    }
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

uint32_t WindowsSystem::WindowId() const {
    return window ? SDL_GetWindowID(window) : 0;
}
