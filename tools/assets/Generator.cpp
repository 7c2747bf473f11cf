// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/Generator.h"

#include "assets/AudioFile.h"
#include "assets/Text.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace assets {

namespace {

// Vorbis quality 0.4 (about 128 kbit/s stereo) keeps the music clean and the repository small.
constexpr float kVorbisQuality = 0.4f;

// The order sprites, scenes, signs, menus becomes the row order of the texture list and of
// ImageNames(). The default root serves ImageNames(), which reads only the names and draws
// nothing.
std::vector<ImageAsset> AllImages(const std::string& levelRoot = ".") {
    std::vector<ImageAsset> all = SpriteAssets();
    for (std::vector<ImageAsset> more : {SceneAssets(), SignAssets(), MenuAssets(levelRoot)}) {
        all.insert(all.end(), more.begin(), more.end());
    }
    return all;
}

// FNV-1a: each file gets its own fixed Ogg serial number.
uint32_t Fnv1a(const std::string& text) {
    uint32_t h = 2166136261u;
    // Going through unsigned char keeps bytes above 127 from being sign-extended, which would
    // change the hash where plain char is signed.
    for (unsigned char c : text) {
        // The unsigned product wraps modulo 2^32, as the hash expects.
        h = (h ^ c) * 16777619u;
    }
    return h;
}

// The length test comes first because s.size() - tail.size() would wrap for a name shorter than
// the tail. The match is case-sensitive.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Only "Texture" rows use their second string; for other elements it is ignored, so audio rows
// pass it empty. The result is false if opening, writing or closing the file fails.
bool WriteList(const std::string& path, const char* element,
               const std::vector<std::pair<std::string, std::string>>& rows) {
    tinyxml2::XMLDocument doc;
    for (const auto& [key, value] : rows) {
        tinyxml2::XMLElement* e = doc.NewElement(element);
        if (std::string(element) == "Texture") {
            e->SetAttribute("TextureName", key.c_str());
            e->SetAttribute("Filename", value.c_str());
        } else {
            e->SetAttribute("AudioName", key.c_str());
        }
        doc.InsertEndChild(e);
    }
    // One element per line, as the game's own list writer leaves them (tinyxml2's printer
    // puts a blank line between top-level elements).
    tinyxml2::XMLPrinter printer;
    // Printing to memory rather than straight to disk lets the text be edited before it is
    // written.
    doc.Print(&printer);
    std::string text = printer.CStr();
    // Each pass drops one newline and searches again from the start, so longer runs shrink too:
    // three newlines become two, then one. The text gets shorter every time, so the loop ends.
    for (size_t at; (at = text.find("\n\n")) != std::string::npos;) {
        text.erase(at, 1);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first in the condition so the file is closed even after a short write. It also
    // flushes the buffer, so a full disk may only show up here.
    return std::fclose(f) == 0 && ok;
}

} // namespace

std::vector<std::string> ImageNames() {
    std::vector<std::string> names;
    for (const ImageAsset& a : AllImages()) {
        names.push_back(a.name);
    }
    return names;
}

// Flattens the groups in order without calling render, so listing names costs no synthesis.
std::vector<std::string> MusicNames() {
    std::vector<std::string> names;
    for (const SoundGroup& g : MusicAssets()) {
        names.insert(names.end(), g.names.begin(), g.names.end());
    }
    return names;
}

std::vector<std::string> EffectNames() {
    std::vector<std::string> names;
    for (const SoundGroup& g : EffectAssets()) {
        names.insert(names.end(), g.names.begin(), g.names.end());
    }
    return names;
}

// The path is relative, and Generate() puts the root in front. Size 64 lands in the folder
// 64x64/apps.
std::string IconPath(int size) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    return "packaging/icons/hicolor/" + folder + "/apps/" + kAppId + ".png";
}

