// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

struct Rgba {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
};

// "#rrggbb" as an opaque colour; palettes are written this way so they read like a paint program's.
Rgba Hex(const char* text, uint8_t alpha = 255);
Rgba Mix(Rgba from, Rgba to, float t);
// factor < 1 darkens towards a cool shadow, > 1 lightens towards a warm highlight.
Rgba Shade(Rgba colour, float factor);
Rgba WithAlpha(Rgba colour, uint8_t alpha);

// The 4 x 4 ordered-dither threshold at a pixel, in [0, 1).
float Bayer(int x, int y);

// A small deterministic generator (xorshift64*), so every run draws and plays the same thing.
class Rng {
public:
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }
    // In [0, 1).
    float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
    // In [lo, hi].
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }

private:
    uint64_t state;
};

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h, Rgba fill = {});

    int Width() const { return width; }
    int Height() const { return height; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgba At(int x, int y) const { return Inside(x, y) ? pixels[y * width + x] : Rgba{}; }
    bool Opaque(int x, int y) const { return At(x, y).a > 0; }
    // Overwrites the pixel.
    void Set(int x, int y, Rgba c);
    // Draws over the pixel (source-over blending).
    void Put(int x, int y, Rgba c);

    void FillRect(int x, int y, int w, int h, Rgba c);
    void StrokeRect(int x, int y, int w, int h, Rgba c);
    void FillEllipse(float cx, float cy, float rx, float ry, Rgba c);
    void FillCircle(float cx, float cy, float r, Rgba c) { FillEllipse(cx, cy, r, r, c); }
    void Ring(float cx, float cy, float r, float thickness, Rgba c);
    void Line(int x0, int y0, int x1, int y1, Rgba c);
    void ThickLine(float x0, float y0, float x1, float y1, float thickness, Rgba c);
    // A convex or concave polygon, filled with the even-odd rule at pixel centres.
    void FillPolygon(const std::vector<float>& xy, Rgba c);
    // Top to bottom, quantised with ordered dithering into `steps` bands, as pixel art skies are.
    void VerticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom, int steps);
    // Every pixel of the rectangle becomes `b` where the dither threshold is below t, else `a`.
    void DitherRect(int x, int y, int w, int h, Rgba a, Rgba b, float t);

    // Lights the drawn shape from the top left: pixels with an empty pixel above get `light`,
    // those with an empty pixel below or to the right get `dark` (pixel art shading).
    void AutoShade(float light, float dark);
    // A one-pixel border of `c` around everything drawn (4-neighbourhood).
    void Outline(Rgba c);
    // Copies `src` over this canvas with blending; `flip` mirrors it left to right.
    void Blit(const Canvas& src, int x, int y, bool flip = false);
    // Tints every drawn pixel towards `c` by t, keeping alpha.
    void Tint(Rgba c, float t);

    // Nearest-neighbour enlargement: keeps pixel art crisp when the game filters it linearly.
    Canvas Scaled(int factor) const;
    // Box-filtered reduction to the given size (level cards show small copies of a scene).
    Canvas Resized(int w, int h) const;

    const std::vector<Rgba>& Pixels() const { return pixels; }

private:
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
};

// The frames side by side in one row: the sprite-sheet strip the game animates.
Canvas Strip(const std::vector<Canvas>& frames);

bool WritePng(const Canvas& canvas, const std::string& path);

} // namespace assets
