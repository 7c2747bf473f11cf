// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <epoxy/gl.h>

// libepoxy resolves every entry point on first use through whichever of GLX and EGL made the
// current context, so the same binary draws on X11 (GLX or EGL) and on Wayland. Its function
// pointers are never null, so whether GL may be called is kept here.
namespace gl_loader {
// Set once a context has been found current; never cleared, so code that outlives one context
// (tests make several) keeps releasing what it made.
inline bool loaded = false;
} // namespace gl_loader

// Whether the OpenGL entry points have been loaded (a context was current when they were asked
// for). Code that may run before that, or without any display (unit tests, tools), checks this
// first: GL state is then simply not touched and only the CPU-side fields change.
inline bool GlLoaded() {
    return gl_loader::loaded;
}

// The current context's OpenGL version times ten (33 for 3.3), or 0 when no context is current;
// marks the entry points loaded when there is one.
inline int LoadGl() {
    const int version = epoxy_gl_version();
    if (version > 0) {
        gl_loader::loaded = true;
    }
    return version;
}
