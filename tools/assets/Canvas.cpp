// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/Canvas.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

// Draws images in memory as rows of RGBA pixels with straight alpha, then saves them as PNG. The
// shape, gradient, dither and blit methods go through Put, which drops pixels outside the canvas
// and blends translucent ones, so callers may draw partly off the edge. Whole-image passes such as
// AutoShade, Outline and Tint work on what is already drawn, so their order matters. Colour
// arithmetic is done in floats and ends in ToByte, which rounds to nearest and limits the result
// to 0 to 255.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0l, 255l));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 0;
}

} // namespace

// Needs six hex digits after the optional '#'; a character that is not a hex digit counts as 0.
// "#ff8000" gives 255, 128, 0.
Rgba Hex(const char* text, uint8_t alpha) {
    if (*text == '#') {
        ++text;
    }
    auto pair = [&](int i) { return static_cast<uint8_t>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1])); };
    return {pair(0), pair(2), pair(4), alpha};
}

// Alpha is mixed along with the colour, so callers that must keep it pass equal alphas or restore
// it afterwards.
Rgba Mix(Rgba from, Rgba to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {ToByte(from.r + (to.r - from.r) * t), ToByte(from.g + (to.g - from.g) * t),
            ToByte(from.b + (to.b - from.b) * t), ToByte(from.a + (to.a - from.a) * t)};
}

// A factor of 1 leaves the colour alone. 0.75 moves it a quarter of the way to the shadow, so a
// red of 200 becomes 156; 1.25 moves it a quarter of the way to the light. From 2 upwards it is
// fully the light colour.
Rgba Shade(Rgba colour, float factor) {
    // Shadows lean towards blue-violet and highlights towards warm yellow, the usual
    // pixel-art hue shift, so shaded shapes do not look grey.
    if (factor < 1.0f) {
        const Rgba shadow{24, 16, 48, colour.a};
        return Mix(colour, shadow, 1.0f - factor);
    }
    const Rgba light{255, 250, 220, colour.a};
    return Mix(colour, light, factor - 1.0f);
}

Rgba WithAlpha(Rgba colour, uint8_t alpha) {
    colour.a = alpha;
    return colour;
}

// The half step keeps thresholds between 1/32 and 31/32, so a share of 0 passes no cell and a
// share of 1 passes all of them. The mask repeats the pattern every four pixels, also for negative
// coordinates.
float Bayer(int x, int y) {
    static const int matrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (matrix[y & 3][x & 3] + 0.5f) / 16.0f;
}

Canvas::Canvas(int w, int h, Rgba fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

// Replaces the pixel, alpha included, where Put would blend.
void Canvas::Set(int x, int y, Rgba c) {
    if (Inside(x, y)) {
        pixels[y * width + x] = c;
    }
}

void Canvas::Put(int x, int y, Rgba c) {
    if (!Inside(x, y) || c.a == 0) {
        return;
    }
    Rgba& d = pixels[y * width + x];
    // An opaque source or an empty destination needs no blending. Returning here also keeps the
    // division by oa below away from zero.
    if (c.a == 255 || d.a == 0) {
        d = c;
        return;
    }
    const float sa = c.a / 255.0f;
    const float da = d.a / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    // Each colour is weighted by its alpha and divided by the combined alpha, as the stored
    // colours are not premultiplied. 200 at alpha 128 over an opaque 100 gives 150.
    auto channel = [&](uint8_t s, uint8_t dst) { return ToByte((s * sa + dst * da * (1.0f - sa)) / oa); };
    d = {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), ToByte(oa * 255.0f)};
}

void Canvas::FillRect(int x, int y, int w, int h, Rgba c) {
    for (int j = std::max(0, y); j < std::min(height, y + h); ++j) {
        for (int i = std::max(0, x); i < std::min(width, x + w); ++i) {
            Put(i, j, c);
        }
    }
}

void Canvas::StrokeRect(int x, int y, int w, int h, Rgba c) {
    FillRect(x, y, w, 1, c);
    FillRect(x, y + h - 1, w, 1, c);
    // The sides leave out the corner rows, so a translucent colour is not blended twice there.
    FillRect(x, y + 1, 1, h - 2, c);
    FillRect(x + w - 1, y + 1, 1, h - 2, c);
}

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, Rgba c) {
    if (rx <= 0 || ry <= 0) {
        return;
    }
    const int y0 = static_cast<int>(std::floor(cy - ry));
    const int y1 = static_cast<int>(std::ceil(cy + ry));
    const int x0 = static_cast<int>(std::floor(cx - rx));
    const int x1 = static_cast<int>(std::ceil(cx + rx));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // A pixel is tested at its centre: a circle of radius 1 around (2, 2) fills the four
            // pixels with x and y of 1 or 2.
            const float dx = (x + 0.5f - cx) / rx;
            const float dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) {
                Put(x, y, c);
            }
        }
    }
}

