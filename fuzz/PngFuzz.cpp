// SPDX-License-Identifier: GPL-3.0-or-later
// The image decoder on any bytes, with the largest texture side a common GL 3.3 driver allows.
#include "graphics/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedImage image;
    std::string error;
    if (DecodePng(data, size, 16384, image, error)) {
        // A decoded image holds exactly its pixels.
        if (image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
            __builtin_trap();
        }
    }
    return 0;
}
