// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The largest image, in pixels, the game decodes: 4096 x 4096, 64 MB of RGBA. Every image we
// ship is far below it (the largest is a 960 x 540 backdrop); it keeps a small file that
// declares a huge image from taking the memory of the whole machine.
inline constexpr uint64_t kMaxImagePixels = 4096ull * 4096ull;
// A PNG file larger than this is refused before it is read.
inline constexpr size_t kMaxImageFileBytes = 64u * 1024u * 1024u;

// One image as 8-bit RGBA, first row first.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// Decodes PNG bytes (only PNG: the signature decides) to RGBA, applying tRNS transparency and
// no gamma. An image wider or taller than maxSide or above kMaxImagePixels is refused from its
// header, before any pixel memory is taken. Returns false with the reason in error otherwise.
bool DecodePng(const unsigned char* data, size_t size, int maxSide, DecodedImage& image, std::string& error);
