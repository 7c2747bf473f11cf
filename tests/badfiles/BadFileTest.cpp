// SPDX-License-Identifier: GPL-3.0-or-later
// Every file of tests/data/bad/ through the loader that meets it in the game, with the lines it
// must print on standard error; after each, the game runs on and still loads a good level.
#include "audio/AudioSystem.h"
#include "audio/SoundLibrary.h"
#include "engine/Engine.h"
#include "entities/Component.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Fields.h"
#include "entities/LevelParts.h"
#include "graphics/GlLoader.h"
#include "graphics/Graphics.h"
#include "graphics/Shader.h"
#include "graphics/TextureManager.h"
#include "physics/CollisionManager.h"
#include "support/GlTestContext.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kBad = "tests/data/bad/";
// A sound that decodes, listed after the bad one so the test sees the list go on.
constexpr const char* kGoodSound = "../../../Resources/Audio/placeholder_JUMP.ogg";

enum class Loader { Level, TextureList, AudioList, Sound, Image, Shader };

struct BadFileCase {
    const char* file;
    Loader loader;
    // Whole lines of standard error, in order, with {path} standing for the file's path; other
    // lines may come between.
    std::vector<std::string> lines;
    // Likewise for standard output, where the level loader reports the values it read.
    std::vector<std::string> outLines = {};
};

std::string Replace(std::string line, const std::string& key, const std::string& value) {
    for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + value.size())) {
        line.replace(at, key.size(), value);
    }
    return line;
}

