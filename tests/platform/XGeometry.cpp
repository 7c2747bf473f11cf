// SPDX-License-Identifier: GPL-3.0-or-later
#include "XGeometry.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

// Asks the X server where a window lies, giving -1 in all four fields for a null or non-X11
// window.
SDL_Rect XWindowGeometry(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return SDL_Rect{-1, -1, -1, -1};
    }
    Display* display = info.info.x11.display;
    XSync(display, False);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, info.info.x11.window, &attributes);
    int x = 0;
    int y = 0;
    ::Window child;
    // The attributes' x and y are relative to the parent window, so the origin is translated to
    // the root instead.
    XTranslateCoordinates(display, info.info.x11.window, attributes.root, 0, 0, &x, &y, &child);
    return SDL_Rect{x, y, attributes.width, attributes.height};
}
