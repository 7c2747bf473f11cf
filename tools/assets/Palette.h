// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assets/Canvas.h"

#include <string>

namespace assets {

// One palette per level theme; every image of a theme takes its colours from here.
struct Theme {
    // Doubles as a key: LayersOf, Ground, Wall and OneWay compare it with exact strings, so a
    // misspelt name silently gets the gold artwork. It also prefixes the scene file names, as in
    // "City_Sky.png".
    std::string name;
    Rgba skyTop, skyMid, skyBottom;
    Rgba far, farLight;
    // The light partner need not be a paler shade: the city's midLight is the yellow of its lit
    // windows, against a dark blue mid.
    Rgba mid, midLight;
    Rgba near, nearLight;
    Rgba groundTop, ground, groundDark;
    Rgba accent, accent2, accent3;
    Rgba outline;
};

// The sixteen colours are matched to the fields by position alone, from skyTop to outline. A field
// added or moved in Theme shifts the ones after it in all three palettes, and still compiles. The
// static local is built on the first call and lives until the program exits, so SceneAssets can
// hold on to its address.
inline const Theme& CityTheme() {
    static const Theme t{"City",         Hex("#070a1f"), Hex("#1a1648"), Hex("#4a2270"), Hex("#1d1b45"),
                         Hex("#2e2c66"), Hex("#141236"), Hex("#ffd35c"), Hex("#0c0a22"), Hex("#ff3f8e"),
                         Hex("#8a8fa8"), Hex("#4b4f6b"), Hex("#2a2c44"), Hex("#ff3f8e"), Hex("#2de2e6"),
                         Hex("#ffd35c"), Hex("#07061a")};
    return t;
}

inline const Theme& CarnivalTheme() {
    static const Theme t{"Carnival",     Hex("#2b0b3f"), Hex("#a52a5a"), Hex("#ff9a3d"), Hex("#5a1f4f"),
                         Hex("#8a3a6a"), Hex("#3a1240"), Hex("#ffe066"), Hex("#23092b"), Hex("#ffc145"),
                         Hex("#5fbf5a"), Hex("#a0522d"), Hex("#5c2a17"), Hex("#d7263d"), Hex("#1b998b"),
                         Hex("#ffc145"), Hex("#1a0716")};
    return t;
}

inline const Theme& GoldTheme() {
    static const Theme t{"Gold",         Hex("#1a0d08"), Hex("#6b3a12"), Hex("#e0a040"), Hex("#4a2a10"),
                         Hex("#7a4a1c"), Hex("#33190a"), Hex("#f2c14e"), Hex("#1f0f06"), Hex("#f2c14e"),
                         Hex("#f2c14e"), Hex("#b88b4a"), Hex("#6e4a22"), Hex("#f2c14e"), Hex("#2f9e76"),
                         Hex("#c0392b"), Hex("#140904")};
    return t;
}

// Colours shared by the characters and the menus.
namespace ink {
// The rim that Finish puts round the sprites; scenery such as the temple columns uses the theme's
// own outline instead.
inline const Rgba kOutline = Hex("#0b0716");
inline const Rgba kWhite = Hex("#f4f1e8");
inline const Rgba kBlack = Hex("#10101a");
inline const Rgba kSkin = Hex("#f1b98c");
inline const Rgba kTeal = Hex("#22b8b0");
inline const Rgba kPink = Hex("#ff3f8e");
inline const Rgba kYellow = Hex("#ffd35c");
inline const Rgba kOrange = Hex("#ff8a3d");
inline const Rgba kRed = Hex("#e0303a");
inline const Rgba kGreen = Hex("#5fdc6a");
inline const Rgba kCyan = Hex("#2de2e6");
inline const Rgba kSteel = Hex("#8a93b0");
inline const Rgba kDarkSteel = Hex("#454b66");
inline const Rgba kPanel = Hex("#241a3f");
inline const Rgba kPanelLight = Hex("#3d2d63");
inline const Rgba kGold = Hex("#f2c14e");
} // namespace ink

} // namespace assets
