// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the committed run-time data: every listed file exists and decodes, music loops have
// their exact length, and every name a level or the code uses is listed.
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <stb/stb_image.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ListEntry {
    std::string name;
    std::string file;
};

std::vector<ListEntry> ReadList(const std::string& path, const char* nameKey, const char* fileKey) {
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << path;
    std::vector<ListEntry> out;
    for (auto* e = doc.FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* name = e->Attribute(nameKey);
        const char* file = fileKey ? e->Attribute(fileKey) : nullptr;
        EXPECT_NE(name, nullptr) << path;
        out.push_back({name ? name : "", file ? file : ""});
    }
    return out;
}

std::set<std::string> Names(const std::vector<ListEntry>& list) {
    std::set<std::string> out;
    for (const auto& e : list) {
        out.insert(e.name);
    }
    return out;
}

const std::vector<ListEntry>& Textures() {
    static const auto list = ReadList("Resources/Images/TextureList.xml", "TextureName", "Filename");
    return list;
}
const std::vector<ListEntry>& Music() {
    static const auto list = ReadList("Resources/Audio/AudioList.xml", "AudioName", nullptr);
    return list;
}
const std::vector<ListEntry>& Effects() {
    static const auto list = ReadList("Resources/Audio/SFXList.xml", "AudioName", nullptr);
    return list;
}

struct Decoded {
    bool ok = false;
    int channels = 0;
    int rate = 0;
    sf_count_t frames = 0;
    std::vector<float> samples;
};

Decoded DecodeSound(const std::string& path) {
    Decoded d;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        return d;
    }
    d.channels = info.channels;
    d.rate = info.samplerate;
    d.samples.resize(static_cast<size_t>(info.frames) * info.channels);
    d.frames = sf_readf_float(f, d.samples.data(), info.frames);
    d.ok = d.frames == info.frames && d.frames > 0;
    sf_close(f);
    return d;
}

// Animated sprites are one row of equal frames; level files address them by these counts
// (docs/Sprites.md lists the animations). The level builder lays dead-zone tiles 128 wide and
// draws the moths' rod 12 and hub 40 units across, one texel per unit.
struct Strip {
    const char* name;
    int frames;
    int frameWidth;
    int frameHeight;
};
const Strip kStrips[] = {
    {"Player.png", 12, 64, 96},        {"ElectricCat.png", 12, 96, 96},    {"Pingu.png", 11, 80, 96},
    {"Moths.png", 4, 128, 128},        {"Lantern.png", 6, 64, 96},         {"DanceFloorTile.png", 6, 128, 64},
    {"CheckPoint.png", 4, 48, 128},    {"Exit.png", 4, 96, 160},           {"Speaker.png", 4, 96, 128},
    {"TransitionSave.png", 2, 64, 96}, {"MovingPlatform.png", 1, 256, 48}, {"Bullet.png", 1, 24, 24},
    {"Ground_Floor.png", 1, 512, 64},  {"UI_Glyphs.png", 44, 24, 36},      {"DeadZone.png", 1, 128, 32},
    {"MothArm.png", 1, 64, 12},        {"MothPivot.png", 1, 40, 40},       {"UI_CountIn.png", 4, 32, 32}};

const char* const kButtons[] = {"UI_StartButton", "UI_LevelSelButton", "UI_CreditButton", "UI_ExitButton",
                                "UI_ConfirmYes",  "UI_ConfirmNo",      "UI_CreditBack",   "UI_SelectLevel",
                                "UI_BackButton",  "UI_Upbutton",       "UI_DownButton",   "ResumeButton",
                                "QuitButton",     "HowToPlayButton",   "YesButton",       "NoButton",
                                "BackButton",     "RetryButton",       "LoseQuitButton",  "QuitYesButton",
                                "QuitNoButton",   "UI_OptionsButton",  "OptionsButton",   "UI_OptLess",
                                "UI_OptMore",     "UI_OptCalibrate",   "UI_OptBack",      "UI_CalKeep",
                                "UI_CalDiscard",  "UI_CalCancel",      "UI_CalDone"};
// The pause menu's restarts and the end screen's way out.
const char* const kMoreButtons[] = {"RestartCheckpointButton", "RestartLevelButton", "EndMainMenuButton"};

