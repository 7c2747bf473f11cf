// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/PngDecoder.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

uint64_t Fnv1a(const std::vector<unsigned char>& bytes) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string Hex(uint64_t value) {
    std::ostringstream text;
    text.width(16);
    text.fill('0');
    text << std::hex << value;
    return text.str();
}

// The fixture holds what the previous decoder made of every image we ship. An image whose file
// changed since (the generator was rerun with new art) no longer describes that file and is
// left out; an image whose file is the same must decode to the very same pixels.
TEST(PngDecoderTest, ShippedImagesDecodeToThePixelsOfThePreviousDecoder) {
    std::ifstream fixture(test::DataPath("image_pixels.txt"));
    ASSERT_TRUE(fixture.is_open());
    std::string line;
    std::vector<std::string> compared;
    std::vector<std::string> changed;
    while (std::getline(fixture, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string path;
        std::string fileHash;
        int width = 0;
        int height = 0;
        std::string pixelHash;
        ASSERT_TRUE(fields >> path >> fileHash >> width >> height >> pixelHash) << line;
        const std::vector<unsigned char> bytes = ReadFile(path);
        if (bytes.empty() || Hex(Fnv1a(bytes)) != fileHash) {
            changed.push_back(path);
            continue;
        }
        DecodedImage image;
        std::string error;
        ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), 16384, image, error)) << path << ": " << error;
        EXPECT_EQ(image.width, width) << path;
        EXPECT_EQ(image.height, height) << path;
        EXPECT_EQ(Hex(Fnv1a(image.rgba)), pixelHash) << path;
        compared.push_back(path);
    }
    for (const std::string& path : changed) {
        std::cout << "not compared, the file changed since the fixture was made: " << path << "\n";
    }
    EXPECT_FALSE(compared.empty()) << "every image changed: the fixture compares nothing any more";
}

struct PixelCase {
    const char* file;
    int width;
    int height;
    std::vector<unsigned char> rgba;
};

class PngPixelTest : public ::testing::TestWithParam<PixelCase> {};

// Colour types the generator does not write but an imported image may use.
TEST_P(PngPixelTest, DecodesToRgbaAsWritten) {
    const std::vector<unsigned char> bytes = ReadFile(test::DataPath(GetParam().file));
    ASSERT_FALSE(bytes.empty());
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), 64, image, error)) << error;
    EXPECT_EQ(image.width, GetParam().width);
    EXPECT_EQ(image.height, GetParam().height);
    EXPECT_EQ(image.rgba, GetParam().rgba);
}

INSTANTIATE_TEST_SUITE_P(
    Images, PngPixelTest,
    ::testing::Values(
        // The transparency chunk gives the palette's alpha; entries past it stay opaque.
        PixelCase{"images/palette_trns.png", 3, 1, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255}},
        // 16-bit samples keep their high byte.
        PixelCase{"images/grey16.png", 2, 1, {0x12, 0x12, 0x12, 255, 0xAB, 0xAB, 0xAB, 255}},
        // A gamma chunk changes nothing.
        PixelCase{"images/rgb_gamma.png",
                  2,
                  2,
                  {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 200, 210, 220, 255}}),
    [](const auto& param) { return test::ParamName(param.param.file); });

struct RefusalCase {
    const char* name;
    std::string file;  // under fuzz/corpus/png/, or empty for the bytes below
    std::string bytes; // used when file is empty
    int maxSide;
    std::string reason; // a part of the error
};

class PngRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PngRefusalTest, RefusesWithAReason) {
    const RefusalCase& c = GetParam();
    std::vector<unsigned char> bytes;
    if (!c.file.empty()) {
        bytes = ReadFile("fuzz/corpus/png/" + c.file);
        ASSERT_FALSE(bytes.empty()) << c.file;
    } else {
        bytes.assign(c.bytes.begin(), c.bytes.end());
    }
    DecodedImage image;
    image.width = 7;
    std::string error;
    EXPECT_FALSE(DecodePng(bytes.data(), bytes.size(), c.maxSide, image, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.rgba.empty());
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

INSTANTIATE_TEST_SUITE_P(
    Inputs, PngRefusalTest,
    ::testing::Values(
        // Formats the previous decoder also read, saved under a .png name.
        RefusalCase{"hdr_endless_rle", "repro_hdr_rle_zero_loop.png", "", 16384, "not a PNG file"},
        RefusalCase{"gif_huge", "repro_gif_huge.png", "", 16384, "not a PNG file"},
        RefusalCase{"bmp_huge", "repro_bmp_huge.png", "", 16384, "not a PNG file"},
        RefusalCase{"jpeg_huffman", "repro_jpeg_huffman.png", "", 16384, "not a PNG file"},
        RefusalCase{"empty", "", "", 16384, "not a PNG file"},
        RefusalCase{"signature_only", "", kSignature, 16384, ""},
        RefusalCase{"signature_cut", "", kSignature.substr(0, 5), 16384, "not a PNG file"},
        // Sizes are refused from the header, whatever the pixels would have been.
        RefusalCase{"wider_than_texture", "limit_png_wide.png", "", 16384,
                    "100000 x 1 pixels is larger than the largest texture (16384 pixels a side)"},
        RefusalCase{"above_budget", "limit_png_budget.png", "", 16384, "above the budget of 16777216 pixels"},
        RefusalCase{"side_one_past_limit", "Bullet.png", "", 23,
                    "24 x 24 pixels is larger than the largest texture (23 pixels a side)"},
        RefusalCase{"zero_width", "limit_png_zero.png", "", 16384, ""},
        RefusalCase{"no_texture_size", "Bullet.png", "", 0, "no texture size"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PngDecoderTest, AnImageExactlyAtTheLimitDecodes) {
    const std::vector<unsigned char> bytes = ReadFile("fuzz/corpus/png/Bullet.png");
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), 24, image, error)) << error;
    EXPECT_EQ(image.width, 24);
    EXPECT_EQ(image.rgba.size(), 24u * 24u * 4u);
}

TEST(PngDecoderTest, CutOrDamagedImagesAreRefused) {
    const std::vector<unsigned char> whole = ReadFile("fuzz/corpus/png/OneWay_Gold.png");
    ASSERT_GT(whole.size(), 100u);
    // Cut inside the header, right after it and inside the image data.
    for (size_t cut : {size_t{16}, size_t{33}, whole.size() / 2}) {
        const std::vector<unsigned char> part(whole.begin(), whole.begin() + static_cast<long>(cut));
        DecodedImage image;
        std::string error;
        EXPECT_FALSE(DecodePng(part.data(), part.size(), 16384, image, error)) << cut;
        EXPECT_FALSE(error.empty()) << cut;
    }
    // A changed width fails the header's checksum.
    std::vector<unsigned char> damaged = whole;
    damaged[18] ^= 0x40;
    DecodedImage image;
    std::string error;
    EXPECT_FALSE(DecodePng(damaged.data(), damaged.size(), 16384, image, error));
}

} // namespace
