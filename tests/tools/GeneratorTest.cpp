// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/Generator.h"
#include "assets/Synth.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A sample that touches every kind of output: sprite strips, a scene, a button, a level card
// (drawn from the committed level), a music layer (the whole song is rendered for it), an Ogg
// effect and the WAV effect.
const std::vector<std::string> kSample = {"Player.png",
                                          "ElectricCat.png",
                                          "City_Far.png",
                                          "UI_StartButton.png",
                                          "UI_Level2_Img.png",
                                          "placeholder_JUMP.ogg",
                                          "MenuSFX_Select.wav",
                                          "Carnival_Bass_Loop_134bpm.ogg"};

fs::path Folder(const std::string& image, const std::string& root) {
    const bool isImage = image.size() > 4 && image.compare(image.size() - 4, 4, ".png") == 0;
    return fs::path(root) / "Resources" / (isImage ? "Images" : "Audio") / image;
}

TEST(Generator, TwoRunsWriteTheSameBytesAndMatchTheCommittedData) {
    const fs::path base = test::TempDir();
    const std::string first = (base / "first").string();
    const std::string second = (base / "second").string();
    for (const std::string& root : {first, second}) {
        assets::GenerateOptions options;
        options.root = root;
        options.levelRoot = ".";
        options.only = kSample;
        options.verbose = false;
        ASSERT_EQ(assets::Generate(options), 0);
    }
    for (const std::string& name : kSample) {
        SCOPED_TRACE(name);
        const std::string a = ReadBytes(Folder(name, first));
        ASSERT_FALSE(a.empty());
        EXPECT_TRUE(a == ReadBytes(Folder(name, second))) << "two runs differ";
        // The committed file is what the generator makes now: nobody forgot `make assets`.
        EXPECT_TRUE(a == ReadBytes(Folder(name, "."))) << "Resources/ is out of date; run make assets";
    }
    for (const char* list : {"Images/TextureList.xml", "Audio/AudioList.xml", "Audio/SFXList.xml"}) {
        SCOPED_TRACE(list);
        const std::string a = ReadBytes(fs::path(first) / "Resources" / list);
        EXPECT_EQ(a, ReadBytes(fs::path(second) / "Resources" / list));
        EXPECT_EQ(a, ReadBytes(fs::path("Resources") / list));
    }
    fs::remove_all(base);
}

TEST(Generator, OnlyWritesTheSelectedFilesButListsEverything) {
    const std::string root = test::TempDir();
    assets::GenerateOptions options;
    options.root = root;
    options.only = {"Bullet.png"};
    options.verbose = false;
    ASSERT_EQ(assets::Generate(options), 0);
    EXPECT_TRUE(fs::exists(fs::path(root) / "Resources/Images/Bullet.png"));
    EXPECT_FALSE(fs::exists(fs::path(root) / "Resources/Images/Player.png"));
    EXPECT_FALSE(fs::exists(fs::path(root) / "Resources/Audio/placeholder_JUMP.ogg"));
    const std::string list = ReadBytes(fs::path(root) / "Resources/Images/TextureList.xml");
    EXPECT_NE(list.find("TextureName=\"Player.png\" Filename=\"Resources/Images/Player.png\""),
              std::string::npos);
    EXPECT_EQ(list.find("\n\n"), std::string::npos) << "one entry per line";
    fs::remove_all(root);
}