// The largest texture side of this driver, which the image loader refuses images beyond.
std::string MaxTextureSide() {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return std::to_string(side);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Whether the wanted lines appear whole and in order among the printed ones.
::testing::AssertionResult PrintsInOrder(const std::string& printed, const std::vector<std::string>& wanted) {
    const std::vector<std::string> lines = Lines(printed);
    size_t next = 0;
    for (const std::string& line : lines) {
        if (next < wanted.size() && line == wanted[next]) {
            ++next;
        }
    }
    if (next == wanted.size()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "missing line \"" << wanted[next] << "\" in:\n" << printed;
}

// The systems a bad file can reach, on a hidden window, with frame-stepped sound.
class BadFiles : public ::testing::Test {
protected:
    void SetUp() override {
        BRISKA_REQUIRE_DISPLAY(context.Ok(), "no OpenGL context: " << context.Error());
        listPath = test::WriteTempFile("TextureList.xml", "<Texture TextureName=\"Bullet.png\" "
                                                          "Filename=\"Resources/Images/Bullet.png\"/>\n");
        engine = std::make_unique<Engine>();
        collision = new CollisionManager();
        manager = new EntityManager();
        graphics = new Graphics();
        graphics->Resize(context.width, context.height);
        graphics->textures->listPath = listPath;
        engine->AddSystem(collision);
        engine->AddSystem(manager);
        engine->AddSystem(graphics);
        testing::internal::CaptureStdout();
        engine->InitializeSystems();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override { engine.reset(); }

    // Runs the file through its loader; returns what it printed on standard error and keeps
    // what it printed on standard output in printedOut.
    std::string Load(const BadFileCase& c, const std::string& path) {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        switch (c.loader) {
        case Loader::Level:
            manager->LoadLevel(path);
            break;
        case Loader::TextureList:
            graphics->textures->listPath = path;
            graphics->textures->LoadTextureList();
            break;
        case Loader::Image:
            texture = graphics->textures->LoadTexture(path);
            break;
        case Loader::Shader:
            graphics->shaders->LoadShader("bad", path, "Resources/Shaders/default.frag");
            break;
        case Loader::AudioList:
        case Loader::Sound: {
            AudioOptions options;
            options.output = AudioOutput::FrameStepped;
            options.soundFolder = kBad;
            const std::string list =
                test::WriteTempFile("AudioList.xml", "<Audio AudioName=\"" + std::string(c.file) +
                                                         "\"/>\n<Audio AudioName=\"" + kGoodSound + "\"/>\n");
            options.musicListPath = c.loader == Loader::Sound ? list : path;
            options.effectListPath = test::WriteTempFile("SFXList.xml", "");
            audio = std::make_unique<AudioSystem>(options);
            audio->Initialize();
            audio->Update(kFixedStep);
            break;
        }
        }
        printedOut = testing::internal::GetCapturedStdout();
        return testing::internal::GetCapturedStderr();
    }

    // The game goes on: frames run, and a good level loads whole after the bad file.
    void ExpectTheGameGoesOn() {
        testing::internal::CaptureStdout();
        EXPECT_EQ(engine->RunFrames(3), 3);
        manager->LoadLevel(test::DataPath("levels/three_objects.xml"));
        engine->RunFrames(1);
        testing::internal::GetCapturedStdout();
        EXPECT_NE(manager->FindByName("A"), nullptr);
        EXPECT_NE(manager->FindByName("C"), nullptr);
    }

    test::GlTestContext context{320, 240};
    std::string listPath;
    std::unique_ptr<Engine> engine;
    CollisionManager* collision = nullptr;
    EntityManager* manager = nullptr;
    Graphics* graphics = nullptr;
    std::unique_ptr<AudioSystem> audio;
    std::string printedOut;
    uint32_t texture = 1;
};

class BadFileTable : public BadFiles, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFileTable, PrintsItsLinesAndTheGameGoesOn) {
    const BadFileCase& c = GetParam();
    const std::string path = std::string(kBad) + c.file;
    std::vector<std::string> wanted;
    for (const std::string& line : c.lines) {
        wanted.push_back(Replace(Replace(line, "{path}", path), "{maxSide}", MaxTextureSide()));
    }
    const std::string printed = Load(c, path);
    EXPECT_TRUE(PrintsInOrder(printed, wanted));
    EXPECT_TRUE(PrintsInOrder(printedOut, c.outLines));
    if (c.loader == Loader::Image) {
        EXPECT_EQ(texture, 0u);
    }
    if (c.loader == Loader::Sound) {
        // The bad file has no sound; the next entry of the list still decodes and plays.
        ASSERT_TRUE(audio->musicList.count(c.file));
        EXPECT_FALSE(audio->musicList[c.file]->sound && audio->musicList[c.file]->sound->IsPlayable());
        ASSERT_TRUE(audio->musicList.count(kGoodSound));
        ASSERT_NE(audio->musicList[kGoodSound]->sound, nullptr);
        EXPECT_TRUE(audio->musicList[kGoodSound]->sound->IsPlayable());
        EXPECT_NE(audio->musicList[kGoodSound]->channel, nullptr);
    }
    audio.reset();
    ExpectTheGameGoesOn();
}

const char* const kNoObjects = "Failed to load file. Objects Not Found";
const char* const kNoAudio = "Failed to load Audio List. Objects Not Found";
const char* const kUnlisted = "Graphics: the sprite of \"Crate\" names the texture \"NoSuchTexture.png\", "
                              "which is not in the texture list; it draws untextured";

std::string Decode(const std::string& reason) {
    return "Graphics: cannot decode \"{path}\": " + reason + "; it draws as texture 0";
}

std::string SoundDecode(const std::string& reason) {
    return "Audio: cannot decode \"{path}\": " + reason;
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, BadFileTable,
    ::testing::Values(
        BadFileCase{
            "level_truncated.xml",
            Loader::Level,
            {"Error=XML_ERROR_PARSING_ATTRIBUTE ErrorID=7 (0x7) Line number=3: XMLElement name=Component",
             kNoObjects}},
        BadFileCase{"level_empty.xml",
                    Loader::Level,
                    {"Error=XML_ERROR_EMPTY_DOCUMENT ErrorID=13 (0xd) Line number=0", kNoObjects}},
        // Values that do not scan keep the defaults; a number followed by letters keeps the number.
        BadFileCase{"level_wrong_types.xml",
                    Loader::Level,
                    {},
                    {"Position:<0 , 12 , 0>", "Scale:<0 , 2 , 1>", "rigidBody created"}},
        // Infinite, NaN and out-of-range values are named with their lines and keep the defaults;
        // the frames after them still run; a mass below the smallest float is 0.
        BadFileCase{
            "level_huge_numbers.xml",
            Loader::Level,
            {"Level: \"{path}\": line 2: \"TransformID\" PosX 1e999 is not a finite number; it keeps 0",
             "Level: \"{path}\": line 2: \"TransformID\" PosY nan is not a finite number; it keeps 0",
             "Level: \"{path}\": line 2: \"TransformID\" PosZ -1e999 is not a finite number; it keeps 0",
             "Level: \"{path}\": line 2: \"TransformID\" RotZ 1e38 is out of range (-3600 to 3600); it "
             "keeps 0",
             "Level: \"{path}\": line 2: \"TransformID\" ScaleX 3e38 is out of range (-100000 to "
             "100000); it keeps 0",
             "Level: \"{path}\": line 3: \"RigidBodyID\" restitution nan is not a finite number; it "
             "keeps 0",
             "Level: \"{path}\": line 7: \"TransformID\" ScaleX 99999999999 is out of range (-100000 "
             "to 100000); it keeps 0",
             "Level: \"{path}\": line 9: \"AABBColliderID\" width 2147483648 is out of range (0 to "
             "100000); it keeps 0",
             "Level: \"{path}\": line 9: \"AABBColliderID\" height -32 is out of range (0 to 100000); "
             "it keeps 0",
             "Physics: rigid body of \"PLAYER\" has mass 0, which has no inverse; it takes no "
             "acceleration and no impulse",
             "Physics: rigid body of \"Ground\" has mass 0, which has no inverse; it takes no "
             "acceleration and no impulse"},
            {"Position:<0 , 0 , 0>", "Scale:<0 , 0 , 1>", "Scale:<0 , 64 , 1>"}},
        BadFileCase{
            "level_deep_nesting.xml",
            Loader::Level,
            {"Error=XML_ELEMENT_DEPTH_EXCEEDED ErrorID=18 (0x12) Line number=1: Element nesting is too deep.",
             kNoObjects}},
        BadFileCase{"level_folder.xml",
                    Loader::Level,
                    {"Cannot read \"{path}\": a folder (Is a directory)",
                     "Error=XML_ERROR_FILE_READ_ERROR ErrorID=5 (0x5) Line number=0", kNoObjects}},
        BadFileCase{"level_missing.xml",
                    Loader::Level,
                    {"Cannot read \"{path}\": missing (No such file or directory)", kNoObjects}},
        BadFileCase{"level_unlisted_texture.xml", Loader::Level, {kUnlisted}},
        // Refused by a scan before the parser, whose work grows with the square of the count.
        BadFileCase{
            "level_many_attributes.xml",
            Loader::Level,
            {"Cannot read \"{path}\": an element on line 3 has more than 1000 attributes", kNoObjects}},
        // The list keeps the entries before the error.
        BadFileCase{
            "textures_truncated.xml",
            Loader::TextureList,
            {"Error=XML_ERROR_PARSING_ATTRIBUTE ErrorID=7 (0x7) Line number=2: XMLElement name=Texture"}},
        BadFileCase{"textures_wrong_types.xml",
                    Loader::TextureList,
                    {"Graphics: texture list element without TextureName or Filename skipped (line 1)"}},
        BadFileCase{"textures_folder.xml",
                    Loader::TextureList,
                    {"Cannot read \"{path}\": a folder (Is a directory)", kNoObjects}},
        BadFileCase{"textures_missing.xml",
                    Loader::TextureList,
                    {"Cannot read \"{path}\": missing (No such file or directory)", kNoObjects}},
        BadFileCase{"audio_no_name.xml",
                    Loader::AudioList,
                    {"Audio: an entry of \"{path}\" has no AudioName; skipped",
                     "Audio: an entry of \"{path}\" has no AudioName; skipped"}},
        BadFileCase{"audio_missing.xml",
                    Loader::AudioList,
                    {"Cannot read \"{path}\": missing (No such file or directory)", kNoAudio}},
        // The Ogg file cut after its first page makes libsndfile leak (suppressed in tests/lsan.supp).
        BadFileCase{"sound_first_page_only.ogg",
                    Loader::Sound,
                    {SoundDecode("Supported file format but file is malformed.")}},
        BadFileCase{"sound_empty.ogg", Loader::Sound, {SoundDecode("Format not recognised.")}},
        // The jump sound with one flipped bit: its header claims INT64_MAX frames.
        BadFileCase{"sound_unknown_length.ogg", Loader::Sound, {SoundDecode("no samples")}},
        BadFileCase{"sound_truncated.wav",
                    Loader::Sound,
                    {SoundDecode("Error in WAV file. No 'data' chunk marker.")}},
        BadFileCase{
            "sound_folder.ogg",
            Loader::Sound,
            {"Cannot read \"{path}\": a folder (Is a directory)", SoundDecode("Format not recognised.")}},
        BadFileCase{"sound_missing.ogg",
                    Loader::Sound,
                    {"Cannot read \"{path}\": missing (No such file or directory)",
                     SoundDecode("System error : No such file or directory.")}},
        BadFileCase{"image_hdr_rle_zero_loop.png", Loader::Image, {Decode("not a PNG file")}},
        BadFileCase{"image_gif_huge.png", Loader::Image, {Decode("not a PNG file")}},
        BadFileCase{"image_bmp_huge.png", Loader::Image, {Decode("not a PNG file")}},
        BadFileCase{"image_jpeg_huffman.png", Loader::Image, {Decode("not a PNG file")}},
        BadFileCase{"image_empty.png", Loader::Image, {Decode("not a PNG file")}},
        BadFileCase{"image_truncated.png", Loader::Image, {Decode("end of stream")}},
        // 100000 x 1 pixels: refused from the header by the driver's texture size.
        BadFileCase{
            "image_huge_dimensions.png",
            Loader::Image,
            {Decode("100000 x 1 pixels is larger than the largest texture ({maxSide} pixels a side)")}},
        BadFileCase{"image_folder.png",
                    Loader::Image,
                    {"Cannot read \"{path}\": a folder (Is a directory)", Decode("cannot read the file")}},
        BadFileCase{
            "image_missing.png",
            Loader::Image,
            {"Cannot read \"{path}\": missing (No such file or directory)", Decode("cannot read the file")}},
        BadFileCase{
            "shader_folder.vs", Loader::Shader, {"Cannot read \"{path}\": a folder (Is a directory)"}}),
    [](const auto& param) { return test::ParamName(param.param.file); });

// Two crates share a name and an unlisted texture: one line per load, none for the listed one,
// and none once the editor has imported the image.
TEST_F(BadFiles, AnUnlistedTextureIsReportedOncePerLevelLoad) {
    const std::string level = std::string(kBad) + "level_unlisted_texture.xml";
    for (int load = 0; load < 2; ++load) {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        manager->LoadLevel(level);
        engine->RunFrames(2);
        testing::internal::GetCapturedStdout();
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Lines(printed), std::vector<std::string>{kUnlisted}) << "load " << load;
    }
    test::WriteSolidPng(test::TempDir() + "/NoSuchTexture.png", 2, 2, 0, 255, 0);
    testing::internal::CaptureStdout();
    graphics->textures->AddTexture(test::TempDir() + "/NoSuchTexture.png");
    testing::internal::CaptureStderr();
    manager->LoadLevel(level);
    const std::string printed = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("NoSuchTexture.png"), std::string::npos) << printed;
}

