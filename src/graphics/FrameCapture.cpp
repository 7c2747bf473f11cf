// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/FrameCapture.h"

#include "graphics/GlLoader.h"

#include <stb_image_write.h>

#include <algorithm>
#include <iostream>

// Copies a rectangle of the framebuffer into an image flipped to top row first, reads single
// pixels from it and saves it as PNG; a refused read gives an empty image, which saving reports as
// a failure.
const uint8_t* FrameImage::At(int x, int y) const {
    static const uint8_t kNothing[4] = {0, 0, 0, 0};
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return kNothing;
    }
    return &rgba[(static_cast<size_t>(y) * width + x) * 4];
}

FrameImage ReadPixels(int x, int y, int width, int height) {
    FrameImage image;
    if (!GlLoaded() || width <= 0 || height <= 0) {
        return image;
    }
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    // Rows must be unpadded, as the buffer's size assumes: an alignment of 8 would pad odd widths
    // and overrun it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.width = width;
    image.height = height;
    image.rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int r = 0; r < height; ++r) {
        // GL delivers the bottom row first, so with height 3, row 0 comes from source row 2.
        std::copy_n(&bottomUp[(height - 1 - r) * row], row, &image.rgba[r * row]);
    }
    return image;
}

bool SavePng(const FrameImage& image, const std::string& path) {
    if (image.Empty() ||
        !stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        std::cerr << "Graphics: cannot write the picture \"" << path << "\"" << std::endl;
        return false;
    }
    return true;
}