bool IsButton(const std::string& texture) {
    const auto named = [&](const char* b) { return texture == std::string(b) + ".png"; };
    return std::any_of(std::begin(kButtons), std::end(kButtons), named) ||
           std::any_of(std::begin(kMoreButtons), std::end(kMoreButtons), named);
}

// How many frames a texture's strip holds: the table above, two for a button, else one.
int FramesOf(const std::string& texture) {
    for (const Strip& strip : kStrips) {
        if (texture == strip.name) {
            return strip.frames;
        }
    }
    return IsButton(texture) ? 2 : 1;
}

TEST(Resources, EveryListedImageExistsAndDecodes) {
    ASSERT_GT(Textures().size(), 40u);
    // The texture manager has 200 slots; the editor appends its imports to this list.
    EXPECT_LT(Textures().size(), 200u) << "no slot left for an imported texture";
    std::set<std::string> seen;
    for (const ListEntry& e : Textures()) {
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(seen.insert(e.name).second) << "listed twice";
        // The texture name is the file name without its folder.
        EXPECT_EQ(fs::path(e.file).filename().string(), e.name);
        int w = 0;
        int h = 0;
        int n = 0;
        unsigned char* pixels = stbi_load(e.file.c_str(), &w, &h, &n, 4);
        ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        // Modest sizes: nothing larger than the view it is drawn in.
        EXPECT_LE(w, 2048);
        EXPECT_LE(h, 1080);
        stbi_image_free(pixels);
    }
}

TEST(Resources, EveryListedSoundExistsAndDecodes) {
    ASSERT_FALSE(Music().empty());
    ASSERT_FALSE(Effects().empty());
    for (const auto* list : {&Music(), &Effects()}) {
        for (const ListEntry& e : *list) {
            SCOPED_TRACE(e.name);
            EXPECT_EQ(e.name.find_first_of("/\\"), std::string::npos) << "bare file names only";
            const Decoded d = DecodeSound("Resources/Audio/" + e.name);
            ASSERT_TRUE(d.ok);
            EXPECT_EQ(d.rate, 44100);
            float peak = 0;
            for (float v : d.samples) {
                peak = std::max(peak, std::fabs(v));
            }
            EXPECT_GT(peak, 0.1f) << "audible";
            // Decoded Vorbis must not clip.
            EXPECT_LE(peak, 1.0f);
        }
    }
}

// Music file names carry their tempo ("..._96bpm.ogg"); each loop is exactly 8 bars of it.
TEST(Resources, EveryMusicLoopIsEightBarsAtItsTempo) {
    const std::regex tempo("_([0-9]+)bpm\\.");
    std::map<int, int> perTempo;
    for (const ListEntry& e : Music()) {
        SCOPED_TRACE(e.name);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(e.name, m, tempo)) << "no tempo in the name";
        const int bpm = std::stoi(m[1]);
        const double exact = 8.0 * 4.0 * 60.0 / bpm * 44100.0;
        const Decoded d = DecodeSound("Resources/Audio/" + e.name);
        ASSERT_TRUE(d.ok);
        EXPECT_LE(std::fabs(static_cast<double>(d.frames) - exact), 1.0) << d.frames << " vs " << exact;
        EXPECT_EQ(d.channels, 2);
        ++perTempo[bpm];
    }
    // Each playable level has a base, at least two layers and a second section at its tempo.
    for (int bpm : {96, 134, 118}) {
        EXPECT_GE(perTempo[bpm], 4) << bpm;
    }
}

TEST(Resources, NamesTheGameUsesAreListed) {
    const auto textures = Names(Textures());
    const auto music = Names(Music());
    const auto effects = Names(Effects());
    for (const char* name : {"placeholder_JUMP.ogg", "placeholder_damaged.ogg", "playerReflect.ogg",
                             "levelose.ogg", "MenuSFX_Select.wav"}) {
        EXPECT_TRUE(effects.count(name)) << name;
    }
    EXPECT_TRUE(music.count("01.Base_Loop_96bpm.ogg"));
    EXPECT_TRUE(textures.count("Ground_Floor.png"));
    EXPECT_TRUE(textures.count("Bullet.png"));
    // Each menu entity has a texture of its own name.
    for (const char* entity :
         {"UI_mainMenuBg", "UI_QuiteGameText", "UI_QuitGameUI", "UI_ButtonsBoard", "UI_blackGradMenu",
          "UI_CreditScreen", "UI_blackFadeIn", "UI_LevelSelectBoard", "UI_levelSelBg", "UI_Level1_Img",
          "UI_Level2_Img", "UI_Level3_Img", "howToPlayScreen", "PauseMenu", "quitGame", "rectangleUI",
          "LoseScreen", "ConfirmationScreen"}) {
        EXPECT_TRUE(textures.count(std::string(entity) + ".png")) << entity;
    }
}

