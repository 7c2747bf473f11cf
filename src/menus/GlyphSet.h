// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The characters of the glyph strip "UI_Glyphs.png", one frame each in this order. The asset
// generator draws the strip from this list and the menus' text labels pick frames by it, so the
// two always agree. Letters are capitals; a character not listed shows as a space.
inline constexpr const char kGlyphCharacters[] = " 0123456789:.%+-/?ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr int kGlyphCount = static_cast<int>(sizeof(kGlyphCharacters)) - 1;
// One frame of the strip in texels, which the menus draw at one texel per world unit.
inline constexpr int kGlyphWidth = 24;
inline constexpr int kGlyphHeight = 36;