void Canvas::Ring(float cx, float cy, float r, float thickness, Rgba c) {
    const int y0 = static_cast<int>(std::floor(cy - r - 1));
    const int y1 = static_cast<int>(std::ceil(cy + r + 1));
    for (int y = y0; y <= y1; ++y) {
        for (int x = static_cast<int>(std::floor(cx - r - 1)); x <= static_cast<int>(std::ceil(cx + r + 1));
             ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // The thickness grows inwards from r; once it reaches r the ring is a full disc.
            if (d <= r && d >= r - thickness) {
                Put(x, y, c);
            }
        }
    }
}

// Bresenham's algorithm with both end points drawn. From (0, 0) to (3, 1) it visits (0, 0), (1,
// 0), (2, 1) and (3, 1).
void Canvas::Line(int x0, int y0, int x1, int y1, Rgba c) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (true) {
        Put(x0, y0, c);
        if (x0 == x1 && y0 == y1) {
            break;
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::ThickLine(float x0, float y0, float x1, float y1, float thickness, Rgba c) {
    const float len = std::hypot(x1 - x0, y1 - y0);
    // A line without length has no direction, and the normal below would divide by zero, so a dot
    // is drawn.
    if (len <= 0) {
        FillCircle(x0, y0, thickness / 2, c);
        return;
    }
    // The normal is scaled to half the thickness and added to both sides of each end, giving a
    // rectangle with flat ends.
    const float nx = -(y1 - y0) / len * thickness / 2;
    const float ny = (x1 - x0) / len * thickness / 2;
    FillPolygon({x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny}, c);
}

// Takes x, y pairs and closes the outline itself. Each row is filled between pairs of sorted
// crossings, the even-odd rule, so areas that overlap themselves twice stay empty.
void Canvas::FillPolygon(const std::vector<float>& xy, Rgba c) {
    const size_t n = xy.size() / 2;
    if (n < 3) {
        return;
    }
    float minY = xy[1];
    float maxY = xy[1];
    for (size_t i = 0; i < n; ++i) {
        minY = std::min(minY, xy[2 * i + 1]);
        maxY = std::max(maxY, xy[2 * i + 1]);
    }
    for (int y = std::max(0, static_cast<int>(std::floor(minY)));
         y <= std::min(height - 1, static_cast<int>(maxY)); ++y) {
        const float py = y + 0.5f;
        std::vector<float> crossings;
        for (size_t i = 0; i < n; ++i) {
            const float ax = xy[2 * i];
            const float ay = xy[2 * i + 1];
            const float bx = xy[2 * ((i + 1) % n)];
            const float by = xy[2 * ((i + 1) % n) + 1];
            // Each edge includes its lower y and excludes its higher one, so a shared corner is
            // not counted twice and crossings come in pairs. Horizontal edges never match, which
            // avoids a division by zero.
            if ((ay <= py && by > py) || (by <= py && ay > py)) {
                crossings.push_back(ax + (py - ay) / (by - ay) * (bx - ax));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Covers pixels whose centres lie in the span: crossings at 1.2 and 3.7 fill x 1 to 3.
            for (int x = static_cast<int>(std::ceil(crossings[k] - 0.5f));
                 x <= static_cast<int>(std::floor(crossings[k + 1] - 0.5f)); ++x) {
                Put(x, y, c);
            }
        }
    }
}

void Canvas::VerticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom, int steps) {
    for (int j = 0; j < h; ++j) {
        // The row's position is measured in bands. With 5 rows and 3 steps, row 1 is at 0.5, so
        // half the pattern's cells take band 1 and the rest band 0.
        const float t = h > 1 ? static_cast<float>(j) / (h - 1) * (steps - 1) : 0.0f;
        const int band = static_cast<int>(t);
        const float frac = t - band;
        for (int i = 0; i < w; ++i) {
            const int chosen = std::min(steps - 1, band + (frac > Bayer(x + i, y + j) ? 1 : 0));
            Put(x + i, y + j, Mix(top, bottom, steps > 1 ? static_cast<float>(chosen) / (steps - 1) : 0.0f));
        }
    }
}

void Canvas::DitherRect(int x, int y, int w, int h, Rgba a, Rgba b, float t) {
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            // t is the share of b: at 0.25, four of every sixteen cells take it.
            Put(i, j, Bayer(i, j) < t ? b : a);
        }
    }
}

