// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding every shipped image the way start-up does (the file read, then the PNG decoder), to
// see what the texture list costs before any GL upload.
#include "engine/FileCheck.h"
#include "graphics/PngDecoder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Looks only at the folder itself, not its subfolders, and the extension match is case-sensitive,
// so a file ending in .PNG is left out.
std::vector<std::string> ShippedImages() {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator("Resources/Images")) {
        if (entry.path().extension() == ".png") {
            paths.push_back(entry.path().string());
        }
    }
    // Directory iteration order is unspecified; sorting makes each run decode the files in the
    // same order.
    std::sort(paths.begin(), paths.end());
    return paths;
}

void BM_DecodeShippedImages(benchmark::State& state) {
    const std::vector<std::string> paths = ShippedImages();
    if (paths.empty()) {
        state.SkipWithError("no images under Resources/Images (run from the repository root)");
        return;
    }
    int64_t pixels = 0;
    for (auto _ : state) {
        for (const std::string& path : paths) {
            // Fresh buffers for each image keep their allocation inside the measured time.
            std::vector<unsigned char> bytes;
            std::string error;
            DecodedImage image;
            // The decoder runs only if the read succeeded, so error comes from whichever step
            // failed.
            if (!files::ReadBytes(path, kMaxImageFileBytes, bytes, error) ||
                !DecodePng(bytes.data(), bytes.size(), 16384, image, error)) {
                state.SkipWithError(("cannot decode " + path + ": " + error).c_str());
                return;
            }
            // Widened before multiplying, and summed over all iterations because kIsRate divides
            // the total by elapsed time: two passes over one 960 x 540 image add 1,036,800.
            pixels += static_cast<int64_t>(image.width) * image.height;
            benchmark::DoNotOptimize(image.rgba.data());
        }
    }
    state.counters["images"] = static_cast<double>(paths.size());
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeShippedImages)->Unit(benchmark::kMillisecond);

} // namespace
