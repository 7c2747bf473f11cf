// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An RGBA picture read back from OpenGL, top row first.
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool Empty() const { return rgba.empty(); }
    // The pixel at (x, y), y counted from the top; out-of-range reads give 0s.
    const uint8_t* At(int x, int y) const;
};

// Reads the given rectangle of the currently bound read framebuffer (the window's back buffer
// unless another is bound); x, y is the lower-left corner in GL window coordinates.
FrameImage ReadPixels(int x, int y, int width, int height);
// Writes the picture as a PNG; false (and a line on standard error) when it cannot.
bool SavePng(const FrameImage& image, const std::string& path);