void Canvas::AutoShade(float light, float dark) {
    std::vector<Rgba> out = pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba c = At(x, y);
            if (c.a == 0) {
                continue;
            }
            // The light comes from the upper left. This test runs first, so a pixel on both a lit
            // and a shaded edge, as in a one-pixel line, gets the light shade.
            if (!Opaque(x, y - 1) || !Opaque(x - 1, y)) {
                out[y * width + x] = Shade(c, light);
            } else if (!Opaque(x, y + 1) || !Opaque(x + 1, y)) {
                out[y * width + x] = Shade(c, dark);
            } else if (!Opaque(x, y + 2)) {
                // A second, dithered shadow row gives round shapes some volume.
                out[y * width + x] = Bayer(x, y) < 0.5f ? Shade(c, (1.0f + dark) / 2) : c;
            }
        }
    }
    pixels = std::move(out);
}

void Canvas::Outline(Rgba c) {
    // Neighbours are read from the untouched pixels while the copy is written; otherwise fresh
    // outline pixels would count as shape and spread. Diagonal neighbours do not count.
    std::vector<Rgba> out = pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (Opaque(x, y)) {
                continue;
            }
            if (Opaque(x - 1, y) || Opaque(x + 1, y) || Opaque(x, y - 1) || Opaque(x, y + 1)) {
                out[y * width + x] = c;
            }
        }
    }
    pixels = std::move(out);
}

void Canvas::Blit(const Canvas& src, int x, int y, bool flip) {
    for (int j = 0; j < src.height; ++j) {
        for (int i = 0; i < src.width; ++i) {
            Put(x + i, y + j, src.At(flip ? src.width - 1 - i : i, j));
        }
    }
}

void Canvas::Tint(Rgba c, float t) {
    for (Rgba& p : pixels) {
        if (p.a) {
            // Mix would also pull alpha towards the tint's, so the shape's own alpha is put back.
            const uint8_t a = p.a;
            p = Mix(p, c, t);
            p.a = a;
        }
    }
}

Canvas Canvas::Scaled(int factor) const {
    Canvas out(width * factor, height * factor);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out.pixels[y * out.width + x] = pixels[(y / factor) * width + x / factor];
        }
    }
    return out;
}

Canvas Canvas::Resized(int w, int h) const {
    Canvas out(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int sx0 = x * width / w;
            // Each target pixel averages a box of source pixels, at least one wide so that
            // enlarging works too. From 10 to 4 pixels the boxes start at 0, 2, 5 and 7.
            const int sx1 = std::max(sx0 + 1, (x + 1) * width / w);
            const int sy0 = y * height / h;
            const int sy1 = std::max(sy0 + 1, (y + 1) * height / h);
            float r = 0, g = 0, b = 0, a = 0;
            int n = 0;
            for (int sy = sy0; sy < sy1; ++sy) {
                for (int sx = sx0; sx < sx1; ++sx) {
                    const Rgba p = At(sx, sy);
                    // Weighting by alpha keeps the hidden colour of transparent pixels out of the
                    // average: opaque red beside an empty pixel stays full red at alpha 128.
                    r += p.r * p.a;
                    g += p.g * p.a;
                    b += p.b * p.a;
                    a += p.a;
                    ++n;
                }
            }
            out.pixels[y * w + x] =
                a > 0 ? Rgba{ToByte(r / a), ToByte(g / a), ToByte(b / a), ToByte(a / n)} : Rgba{};
        }
    }
    return out;
}

Canvas Strip(const std::vector<Canvas>& frames) {
    if (frames.empty()) {
        return {};
    }
    // The first frame sets the slot size, so the others should match it.
    const int w = frames.front().Width();
    const int h = frames.front().Height();
    Canvas out(w * static_cast<int>(frames.size()), h);
    for (size_t i = 0; i < frames.size(); ++i) {
        out.Blit(frames[i], static_cast<int>(i) * w, 0);
    }
    return out;
}

bool WritePng(const Canvas& canvas, const std::string& path) {
    // Passing the pixels directly relies on Rgba being four packed bytes in r, g, b, a order.
    return stbi_write_png(path.c_str(), canvas.Width(), canvas.Height(), 4, canvas.Pixels().data(),
                          canvas.Width() * 4) != 0;
}

} // namespace assets
