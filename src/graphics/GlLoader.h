// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <GL/glew.h>

// Whether the OpenGL entry points have been loaded (GLEW initialised on a context). Code that
// may run before that, or without any display (unit tests, tools), checks this first: GL state
// is then simply not touched and only the CPU-side fields change.
inline bool GlLoaded() {
    return glGenBuffers != nullptr;
}
