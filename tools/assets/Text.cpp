// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/Text.h"

#include <stb/stb_truetype.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace assets {

namespace {

// Draws text as hard-edged pixels with stb_truetype, and adds the shading, outline and shadow of
// labels. A Font keeps the file's bytes next to the parsed stbtt_fontinfo, and Measure and Draw
// walk the text with the same decoding, kerning and advances, so a measured width fits what is
// drawn. DrawLabel relies on that: it sizes a scratch layer from Measure, finishes the label there
// and blits it onto the target. LabelFont and BodyFont look their file up in a cache keyed by full
// path.
const stbtt_fontinfo* Info(const std::vector<unsigned char>& bytes) {
    return reinterpret_cast<const stbtt_fontinfo*>(bytes.data());
}

// Decodes one UTF-8 code point; the labels are ASCII, but credits may carry accents.
int NextCodepoint(const std::string& text, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(text[i++]);
    if (c < 0x80) {
        return c;
    }
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    // The lead byte keeps fewer payload bits the longer the sequence. The bytes C3 A9 give extra =
    // 1 and 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9, an accented e.
    int cp = c & (0x3F >> extra);
    // A sequence cut off by the end of the text stops here with the bits read so far.
    while (extra-- > 0 && i < text.size()) {
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return cp;
}

} // namespace

Font::Font(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    info.resize(sizeof(stbtt_fontinfo));
    if (!data.empty()) {
        auto* fi = reinterpret_cast<stbtt_fontinfo*>(info.data());
        // stbtt_fontinfo points into data rather than copying it, so data must not change or move
        // while info is in use.
        ok = stbtt_InitFont(fi, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) != 0;
    }
    if (!ok) {
        std::fprintf(stderr, "Assets: cannot load font \"%s\"\n", path.c_str());
    }
}

int Font::Measure(const std::string& text, float pixelHeight) const {
    if (!ok) {
        return 0;
    }
    const stbtt_fontinfo* fi = Info(info);
    const float scale = stbtt_ScaleForPixelHeight(fi, pixelHeight);
    float x = 0;
    int previous = 0;
    for (size_t i = 0; i < text.size();) {
        const int cp = NextCodepoint(text, i);
        int advance = 0;
        int lsb = 0;
        stbtt_GetCodepointHMetrics(fi, cp, &advance, &lsb);
        // Zero means no glyph has come before, so the first one gets no kerning.
        if (previous) {
            x += scale * stbtt_GetCodepointKernAdvance(fi, previous, cp);
        }
        x += scale * advance;
        previous = cp;
    }
    // Rounded up, so a fractional last column still has room in a layer of this width.
    return static_cast<int>(std::ceil(x));
}

void Font::Draw(Canvas& canvas, const std::string& text, int x, int y, float pixelHeight, Rgba colour) const {
    if (!ok) {
        return;
    }
    const stbtt_fontinfo* fi = Info(info);
    const float scale = stbtt_ScaleForPixelHeight(fi, pixelHeight);
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(fi, &ascent, &descent, &gap);
    // stb places glyphs relative to the baseline, while y is the top of the text.
    const int baseline = y + static_cast<int>(std::lround(ascent * scale));
    float pen = static_cast<float>(x);
    int previous = 0;
    for (size_t i = 0; i < text.size();) {
        const int cp = NextCodepoint(text, i);
        if (previous) {
            pen += scale * stbtt_GetCodepointKernAdvance(fi, previous, cp);
        }
        int w = 0;
        int h = 0;
        int xoff = 0;
        int yoff = 0;
        unsigned char* bitmap = stbtt_GetCodepointBitmap(fi, scale, scale, cp, &w, &h, &xoff, &yoff);
        // Only the glyph's position is rounded. The pen stays fractional, so rounding errors do
        // not add up along the line.
        const int gx = static_cast<int>(std::lround(pen)) + xoff;
        for (int j = 0; j < h; ++j) {
            for (int k = 0; k < w; ++k) {
                if (bitmap[j * w + k] >= 128) {
                    canvas.Put(gx + k, baseline + yoff + j, colour);
                }
            }
        }
        stbtt_FreeBitmap(bitmap, nullptr);
        int advance = 0;
        int lsb = 0;
        stbtt_GetCodepointHMetrics(fi, cp, &advance, &lsb);
        pen += scale * advance;
        previous = cp;
    }
}

void DrawLabel(Canvas& canvas, const Font& font, const std::string& text, int x, int y, Align align,
               const TextStyle& style) {
    const int width = font.Measure(text, style.size);
    const int left = align == Align::Left ? x : align == Align::Center ? x - width / 2 : x - width;
    const int pad = 3;
    // At size 16 this is 22 rows of text plus 6 of padding, 28 in all.
    const int h = static_cast<int>(style.size * 1.4f) + 2 * pad;
    Canvas layer(width + 2 * pad + 2, h);
    font.Draw(layer, text, pad, pad, style.size, style.fill);
    if (style.twoTone) {
        // At size 16 the lower colour starts at row 3 + 8 = 11. It is applied before the outline,
        // which would otherwise be recoloured too.
        const int mid = pad + static_cast<int>(style.size * 0.55f);
        for (int j = mid; j < layer.Height(); ++j) {
            for (int i = 0; i < layer.Width(); ++i) {
                if (layer.Opaque(i, j)) {
                    layer.Set(i, j, style.lower);
                }
            }
        }
    }
    if (style.hasOutline) {
        layer.Outline(style.outline);
    }
    if (style.shadow) {
        // Copied after the outline so the shadow has the full shape, and blitted first so the
        // label covers it, leaving it showing 1 pixel right and 2 down.
        Canvas shadow = layer;
        shadow.Tint(Shade(style.outline, 0.5f), 1.0f);
        canvas.Blit(shadow, left - pad + 1, y - pad + 2);
    }
    canvas.Blit(layer, left - pad, y - pad);
}

namespace {

std::string& FontFolder() {
    static std::string folder = kDefaultFontFolder;
    return folder;
}

// Each font file is read once per folder.
const Font& FontFile(const char* file) {
    static std::map<std::string, std::unique_ptr<Font>> loaded;
    const std::string path = FontFolder() + file;
    auto it = loaded.find(path);
    if (it == loaded.end()) {
        // A font that failed to load is cached as well, so its path is not tried again. Entries
        // are not removed, so references handed out earlier outlive a change of folder.
        it = loaded.emplace(path, std::make_unique<Font>(path)).first;
    }
    return *it->second;
}

} // namespace

void SetFontFolder(const std::string& folder) {
    FontFolder() = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

const Font& LabelFont() {
    return FontFile("DejaVuSans-Bold.ttf");
}

const Font& BodyFont() {
    return FontFile("DejaVuSans.ttf");
}

} // namespace assets