// A button's strip holds two equal frames, normal then hover, and hovering must show.
TEST(Resources, EveryButtonIsTwoDifferentFrames) {
    for (const char* button : kButtons) {
        SCOPED_TRACE(button);
        const std::string path = std::string("Resources/Images/") + button + ".png";
        int w = 0;
        int h = 0;
        int n = 0;
        unsigned char* p = stbi_load(path.c_str(), &w, &h, &n, 4);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(w % 2, 0);
        const int half = w / 2;
        int differing = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < half; ++x) {
                const unsigned char* a = p + (y * w + x) * 4;
                const unsigned char* b = p + (y * w + x + half) * 4;
                differing += a[0] != b[0] || a[1] != b[1] || a[2] != b[2] || a[3] != b[3];
            }
        }
        EXPECT_GT(differing, half * h / 20) << "hover frame looks like the normal frame";
        stbi_image_free(p);
    }
}

// Walks every element of a level file, calling `visit` on each component element.
void ForEachComponent(const tinyxml2::XMLElement* entity,
                      const std::function<void(const tinyxml2::XMLElement*)>& visit) {
    for (auto* child = entity->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::string(child->Name()) == "Object") {
            ForEachComponent(child, visit);
        } else {
            visit(child);
        }
    }
}

TEST(Resources, EveryNameALevelUsesIsListed) {
    const auto textures = Names(Textures());
    const auto music = Names(Music());
    const auto effects = Names(Effects());
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator("Resources/Levels")) {
        if (entry.path().extension() == ".xml") {
            files.push_back(entry.path());
        }
    }
    if (fs::exists("Resources/Archetype/Archetype.xml")) {
        files.push_back("Resources/Archetype/Archetype.xml");
    }
    ASSERT_GE(files.size(), 9u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.LoadFile(file.string().c_str()), tinyxml2::XML_SUCCESS);
        bool hasCamera = false;
        for (auto* e = doc.FirstChildElement(); e; e = e->NextSiblingElement()) {
            const char* entityName = e->Attribute("Name");
            hasCamera = hasCamera || (entityName && std::string(entityName) == "CAMERA");
            ForEachComponent(e, [&](const tinyxml2::XMLElement* c) {
                const std::string kind = c->Attribute("Name") ? c->Attribute("Name") : "";
                auto check = [&](const char* key, const std::set<std::string>& list, bool emptyOk) {
                    const char* value = c->Attribute(key);
                    if (!value || (emptyOk && !*value)) {
                        return;
                    }
                    EXPECT_TRUE(list.count(value))
                        << kind << " " << key << "=\"" << value << "\" is not listed";
                };
                if (kind == "SpriteID" || kind == "EmitterID") {
                    check("TextureName", textures, false);
                } else if (kind == "ElectricCatID") {
                    check("BulletPicName", textures, false);
                } else if (kind == "AudioID") {
                    const char* value = c->Attribute("filename");
                    ASSERT_NE(value, nullptr);
                    EXPECT_TRUE(music.count(value) || effects.count(value)) << value;
                } else if (kind == "TransitionMusicID") {
                    check("TransitionMusicFileName", effects, true);
                    check("NewBGMFileName", music, false);
                }
            });
        }
        if (file.parent_path().filename() == "Levels") {
            EXPECT_TRUE(hasCamera) << "every level needs a CAMERA";
        }
    }
}

// The level files load with the game's own parser; every level has a camera.
TEST(Resources, EveryLevelLoadsWithACamera) {
    for (const auto& entry : fs::directory_iterator("Resources/Levels")) {
        SCOPED_TRACE(entry.path().string());
        EntityManager manager;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        manager.ParseLevel(entry.path().string());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        Entity* camera = manager.FindByName("CAMERA");
        ASSERT_NE(camera, nullptr);
        EXPECT_NE(camera->GetComponent<Transform>(), nullptr);
    }
}

