// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assets/Canvas.h"
#include "assets/Text.h"

#include <functional>
#include <string>
#include <vector>

namespace assets {

// One image file of Resources/Images, drawn on demand.
struct ImageAsset {
    std::string name; // file name and texture name, e.g. "Player.png"
    std::function<Canvas()> draw;
};

// Sound samples, interleaved when stereo.
struct AudioClip {
    int channels = 2;
    int sampleRate = 44100;
    std::vector<float> samples;
    size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

// A group of music files rendered together (the layers of one song are levelled as they stack),
// or one effect.
struct SoundGroup {
    std::vector<std::string> names;
    bool music = true; // music list or effect list
    std::function<std::vector<AudioClip>()> render;
};

std::vector<ImageAsset> SpriteAssets();
std::vector<ImageAsset> SceneAssets();
// The signs that teach the rule of the lights, one per level and kind of row.
std::vector<ImageAsset> SignAssets();
// The level cards are drawn from the playable levels under `levelRoot` (a repository root).
std::vector<ImageAsset> MenuAssets(const std::string& levelRoot = ".");
std::vector<SoundGroup> MusicAssets();
std::vector<SoundGroup> EffectAssets();

// The game's icon at one size (square), for the desktop and the window.
struct IconAsset {
    int size = 0;
    std::function<Canvas()> draw;
};
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
// The desktop's name of the game: its icons, desktop entry and metainfo are named after it.
inline constexpr const char* kAppId = "io.github.briska.Briska";
// The size the game's window carries, kept beside the textures as "Resources/Images/Icon.png"
// (not in the texture list: no level draws it).
inline constexpr int kWindowIconSize = 64;
std::vector<IconAsset> IconAssets();
// Where the icon of this size goes below the repository root.
std::string IconPath(int size);

struct GenerateOptions {
    // The repository root; files go to <root>/Resources/Images and <root>/Resources/Audio.
    std::string root = ".";
    // The repository root the level cards read the levels from; empty for `root`.
    std::string levelRoot;
    // When not empty, only these file names are written (the lists are always written in full);
    // "icons" selects the icons.
    std::vector<std::string> only;
    bool verbose = true;
    // The folder of the DejaVu faces the labels are drawn with.
    std::string fontFolder = kDefaultFontFolder;
};

// Writes the selected files and the three lists. Returns the number of files that failed; without
// the fonts it writes nothing and returns 1, rather than art with its labels missing.
int Generate(const GenerateOptions& options);

// Every file name the generator makes, in list order.
std::vector<std::string> ImageNames();
std::vector<std::string> MusicNames();
std::vector<std::string> EffectNames();

} // namespace assets