// Without the fonts every label would silently vanish from the committed art.
TEST(Generator, WithoutTheFontsNothingIsWritten) {
    const std::string root = test::TempDir();
    assets::GenerateOptions options;
    options.root = root;
    options.only = {"UI_StartButton.png", "levelose.ogg"};
    options.verbose = false;
    options.fontFolder = root + "/no-fonts-here";
    testing::internal::CaptureStderr();
    EXPECT_NE(assets::Generate(options), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("fonts-dejavu-core"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(fs::path(root) / "Resources")) << "something was written";
    // The default folder works again for the next run.
    options.fontFolder = assets::kDefaultFontFolder;
    options.only = {"UI_StartButton.png"};
    EXPECT_EQ(assets::Generate(options), 0);
    EXPECT_TRUE(ReadBytes(fs::path(root) / "Resources/Images/UI_StartButton.png") ==
                ReadBytes("Resources/Images/UI_StartButton.png"));
    fs::remove_all(root);
}

TEST(Generator, FileNamesAreUniqueAndTyped) {
    std::vector<std::string> all = assets::ImageNames();
    const auto music = assets::MusicNames();
    const auto effects = assets::EffectNames();
    all.insert(all.end(), music.begin(), music.end());
    all.insert(all.end(), effects.begin(), effects.end());
    std::set<std::string> seen;
    for (const std::string& name : all) {
        EXPECT_TRUE(seen.insert(name).second) << "twice: " << name;
        EXPECT_EQ(name.find_first_of("/\\"), std::string::npos) << "a bare file name: " << name;
    }
    for (const std::string& name : assets::ImageNames()) {
        EXPECT_TRUE(name.ends_with(".png")) << name;
    }
    for (const std::string& name : music) {
        EXPECT_TRUE(name.ends_with(".ogg")) << name;
    }
}

TEST(Generator, LoopLengthIsRoundedOnceFromTheExactLength) {
    struct Case {
        double bpm;
        size_t frames;
    };
    // 8 bars x 4 beats x 60 / bpm x 44100: exact at 96 bpm, rounded up at 134, down at 118.
    for (const Case& c : {Case{96, 882000}, Case{134, 631881}, Case{118, 717559}, Case{100, 846720}}) {
        EXPECT_EQ(assets::LoopFrames(c.bpm), c.frames) << c.bpm;
    }
}

TEST(Generator, LoopsWrapNotesPastTheEndToTheStart) {
    assets::Loop loop(10);
    loop.Add({1, 1, 1, 1}, 8, 1.0f, 0.0f);
    // Centre pan is equal power: each side gets cos(45 degrees).
    EXPECT_NEAR(loop.left[8], 0.7071f, 1e-3);
    EXPECT_NEAR(loop.left[9], 0.7071f, 1e-3);
    EXPECT_NEAR(loop.left[0], 0.7071f, 1e-3);
    EXPECT_NEAR(loop.right[1], 0.7071f, 1e-3);
    EXPECT_EQ(loop.left[2], 0.0f);
}

// A pulse of any width averages zero: a narrow one used to carry most of its level as DC.
TEST(Generator, PulseLeadsCarryNoDc) {
    for (float width : {0.1f, 0.3f, 0.5f}) {
        SCOPED_TRACE(width);
        const assets::Mono note = assets::instrument::Lead(220.0f, 0.5f, width, 0.0f);
        double sum = 0;
        double power = 0;
        for (float v : note) {
            sum += v;
            power += static_cast<double>(v) * v;
        }
        const double mean = sum / note.size();
        const double rms = std::sqrt(power / note.size());
        ASSERT_GT(rms, 0.05);
        EXPECT_LT(std::fabs(mean), 0.01 * rms);
    }
}

// The DC blocker takes out an offset but keeps the music, and runs as a loop: no step where
// the end meets the start.
TEST(Generator, LoopDcBlockerRemovesAnOffsetWithoutASeam) {
    const size_t frames = 44100;
    assets::Loop loop(frames);
    for (size_t i = 0; i < frames; ++i) {
        // 441 Hz fits the loop exactly.
        const float tone = 0.5f * static_cast<float>(std::sin(2 * 3.141592653589793 * 441.0 * i / 44100.0));
        loop.left[i] = tone + 0.2f;
        loop.right[i] = tone - 0.1f;
    }
    loop.BlockDc();
    for (const std::vector<float>* channel : {&loop.left, &loop.right}) {
        double sum = 0;
        float peak = 0;
        for (float v : *channel) {
            sum += v;
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LT(std::fabs(sum / frames), 1e-4);
        EXPECT_NEAR(peak, 0.5f, 0.01f) << "the tone stays";
        // The step across the seam is one of the tone's own steps (at most 0.5 * 2 pi 441 / 44100).
        EXPECT_LT(std::fabs(channel->front() - channel->back()), 0.04f);
    }
}

} // namespace