// The camera sees 2 x 351 x tan(45 rad) = 1137.1 world units of height at depth 0, and 16/9 of
// that across: full-screen art must cover it.
TEST(Resources, StartUpScreensFillTheView) {
    struct Case {
        const char* file;
        const char* entity;
    };
    for (const Case& c : {Case{"SplashScreen.xml", "SplashArt"}, Case{"TeamLogo.xml", "TeamLogoArt"},
                          Case{"EndScreen.xml", "EndArt"}, Case{"MainMenu.xml", "UI_mainMenuBg"}}) {
        SCOPED_TRACE(c.file);
        EntityManager manager;
        testing::internal::CaptureStdout();
        manager.ParseLevel(std::string("Resources/Levels/") + c.file);
        testing::internal::GetCapturedStdout();
        Entity* art = manager.FindByName(c.entity);
        ASSERT_NE(art, nullptr);
        const Transform* t = art->GetComponent<Transform>();
        ASSERT_NE(t, nullptr);
        EXPECT_GE(t->scale.x, 2021.5f);
        EXPECT_GE(t->scale.y, 1137.1f);
        EXPECT_EQ(t->position.z, 0.0f);
    }
}

// The editor's new-level template: a player standing on the ground, followed by the camera.
TEST(Resources, NewLevelHasAPlayerStandingOnTheGround) {
    EntityManager manager;
    testing::internal::CaptureStdout();
    manager.ParseLevel("Resources/Levels/New.xml");
    testing::internal::GetCapturedStdout();
    Entity* player = manager.FindByName("PLAYER");
    Entity* ground = manager.FindByName("Ground");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(ground, nullptr);
    const Transform* p = player->GetComponent<Transform>();
    const Transform* g = ground->GetComponent<Transform>();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(g, nullptr);
    const float feet = p->position.y - p->scale.y / 2;
    const float top = g->position.y + g->scale.y / 2;
    EXPECT_GE(feet, top);
    EXPECT_LE(feet - top, 10.0f) << "the player starts just above the ground";
    EXPECT_LT(std::fabs(p->position.x - g->position.x), g->scale.x / 2);
}

TEST(Resources, SpriteStripsHaveTheirFrames) {
    for (const Strip& strip : kStrips) {
        SCOPED_TRACE(strip.name);
        int w = 0;
        int h = 0;
        int n = 0;
        unsigned char* p = stbi_load((std::string("Resources/Images/") + strip.name).c_str(), &w, &h, &n, 4);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(w, strip.frames * strip.frameWidth);
        EXPECT_EQ(h, strip.frameHeight);
        // Characters and props have a transparent background; floor tiles fill their frame.
        if (strip.frames > 1 && std::string(strip.name) != "DanceFloorTile.png") {
            EXPECT_EQ(p[3], 0) << "top-left pixel is not transparent";
        }
        // Every frame shows something: an animation selected by index never goes blank.
        for (int frame = 0; frame < strip.frames; ++frame) {
            int opaque = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = frame * strip.frameWidth; x < (frame + 1) * strip.frameWidth; ++x) {
                    opaque += p[(y * w + x) * 4 + 3] > 0;
                }
            }
            // A glyph may be as small as a full stop, and the space is blank on purpose.
            if (std::string(strip.name) == "UI_Glyphs.png") {
                EXPECT_EQ(opaque > 0, frame != 0) << "glyph " << frame;
                continue;
            }
            EXPECT_GT(opaque, strip.frameWidth * h / 20) << "frame " << frame << " is (nearly) empty";
        }
        stbi_image_free(p);
    }
}