// One number out of its range per case, through the level loader: the line it gives (after
// "Level: "<file>": "), and the value the component is left with.
struct OutOfRange {
    const char* label;
    const char* component; // the element, on line 2 of the file
    const char* line;
    // The entity's value afterwards, read through the component's own table.
    const char* componentId;
    const char* key;
    const char* value;
};

const OutOfRange kOutOfRange[] = {
    {"position past the world", R"(<Component Name="TransformID" PosX="5" PosY="2e6"/>)",
     "line 2: \"TransformID\" PosY 2e6 is out of range (-1000000 to 1000000); it keeps 0", "TransformID",
     "PosY", "0"},
    // A value of a hundred digits is named by its first forty.
    {"long value",
     R"(<Component Name="TransformID" PosX="1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"/>)",
     "line 2: \"TransformID\" PosX 1000000000000000000000000000000000000000... is out of range (-1000000 to "
     "1000000); it keeps 0",
     "TransformID", "PosX", "0"},
    {"infinite speed", R"(<Component Name="MovingPlatformID" MoveSpeed="inf" TotalBeat="4"/>)",
     "line 2: \"MovingPlatformID\" MoveSpeed inf is not a finite number; it keeps 300", "MovingPlatformID",
     "MoveSpeed", "300"},
    // A colour channel past its end is clamped: the designer meant full.
    {"colour channel clamped", R"(<Component Name="EmitterID" red="1.5" green="-0.25"/>)",
     "line 2: \"EmitterID\" red 1.5 is out of range (0 to 1); it is set to 1", "EmitterID", "red", "1"},
    {"colour channel clamped below", R"(<Component Name="EmitterID" red="1.5" green="-0.25"/>)",
     "line 2: \"EmitterID\" green -0.25 is out of range (0 to 1); it is set to 0", "EmitterID", "green", "0"},
    // Eight bars of it would overflow an int.
    {"total beat", R"(<Component Name="RotatingMothsID" TotalBeat="300000000" RotValue="45"/>)",
     "line 2: \"RotatingMothsID\" TotalBeat 300000000 is out of range (0 to 1000); it keeps 0",
     "RotatingMothsID", "TotalBeat", "0"},
    {"integer past int", R"(<Component Name="ButtonID" buttonID="99999999999"/>)",
     "line 2: \"ButtonID\" buttonID 99999999999 is out of range (-1000 to 1000); it keeps 0", "ButtonID",
     "buttonID", "0"},
    {"light type", R"(<Component Name="AlternatingLightsID" Type="5000" TotalBeat="4"/>)",
     "line 2: \"AlternatingLightsID\" Type 5000 is out of range (0 to 1000); it keeps 0",
     "AlternatingLightsID", "Type", "0"},
    {"negative mass", R"(<Component Name="RigidBodyID" mass="-3"/>)",
     "line 2: \"RigidBodyID\" mass -3 is out of range (0 to 1000000); it keeps 10", "RigidBodyID", "mass",
     "10"},
    // Children with rules of their own name their own line.
    {"beat past the loop",
     "<Component Name=\"RotatingMothsID\" TotalBeat=\"2\">\n<Beat Name=\"Beat\" Beat=\"0\"/>\n"
     "<Beat Name=\"Beat\" Beat=\"16\"/>\n</Component>",
     "line 4: \"RotatingMothsID\" beat 16 is outside the loop's slots 0..15; it is left out",
     "RotatingMothsID", "NumOfBeats", "2"},
    {"beat past int without a loop",
     "<Component Name=\"RotatingMothsID\">\n<Beat Name=\"Beat\" Beat=\"-99999999999\"/>\n</Component>",
     "line 3: \"RotatingMothsID\" beat -99999999999 is out of range (-2147483648 to 2147483647); it is set "
     "to "
     "-2147483648",
     "RotatingMothsID", "TotalBeat", "0"},
    {"waypoint",
     "<Component Name=\"MovingPlatformID\">\n<Waypoint Name=\"Waypoint\" PosX=\"nan\"/>\n</Component>",
     "line 3: \"MovingPlatformID\" PosX nan is not a finite number; it keeps 0", "MovingPlatformID",
     "MoveSpeed", "300"},
    {"animation frame",
     "<Component Name=\"SpriteID\" StartAnimation=\"-1\">\n<Animation Name=\"Still\" "
     "StartFrame=\"99999999999\" "
     "EndFrame=\"0\"/>\n</Component>",
     "line 3: \"SpriteID\" StartFrame 99999999999 is out of range (-2147483648 to 2147483647); it keeps 0",
     "SpriteID", "StartAnimation", "0"},
    {"start animation", R"(<Component Name="SpriteID" StartAnimation="-1"/>)",
     "line 2: \"SpriteID\" StartAnimation -1 is out of range (0 to 1000); it keeps 0", "SpriteID",
     "StartAnimation", "0"},
};

