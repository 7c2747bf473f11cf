// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assets/Canvas.h"
#include "assets/Palette.h"

#include <functional>
#include <string>

namespace assets {

// The stretch of a level a card shows, found in the level's own data so that it follows the
// level when the level is re-tuned: the picture is centred `offsetX` units right of and `offsetY`
// units above the first entity named `anchor`, and spans `width` world units at the player's
// depth (z = 0). The player is shown standing on the floor `playerX` units from the centre.
struct CardView {
    std::string anchor;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float width = 1400.0f;
    float playerX = -400.0f;
};

struct LevelCardInfo {
    std::string file; // relative to the level root, e.g. "Resources/Levels/TOLVEN - City.xml"
    std::string title;
    int number = 0;
    const Theme* theme = nullptr; // the plain card's scene
    CardView view;
};

// The card image and the picture inside its frame, in pixels of the image.
inline constexpr int kCardWidth = 400;
inline constexpr int kCardHeight = 260;
inline constexpr int kCardPictureX = 8;
inline constexpr int kCardPictureY = 8;
inline constexpr int kCardPictureWidth = 384;
inline constexpr int kCardPictureHeight = 244;

// A texture by its name in the texture list, or null when there is none of that name (the game
// then draws the sprite white).
using TextureLookup = std::function<const Canvas*(const std::string& name)>;

// The generator's own texture of that name: the sprites and the parallax layers the levels use
// (not the menu art: the menus of a level are closed when it starts).
const Canvas* GeneratedTexture(const std::string& name);

// The card with its theme's backdrop instead of the level: the card of a level that cannot be read.
Canvas PlainLevelCard(const Theme& theme, const std::string& title, int number);

// The card of the level file at `levelPath`, drawn as the game would draw that stretch. A file
// that is missing or does not parse gives the plain card and one line on standard error.
Canvas DrawLevelCard(const LevelCardInfo& card, const std::string& levelPath, const TextureLookup& textures);

// The three playable levels' cards: where each looks, its title and number.
const std::vector<LevelCardInfo>& PlayableLevelCards();

} // namespace assets
