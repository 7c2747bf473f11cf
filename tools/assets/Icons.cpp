// SPDX-License-Identifier: GPL-3.0-or-later
// The game's icon: the player's first idle frame, facing right, on a rounded square of the
// night city's sky with a lit lantern behind it. Drawn once at 64 x 64 pixels, one texel of the
// player's frame to a pixel; larger sizes repeat each pixel, smaller ones average.
#include "assets/Generator.h"
#include "assets/Palette.h"

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

constexpr int kBase = 64;
constexpr int kPlayerFrames = 12;
constexpr int kPlayerWidth = 32;
constexpr int kPlayerHeight = 48;

Canvas PlayerIdleFrame() {
    for (const ImageAsset& asset : SpriteAssets()) {
        if (asset.name != "Player.png") {
            continue;
        }
        const Canvas strip = asset.draw();
        const int frameWidth = strip.Width() / kPlayerFrames;
        // The strip faces left; the icon's player looks into the picture, to the right.
        Canvas frame(frameWidth, strip.Height());
        for (int y = 0; y < strip.Height(); ++y) {
            for (int x = 0; x < frameWidth; ++x) {
                frame.Set(frameWidth - 1 - x, y, strip.At(x, y));
            }
        }
        return frame.Resized(kPlayerWidth, kPlayerHeight);
    }
    return Canvas(kPlayerWidth, kPlayerHeight);
}

Canvas BaseIcon() {
    const Theme& city = CityTheme();
    Canvas sky(kBase, kBase);
    sky.VerticalGradient(0, 0, kBase, kBase, city.skyTop, city.skyBottom, 8);
    sky.FillCircle(44.0f, 20.0f, 11.0f, Mix(city.accent3, city.skyBottom, 0.55f));
    sky.FillCircle(44.0f, 20.0f, 8.0f, city.accent3);
    sky.FillRect(0, 52, kBase, 12, city.ground);
    sky.FillRect(0, 52, kBase, 2, city.groundTop);
    sky.Blit(PlayerIdleFrame(), 14, 6);

    // The rounded square: corners of radius 10 cut out of the sky.
    constexpr float kRadius = 10.0f;
    Canvas icon(kBase, kBase);
    for (int y = 0; y < kBase; ++y) {
        for (int x = 0; x < kBase; ++x) {
            const float cx = std::clamp(x + 0.5f, kRadius, kBase - kRadius);
            const float cy = std::clamp(y + 0.5f, kRadius, kBase - kRadius);
            if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= kRadius) {
                icon.Set(x, y, sky.At(x, y));
            }
        }
    }
    return icon;
}

} // namespace

std::vector<IconAsset> IconAssets() {
    std::vector<IconAsset> icons;
    for (int size : kIconSizes) {
        icons.push_back({size, [size]() {
                             const Canvas base = BaseIcon();
                             return size >= kBase ? base.Scaled(size / kBase) : base.Resized(size, size);
                         }});
    }
    return icons;
}

} // namespace assets