int Generate(const GenerateOptions& options) {
    namespace fs = std::filesystem;
    // The folder must be set before the fonts are first asked for, and both fonts are checked
    // before any directory is created, so a failure here leaves the disk untouched.
    SetFontFolder(options.fontFolder);
    if (!LabelFont().Ok() || !BodyFont().Ok()) {
        std::fprintf(stderr,
                     "Assets: the labels need the DejaVu fonts (fonts-dejavu-core) in \"%s\"; "
                     "nothing written\n",
                     options.fontFolder.c_str());
        return 1;
    }
    const fs::path images = fs::path(options.root) / "Resources" / "Images";
    const fs::path audio = fs::path(options.root) / "Resources" / "Audio";
    // Passing an error_code keeps the filesystem calls from throwing; failures are counted per
    // file through report() instead.
    std::error_code ec;
    fs::create_directories(images, ec);
    fs::create_directories(audio, ec);
    // An empty selection matches every name, including the special word "icons". Otherwise the
    // name must match exactly.
    auto selected = [&](const std::string& name) {
        return options.only.empty() ||
               std::find(options.only.begin(), options.only.end(), name) != options.only.end();
    };
    int failures = 0;
    auto report = [&](bool ok, const fs::path& path) {
        if (!ok) {
            std::fprintf(stderr, "Assets: cannot write \"%s\"\n", path.string().c_str());
            ++failures;
        } else if (options.verbose) {
            std::printf("wrote %s\n", path.string().c_str());
        }
    };

    std::vector<std::pair<std::string, std::string>> textureRows;
    for (const ImageAsset& a : AllImages(options.levelRoot.empty() ? options.root : options.levelRoot)) {
        // The row is added before the selection test, so a run for a single image still lists all
        // of them.
        textureRows.push_back({a.name, "Resources/Images/" + a.name});
        if (selected(a.name)) {
            const fs::path path = images / a.name;
            report(WritePng(a.draw(), path.string()), path);
        }
    }

    std::vector<std::pair<std::string, std::string>> musicRows;
    std::vector<std::pair<std::string, std::string>> effectRows;
    std::vector<SoundGroup> groups = MusicAssets();
    for (SoundGroup& g : EffectAssets()) {
        groups.push_back(std::move(g));
    }
    for (const SoundGroup& g : groups) {
        for (const std::string& name : g.names) {
            (g.music ? musicRows : effectRows).push_back({name, ""});
        }
        // A group renders as a whole: one selected layer means rendering all its layers, and the
        // group is skipped only when none is wanted.
        if (std::none_of(g.names.begin(), g.names.end(), selected)) {
            continue;
        }
        const std::vector<AudioClip> clips = g.render();
        // Clip i belongs to name i, and the loop stops at the shorter of the two lists.
        for (size_t i = 0; i < g.names.size() && i < clips.size(); ++i) {
            if (!selected(g.names[i])) {
                continue;
            }
            const fs::path path = audio / g.names[i];
            const bool ok = EndsWith(g.names[i], ".wav")
                                ? WriteWav(clips[i], path.string())
                                : WriteOggVorbis(clips[i], path.string(), kVorbisQuality, Fnv1a(g.names[i]));
            report(ok, path);
        }
    }

    if (selected("icons")) {
        for (const IconAsset& icon : IconAssets()) {
            // Drawn once and kept, because the window's size is written to two places below.
            const Canvas canvas = icon.draw();
            const fs::path path = fs::path(options.root) / IconPath(icon.size);
            fs::create_directories(path.parent_path(), ec);
            report(WritePng(canvas, path.string()), path);
            if (icon.size == kWindowIconSize) {
                report(WritePng(canvas, (images / "Icon.png").string()), images / "Icon.png");
            }
        }
    }

    // The lists come last and ignore the selection. A list that cannot be written adds to the
    // failure count like any other file.
    const fs::path textureList = images / "TextureList.xml";
    report(WriteList(textureList.string(), "Texture", textureRows), textureList);
    const fs::path musicList = audio / "AudioList.xml";
    report(WriteList(musicList.string(), "Audio", musicRows), musicList);
    const fs::path effectList = audio / "SFXList.xml";
    report(WriteList(effectList.string(), "Audio", effectRows), effectList);
    return failures;
}

} // namespace assets
