// SPDX-License-Identifier: GPL-3.0-or-later
// The signs that stand before the first row of lights of each kind in a level: the rule and the
// key to press, on a board drawn in the level's own look (a neon board in the city, a bulb-lit
// booth board at the carnival, a carved tablet in the gold temple).
#include "assets/Generator.h"
#include "assets/Palette.h"
#include "assets/Text.h"

#include <string>
#include <vector>

namespace assets {

namespace {

// Drawn at half the size the level shows it, like the scenes.
constexpr int kSignWidth = 320;
constexpr int kSignHeight = 128;
constexpr int kBoardHeight = 88; // the legs take the rest, down to the floor
constexpr float kTextSize = 14.0f;

enum class Look { Neon, Booth, Tablet };

void Legs(Canvas& c, Rgba colour, Rgba dark) {
    for (int x : {48, kSignWidth - 56}) {
        c.FillRect(x, kBoardHeight - 4, 8, kSignHeight - kBoardHeight + 4, colour);
        c.FillRect(x + 6, kBoardHeight - 4, 2, kSignHeight - kBoardHeight + 4, dark);
    }
}

Canvas Sign(const Theme& theme, Look look, const std::string& rule, const std::string& key) {
    Canvas c(kSignWidth, kSignHeight);
    TextStyle top;
    top.size = kTextSize;
    TextStyle bottom = top;
    switch (look) {
    case Look::Neon: {
        Legs(c, theme.groundDark, theme.outline);
        c.FillRect(0, 0, kSignWidth, kBoardHeight, theme.outline);
        // Two tubes round the board, pink outside and cyan inside.
        c.StrokeRect(3, 3, kSignWidth - 6, kBoardHeight - 6, theme.accent);
        c.StrokeRect(4, 4, kSignWidth - 8, kBoardHeight - 8, theme.accent);
        c.StrokeRect(8, 8, kSignWidth - 16, kBoardHeight - 16, theme.accent2);
        top.fill = theme.accent2;
        top.outline = theme.outline;
        bottom.fill = theme.accent;
        bottom.outline = theme.outline;
        break;
    }
    case Look::Booth: {
        Legs(c, theme.ground, theme.groundDark);
        c.FillRect(0, 0, kSignWidth, kBoardHeight, theme.groundDark);
        c.FillRect(6, 6, kSignWidth - 12, kBoardHeight - 12, theme.near);
        // Bulbs all round, every other one lit.
        int i = 0;
        for (int x = 8; x < kSignWidth - 4; x += 16, ++i) {
            c.FillCircle(static_cast<float>(x), 3.5f, 2.5f, i % 2 ? theme.accent3 : theme.accent);
            c.FillCircle(static_cast<float>(x), kBoardHeight - 3.5f, 2.5f,
                         i % 2 ? theme.accent : theme.accent3);
        }
        top.fill = theme.accent;
        top.outline = theme.outline;
        bottom.fill = Hex("#fff4d6");
        bottom.outline = theme.outline;
        break;
    }
    case Look::Tablet: {
        Legs(c, theme.ground, theme.groundDark);
        c.FillRect(0, 0, kSignWidth, kBoardHeight, theme.groundDark);
        c.FillRect(4, 4, kSignWidth - 8, kBoardHeight - 8, theme.ground);
        c.StrokeRect(9, 9, kSignWidth - 18, kBoardHeight - 18, theme.accent);
        top.fill = theme.accent;
        top.outline = theme.outline;
        bottom.fill = theme.accent;
        bottom.outline = theme.outline;
        bottom.twoTone = true;
        bottom.lower = Shade(theme.accent, 0.75f);
        break;
    }
    }
    DrawLabel(c, LabelFont(), rule, kSignWidth / 2, 20, Align::Center, top);
    DrawLabel(c, LabelFont(), key, kSignWidth / 2, 48, Align::Center, bottom);
    return c;
}

// The key line is the same everywhere: the rule every row of lights asks for.
constexpr const char* kJumpOnTheBar = "JUMP (SPACE) AS THE BAR TURNS";

} // namespace

std::vector<ImageAsset> SignAssets() {
    return {
        {"Sign_City_Lights.png",
         [] { return Sign(CityTheme(), Look::Neon, "LIGHTS SWITCH ON THE BAR", kJumpOnTheBar); }},
        {"Sign_Carnival_Tiles.png",
         [] { return Sign(CarnivalTheme(), Look::Booth, "TILES SWAP ON THE BAR", kJumpOnTheBar); }},
        {"Sign_Carnival_Lanterns.png",
         [] { return Sign(CarnivalTheme(), Look::Booth, "RED LIGHTS HURT", kJumpOnTheBar); }},
        {"Sign_Gold_Lanterns.png",
         [] { return Sign(GoldTheme(), Look::Tablet, "RED LIGHTS HURT", kJumpOnTheBar); }},
        {"Sign_Gold_Tiles.png",
         [] { return Sign(GoldTheme(), Look::Tablet, "TILES SWAP ON THE BAR", kJumpOnTheBar); }},
    };
}

} // namespace assets
