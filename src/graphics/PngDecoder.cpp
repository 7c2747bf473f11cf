// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/PngDecoder.h"

#include <spng.h>

#include <cstring>
#include <memory>

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Ancillary chunks the decoder keeps in memory (text, colour profiles) stay small in a game's
// images; these cap what a hostile file can make it hold.
constexpr size_t kChunkSizeLimit = 8u * 1024u * 1024u;
constexpr size_t kChunkCacheLimit = 16u * 1024u * 1024u;
// One row of the pixel budget.
constexpr uint32_t kMaxImageSide = static_cast<uint32_t>(kMaxImagePixels);

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

} // namespace

bool DecodePng(const unsigned char* data, size_t size, int maxSide, DecodedImage& image, std::string& error) {
    image = DecodedImage{};
    if (!data || size < sizeof(kSignature) || std::memcmp(data, kSignature, sizeof(kSignature)) != 0) {
        error = "not a PNG file";
        return false;
    }
    if (maxSide <= 0) {
        error = "no texture size is allowed";
        return false;
    }
    std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(0));
    if (!context) {
        error = "out of memory";
        return false;
    }
    const uint32_t side = static_cast<uint32_t>(maxSide);
    // The decoder's own limit is only a backstop: a side beyond it is over the pixel budget
    // anyway. The texture size is compared below so the message can give the image's size.
    int result = spng_set_image_limits(context.get(), kMaxImageSide, kMaxImageSide);
    if (result == 0) {
        result = spng_set_chunk_limits(context.get(), kChunkSizeLimit, kChunkCacheLimit);
    }
    if (result == 0) {
        result = spng_set_png_buffer(context.get(), data, size);
    }
    spng_ihdr header{};
    if (result == 0) {
        result = spng_get_ihdr(context.get(), &header);
    }
    if (result == SPNG_EUSER_WIDTH || result == SPNG_EUSER_HEIGHT) {
        error = "a side above " + std::to_string(kMaxImageSide) + " pixels";
        return false;
    }
    if (result != 0) {
        error = spng_strerror(result);
        return false;
    }
    if (header.width > side || header.height > side) {
        error = std::to_string(header.width) + " x " + std::to_string(header.height) +
                " pixels is larger than the largest texture (" + std::to_string(maxSide) + " pixels a side)";
        return false;
    }
    if (static_cast<uint64_t>(header.width) * header.height > kMaxImagePixels) {
        error = std::to_string(header.width) + " x " + std::to_string(header.height) +
                " pixels is above the budget of " + std::to_string(kMaxImagePixels) + " pixels";
        return false;
    }
    size_t length = 0;
    result = spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &length);
    if (result != 0) {
        error = spng_strerror(result);
        return false;
    }
    std::vector<unsigned char> pixels(length);
    result = spng_decode_image(context.get(), pixels.data(), pixels.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (result != 0) {
        error = spng_strerror(result);
        return false;
    }
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    image.rgba = std::move(pixels);
    return true;
}
