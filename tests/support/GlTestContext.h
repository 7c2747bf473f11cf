// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

struct SDL_Window;

namespace test {

// A hidden window with an OpenGL 3.3 core, double-buffered context with depth, current on this
// thread and with its entry points loaded, for tests that draw. Ok() is false (with the reason in Error())
// when no display or context is available.
class GlTestContext {
public:
    GlTestContext(int width, int height);
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool Ok() const { return ok; }
    const std::string& Error() const { return error; }

    int width;
    int height;

private:
    bool TryCreate();
    void Release();

    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool ok = false;
    std::string error;
};

// Whether a display was given (DISPLAY is set). make test gives the display tests one, their own
// Xvfb when the machine has none: there a window or context that cannot be made is a fault, not a
// reason to skip.
bool DisplayGiven();

// Writes a width x height PNG filled with one RGBA colour; returns its path.
std::string WriteSolidPng(const std::string& path, int width, int height, unsigned char r, unsigned char g,
                          unsigned char b, unsigned char a = 255);

} // namespace test

// In a test or its SetUp: without a display the test skips when `ready` is false; with one it fails.
#define BRISKA_REQUIRE_DISPLAY(ready, why)                                                                   \
    do {                                                                                                     \
        if (!(ready)) {                                                                                      \
            if (test::DisplayGiven()) {                                                                      \
                FAIL() << "a display is set, yet " << why;                                                   \
            }                                                                                                \
            GTEST_SKIP() << why;                                                                             \
        }                                                                                                    \
    } while (false)
