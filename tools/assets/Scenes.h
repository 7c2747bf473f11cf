// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assets/Canvas.h"
#include "assets/Palette.h"

namespace assets {

// Full-screen art is drawn at half of 1920 x 1080; the game stretches it to the view.
constexpr int kSceneWidth = 960;
constexpr int kSceneHeight = 540;

// The three parallax layers of a theme, back to front; the front two are transparent above
// their skylines so the layers behind show through.
Canvas SkyLayer(const Theme& theme);
Canvas FarLayer(const Theme& theme);
Canvas NearLayer(const Theme& theme);
// All three layers flattened: level cards and menu backdrops use it.
Canvas ComposedScene(const Theme& theme);

} // namespace assets
