// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"

#include <string>
#include <vector>

class Component;
class Entity;
class Sprite;

// A line of text on a menu, one copy of the level's glyph entity ("UI_Glyph", a sprite on the
// glyph strip) per character. Copies are made when the text first needs them and reused; the
// level owns them like any entity. A level without the glyph entity shows no text (named once on
// standard error) and everything else works.
class TextLabel {
public:
    enum class Align { Left, Centre };

    // Shows the text with its left edge or its middle at the position (world units; z is the
    // depth of the glyphs). Characters the strip lacks show as spaces.
    void Show(const std::string& text, const Vector3& position, Align align = Align::Centre);
    void Hide();
    // The text shown now; empty while hidden.
    const std::string& Text() const { return shown; }
    // A glyph sprite about to be deleted is let go.
    void Forget(const Component& dying);

    // The frame of the glyph strip that shows the character.
    static int GlyphIndex(char c);

    std::vector<Sprite*> glyphs; // the copies' sprites, not owned

private:
    std::string shown;
};