TEST_F(BadFiles, ANumberOutOfRangeIsNamedWithItsFileAndLineAndKeepsItsDefault) {
    for (const OutOfRange& c : kOutOfRange) {
        SCOPED_TRACE(c.label);
        const std::string path = test::WriteTempFile(
            "range.xml",
            std::string("<Object Name=\"Thing\">\n") + c.component +
                "\n<Component Name=\"TransformID\" PosX=\"7\" PosY=\"7\" ScaleX=\"1\"/>\n</Object>\n");
        BadFileCase level{"range.xml", Loader::Level, {}};
        const std::string printed = Load(level, path);
        EXPECT_TRUE(PrintsInOrder(printed, {"Level: \"" + path + "\": " + c.line}));
        Entity* thing = manager->FindByName("Thing");
        ASSERT_NE(thing, nullptr);
        Component* component = nullptr;
        for (const auto& attached : thing->components) {
            const fields::Field* id = fields::Find(attached->Fields(), "Name");
            // The first of its class: a second transform follows the case's own, with other values.
            if (!component && id && std::string(id->textDefault) == c.componentId) {
                component = attached.get();
            }
        }
        ASSERT_NE(component, nullptr);
        const fields::Field* field = fields::Find(component->Fields(), c.key);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(fields::Text(*field, *component), c.value);
    }
    ExpectTheGameGoesOn();
}

