// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assets/Canvas.h"

#include <string>
#include <vector>

namespace assets {

// Text drawn from a TrueType font with stb_truetype. Glyph coverage is cut at one half,
// so letters come out as hard-edged pixels that match the rest of the art.
class Font {
public:
    // Loads the font file; Ok() tells whether it worked.
    explicit Font(const std::string& path);

    bool Ok() const { return ok; }
    // Width in pixels of the text at the given pixel height.
    int Measure(const std::string& text, float pixelHeight) const;
    // Draws the text with its top-left corner at (x, y).
    void Draw(Canvas& canvas, const std::string& text, int x, int y, float pixelHeight, Rgba colour) const;

private:
    std::vector<unsigned char> data;
    std::vector<unsigned char> info; // stbtt_fontinfo, kept opaque to keep stb out of this header
    bool ok = false;
};

enum class Align { Left, Center, Right };

struct TextStyle {
    float size = 16;
    Rgba fill{255, 255, 255, 255};
    Rgba outline{0, 0, 0, 255};
    bool hasOutline = true;
    // A darker copy one pixel down and right, like a printed sign.
    bool shadow = true;
    // The lower half of each letter is shaded with this colour for a little depth.
    bool twoTone = false;
    Rgba lower{200, 200, 200, 255};
};

// Text with outline and shadow, anchored at (x, y) as the alignment says.
void DrawLabel(Canvas& canvas, const Font& font, const std::string& text, int x, int y, Align align,
               const TextStyle& style);

// Debian's fonts-dejavu-core puts the faces here.
inline constexpr const char* kDefaultFontFolder = "/usr/share/fonts/truetype/dejavu/";
// Where LabelFont and BodyFont are read from.
void SetFontFolder(const std::string& folder);

// The bold sans-serif face every label uses.
const Font& LabelFont();
// The plain face used for running text (credits, how to play).
const Font& BodyFont();

} // namespace assets