// The player and the PINGU are drawn unflipped while they face left: their controllers set
// flipX to turn them right. Their eyes (the one near-black of their palette) must therefore lie
// in the left half of every frame, or they would run and shoot backwards.
TEST(Resources, CharactersFaceLeftUnflipped) {
    const unsigned char eye[3] = {0x10, 0x10, 0x1a};
    for (const char* name : {"Player.png", "Pingu.png"}) {
        SCOPED_TRACE(name);
        const Strip* strip = nullptr;
        for (const Strip& s : kStrips) {
            strip = std::string(s.name) == name ? &s : strip;
        }
        ASSERT_NE(strip, nullptr);
        int w = 0;
        int h = 0;
        int n = 0;
        unsigned char* p = stbi_load((std::string("Resources/Images/") + name).c_str(), &w, &h, &n, 4);
        ASSERT_NE(p, nullptr);
        for (int frame = 0; frame < strip->frames; ++frame) {
            SCOPED_TRACE(frame);
            double sumX = 0;
            int count = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < strip->frameWidth; ++x) {
                    const unsigned char* px = p + (y * w + frame * strip->frameWidth + x) * 4;
                    if (px[3] == 255 && px[0] == eye[0] && px[1] == eye[1] && px[2] == eye[2]) {
                        sumX += x;
                        ++count;
                    }
                }
            }
            ASSERT_GT(count, 0) << "no eyes";
            EXPECT_LT(sumX / count, strip->frameWidth / 2.0) << "the eyes are on the right";
        }
        stbi_image_free(p);
    }
}

// A sprite's frame width is the strip's width over the frames its animations add up to, so a
// level sprite must name exactly the strip's frames, and a button its two looks.
TEST(Resources, LevelSpritesCoverTheirWholeStrip) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator("Resources/Levels")) {
        files.push_back(entry.path());
    }
    if (fs::exists("Resources/Archetype/Archetype.xml")) {
        files.push_back("Resources/Archetype/Archetype.xml");
    }
    int sprites = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.LoadFile(file.string().c_str()), tinyxml2::XML_SUCCESS);
        for (auto* e = doc.FirstChildElement(); e; e = e->NextSiblingElement()) {
            ForEachComponent(e, [&](const tinyxml2::XMLElement* c) {
                const char* kind = c->Attribute("Name");
                const char* texture = c->Attribute("TextureName");
                if (!kind || std::string(kind) != "SpriteID" || !texture) {
                    return;
                }
                SCOPED_TRACE(texture);
                ++sprites;
                int total = 0;
                int animations = 0;
                for (auto* a = c->FirstChildElement(); a; a = a->NextSiblingElement(), ++animations) {
                    const int start = a->IntAttribute("StartFrame", 0);
                    const int end = a->IntAttribute("EndFrame", 0);
                    EXPECT_LE(start, end) << a->Attribute("Name");
                    total += end - start + 1;
                }
                EXPECT_EQ(total, FramesOf(texture));
                if (IsButton(texture)) {
                    EXPECT_EQ(animations, 2) << "a button needs its normal and hover animations";
                }
            });
        }
    }
    EXPECT_GT(sprites, 0);
}

// The level table sets the tempo the beat schedules count in; the music the level's camera
// plays, and every layer or section it switches to, must run at that tempo.
TEST(Resources, PlayableLevelMusicRunsAtTheTableTempo) {
    const std::regex bpm("_([0-9]+)bpm\\.");
    for (int level : {5, 6, 7, 8}) {
        SCOPED_TRACE(level);
        const LevelInfo* info = FindLevelInfo(level);
        ASSERT_NE(info, nullptr);
        ASSERT_GT(info->tempo, 0);
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.LoadFile(info->file), tinyxml2::XML_SUCCESS) << info->file;
        bool cameraMusic = false;
        for (auto* e = doc.FirstChildElement(); e; e = e->NextSiblingElement()) {
            const std::string entity = e->Attribute("Name") ? e->Attribute("Name") : "";
            ForEachComponent(e, [&](const tinyxml2::XMLElement* c) {
                const std::string kind = c->Attribute("Name") ? c->Attribute("Name") : "";
                const char* track = kind == "AudioID"             ? c->Attribute("filename")
                                    : kind == "TransitionMusicID" ? c->Attribute("NewBGMFileName")
                                                                  : nullptr;
                if (!track || !Names(Music()).count(track)) {
                    return; // effects carry no tempo
                }
                std::cmatch m;
                ASSERT_TRUE(std::regex_search(track, m, bpm)) << track;
                EXPECT_EQ(std::stoi(m[1]), info->tempo) << entity << " plays " << track;
                cameraMusic = cameraMusic || (entity == "CAMERA" && kind == "AudioID");
            });
        }
        EXPECT_TRUE(cameraMusic) << "the camera plays no music, so the level has no beat";
    }
}

} // namespace