// A big level is parsed in parts, each counting its lines from its own start: the line named is
// still the file's.
TEST_F(BadFiles, ALevelReadInPartsNamesTheLineOfTheWholeFile) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += "<Object Name=\"E" + std::to_string(i) + "\">\n    <Component Name=\"TransformID\" PosX=\"" +
                std::to_string(i) + "\"/>\n</Object>\n";
    }
    // Lines 601 to 603.
    text += "<Object Name=\"Last\">\n    <Component Name=\"TransformID\" PosX=\"5e9\"/>\n</Object>\n";
    const std::string path = test::WriteTempFile("parts.xml", text);
    const size_t saved = level::partsFromBytes;
    level::partsFromBytes = 1;
    BadFileCase level{"parts.xml", Loader::Level, {}};
    const std::string printed = Load(level, path);
    level::partsFromBytes = saved;
    EXPECT_TRUE(PrintsInOrder(printed, {"Level: \"" + path +
                                        "\": line 602: \"TransformID\" PosX 5e9 is out of range (-1000000 to "
                                        "1000000); it keeps 0"}));
    EXPECT_NE(manager->FindByName("Last"), nullptr);
}

// The game's own files hold no number out of its range.
TEST_F(BadFiles, TheShippedLevelsAndMenusNameNoNumber) {
    for (const char* level : {"TOLVEN - City.xml", "TOLVEN - Carnival.xml", "TOLVEN-Gold.xml", "MainMenu.xml",
                              "LevelSelection.xml", "EndScreen.xml", "SplashScreen.xml", "TeamLogo.xml"}) {
        const std::string path = std::string("Resources/Levels/") + level;
        BadFileCase shipped{level, Loader::Level, {}};
        const std::string printed = Load(shipped, path);
        EXPECT_EQ(printed.find("Level: "), std::string::npos) << printed;
        EXPECT_FALSE(manager->entities.empty()) << path;
    }
}

} // namespace
