// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering checks on a real OpenGL context with the game's own shaders: pixels are read back.
#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "graphics/CameraComponent.h"
#include "graphics/DebugBox.h"
#include "graphics/DebugDrawList.h"
#include "graphics/FrameCapture.h"
#include "graphics/Graphics.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteBatch.h"
#include "graphics/TextureManager.h"
#include "physics/AABB.h"
#include "support/GlTestContext.h"
#include "support/TestSupport.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
// tan(45) with the argument in radians: the camera's half-angle tangent.
constexpr float kT = 1.6197752f;

// Where a world point at z = 0 lands in the window, for a camera at the origin: the visible half
// height there is 351 * t and the half width that times the aspect. Pixel rows count from the top.
void WorldToPixel(float x, float y, int& px, int& py) {
    const float halfHeight = 351.0f * kT;
    const float halfWidth = halfHeight * kWidth / kHeight;
    px = static_cast<int>(std::floor((x / halfWidth + 1.0f) * 0.5f * kWidth));
    py = kHeight - 1 - static_cast<int>(std::floor((y / halfHeight + 1.0f) * 0.5f * kHeight));
}

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const FrameImage& frame, float worldX, float worldY) {
    int px = 0;
    int py = 0;
    WorldToPixel(worldX, worldY, px, py);
    const uint8_t* p = frame.At(px, py);
    return {p[0], p[1], p[2]};
}

::testing::AssertionResult IsColour(const Rgb& got, int r, int g, int b) {
    if (std::abs(got.r - r) <= 2 && std::abs(got.g - g) <= 2 && std::abs(got.b - b) <= 2) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel is (" << got.r << ", " << got.g << ", " << got.b
                                         << "), expected (" << r << ", " << g << ", " << b << ")";
}

std::string SpriteObject(const std::string& name, float x, float y, float z, float size,
                         const std::string& texture, const std::string& extra = "") {
    std::ostringstream o;
    o << "<Object Name=\"" << name << "\">\n"
      << "    <Component Name=\"TransformID\" PosX=\"" << x << "\" PosY=\"" << y << "\" PosZ=\"" << z
      << "\" RotX=\"0\" RotY=\"0\" RotZ=\"0\" ScaleX=\"" << size << "\" ScaleY=\"" << size
      << "\" ScaleZ=\"1\"/>\n"
      << "    <Component Name=\"SpriteID\" TextureName=\"" << texture << "\"" << extra << "/>\n"
      << "</Object>\n";
    return o.str();
}

constexpr const char* kCamera = R"(<Object Name="CAMERA">
    <Component Name="TransformID" PosX="0" PosY="0" PosZ="0" RotX="0" RotY="0" RotZ="0" ScaleX="1" ScaleY="1" ScaleZ="1"/>
    <Component Name="CameraID" Target=""/>
</Object>
)";

// The entity manager and the renderer on a hidden window, with red.png and blue.png listed.
class GlWorld : public ::testing::Test {
protected:
    void SetUp() override {
        BRISKA_REQUIRE_DISPLAY(context.Ok(), "no OpenGL context: " << context.Error());
        dir = test::TempDir();
        test::WriteSolidPng(dir + "/red.png", 4, 4, 255, 0, 0);
        test::WriteSolidPng(dir + "/blue.png", 4, 4, 0, 0, 255);
        listPath = test::WriteTempFile(
            "TextureList.xml", "<Texture TextureName=\"red.png\" Filename=\"" + dir + "/red.png\"/>\n" +
                                   "<Texture TextureName=\"blue.png\" Filename=\"" + dir + "/blue.png\"/>\n");
        engine = std::make_unique<Engine>();
        manager = new EntityManager();
        graphics = new Graphics();
        graphics->Resize(kWidth, kHeight);
        graphics->textures->listPath = listPath;
        graphics->captureFrames = true;
        engine->AddSystem(manager);
        engine->AddSystem(graphics);
    }
    void TearDown() override {
        // The systems go before the context they drew with.
        engine.reset();
    }

    // Parses the level the way the start-up level is, initialises the systems, runs frames.
    void Start(const std::string& level, int frames = 2) {
        testing::internal::CaptureStdout();
        manager->ParseLevel(test::WriteTempFile("level.xml", level));
        engine->InitializeSystems();
        engine->RunFrames(frames);
        startOutput = testing::internal::GetCapturedStdout();
    }
    Sprite* SpriteOf(const std::string& name) { return manager->FindByName(name)->GetComponent<Sprite>(); }

    // White pixels along a vertical edge at world x (y from -10 to 10 pixels around 0), within a
    // pixel of where it should be.
    int WhiteAlongEdge(float worldX) {
        int px = 0;
        int py = 0;
        WorldToPixel(worldX, 0.0f, px, py);
        int white = 0;
        for (int dy = -10; dy <= 10; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const uint8_t* p = graphics->lastFrame.At(px + dx, py + dy);
                white += p[0] == 255 && p[1] == 255 && p[2] == 255;
            }
        }
        return white;
    }

    test::GlTestContext context{kWidth, kHeight};
    std::string dir;
    std::string listPath;
    std::string startOutput;
    std::unique_ptr<Engine> engine;
    EntityManager* manager = nullptr;
    Graphics* graphics = nullptr;
};

TEST_F(GlWorld, RedAndBlueSpritesAppearWhereTheCameraPutsThem) {
    Start(std::string(kCamera) + SpriteObject("Red", -300, 0, 0, 200, "red.png") +
          SpriteObject("Blue", 300, 150, 0, 200, "blue.png"));
    const FrameImage& frame = graphics->lastFrame;
    ASSERT_EQ(frame.width, kWidth);
    EXPECT_TRUE(IsColour(PixelAt(frame, -300, 0), 255, 0, 0));
    EXPECT_TRUE(IsColour(PixelAt(frame, -300 + 80, 80), 255, 0, 0)); // inside, near a corner
    EXPECT_TRUE(IsColour(PixelAt(frame, 300, 150), 0, 0, 255));
    EXPECT_TRUE(IsColour(PixelAt(frame, 0, 0), 0, 0, 0));           // the clear colour between them
    EXPECT_TRUE(IsColour(PixelAt(frame, -300 + 130, 0), 0, 0, 0));  // just right of the red one
    EXPECT_TRUE(IsColour(PixelAt(frame, 300, 150 - 130), 0, 0, 0)); // just below the blue one
    EXPECT_EQ(graphics->spritesDrawn, 2);
    EXPECT_EQ(SpriteOf("Red")->texture, graphics->textures->Get("red.png"));
    EXPECT_NE(SpriteOf("Red")->texture, 0u);
}

TEST_F(GlWorld, ScalingAndMovingTheCameraShiftTheScene) {
    Start(std::string(kCamera) + SpriteObject("Red", 200, 0, 0, 200, "red.png"));
    Transform* camera = manager->FindByName("CAMERA")->transform;
    camera->position.x = 200.0f;
    engine->RunFrames(2);
    // The camera now looks at the sprite: it is in the middle of the window.
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 0, 0), 255, 0, 0));
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 200, 0), 0, 0, 0));
}

TEST_F(GlWorld, OffScreenSpriteIsNeitherUpdatedByTheRendererNorDrawn) {
    Start(std::string(kCamera) + SpriteObject("Near", 0, 0, 0, 100, "red.png") +
              SpriteObject("Far", 5000, 0, 0, 100, "blue.png"),
          10);
    Sprite* near = SpriteOf("Near");
    Sprite* far = SpriteOf("Far");
    EXPECT_TRUE(near->onScreen);
    EXPECT_FALSE(far->onScreen);
    EXPECT_EQ(graphics->spritesDrawn, 1);
    // Both NOANIM timers grow: the far one by the entity manager's step only.
    EXPECT_NEAR(far->timer, 10 * kFixedStep, 1e-4f);
    EXPECT_NEAR(near->timer, 10 * (kFixedStep + 0.016f), 1e-4f);
}

TEST_F(GlWorld, InvisibleSpriteIsNeverDrawn) {
    Start(std::string(kCamera) + SpriteObject("Hidden", 0, 0, 0, 200, "red.png"), 1);
    Sprite* hidden = SpriteOf("Hidden");
    ASSERT_TRUE(hidden->onScreen);
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 0, 0), 255, 0, 0));
    hidden->visible = false;
    engine->RunFrames(3);
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 0, 0), 0, 0, 0));
    EXPECT_EQ(graphics->spritesDrawn, 0);
    // Its flag keeps the old value; it is skipped, not re-classified.
    EXPECT_TRUE(hidden->onScreen);
    hidden->onScreen = true;
    graphics->RenderFrame();
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 0, 0), 0, 0, 0));
}

struct DepthCase {
    const char* what;
    float firstZ, secondZ;
    bool secondWins;
};

class GlDepth : public GlWorld, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(GlDepth, OverlapFollowsDepthNotListOrder) {
    const DepthCase& c = GetParam();
    Start(std::string(kCamera) + SpriteObject("First", 0, 0, c.firstZ, 300, "red.png") +
          SpriteObject("Second", 60, 0, c.secondZ, 300, "blue.png"));
    const Rgb overlap = PixelAt(graphics->lastFrame, 30, 0);
    if (c.secondWins) {
        EXPECT_TRUE(IsColour(overlap, 0, 0, 255)) << c.what;
    } else {
        EXPECT_TRUE(IsColour(overlap, 255, 0, 0)) << c.what;
    }
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, -120, 0), 255, 0, 0)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, GlDepth,
                         ::testing::Values(DepthCase{"nearer second covers", 0, 10, true},
                                           DepthCase{"farther second hides behind", 10, 0, false},
                                           DepthCase{"equal depth keeps the first", 0, 0, false}),
                         [](const auto& param) { return test::ParamName(param.param.what); });

TEST_F(GlWorld, ClearPartsOfANearSpriteDoNotHideWhatIsDrawnAfterIt) {
    test::WriteSolidPng(dir + "/clear.png", 4, 4, 0, 255, 0, 0);
    test::WriteTempFile("TextureList.xml",
                        "<Texture TextureName=\"clear.png\" Filename=\"" + dir +
                            "/clear.png\"/>\n<Texture TextureName=\"blue.png\" Filename=\"" + dir +
                            "/blue.png\"/>\n");
    Start(std::string(kCamera) + SpriteObject("Glass", 0, 0, 10, 300, "clear.png") +
          SpriteObject("Behind", 0, 0, 0, 300, "blue.png"));
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 0, 0), 0, 0, 255));
    EXPECT_EQ(graphics->spritesDrawn, 2);
}

TEST_F(GlWorld, AnimationFramesComeFromTheirPartOfTheStrip) {
    // A two-frame strip: red on the left half, blue on the right.
    std::vector<unsigned char> strip(8 * 4 * 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            unsigned char* p = &strip[(y * 8 + x) * 4];
            p[0] = x < 4 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 4 ? 0 : 255;
            p[3] = 255;
        }
    }
    test::WriteSolidPng(dir + "/strip.png", 8, 4, 0, 0, 0);
    FrameImage image{8, 4, strip};
    ASSERT_TRUE(SavePng(image, dir + "/strip.png"));
    test::WriteTempFile("TextureList.xml",
                        "<Texture TextureName=\"strip.png\" Filename=\"" + dir + "/strip.png\"/>\n");
    Start(std::string(kCamera) +
              SpriteObject("Anim", 0, 0, 0, 300, "strip.png",
                           " StartAnimation=\"1\"><Animation Name=\"A\" StartFrame=\"0\" EndFrame=\"0\" "
                           "AnimationSpeed=\"100\" Looping=\"true\"/><Animation Name=\"B\" StartFrame=\"1\" "
                           "EndFrame=\"1\" AnimationSpeed=\"0\" Looping=\"true\"/></Component><Component "
                           "Name=\"Unknown\""),
          1);
    Sprite* sprite = SpriteOf("Anim");
    EXPECT_EQ(sprite->totalFrames, 2);
    // Animation B steps on every update: frame 1, the blue half.
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 0, 0), 0, 0, 255));
    sprite->SelectAnimation(0);
    sprite->timer = 200.0f;
    engine->RunFrames(1);
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 0, 0), 255, 0, 0));
}

TEST_F(GlWorld, ImagesKeepTheirTopRowAtTheTopAndALaterListEntryWins) {
    // Red over blue: the image's first row must end up at the top of the sprite.
    FrameImage image{4, 8, std::vector<uint8_t>(4 * 8 * 4)};
    for (int i = 0; i < 32; ++i) {
        const bool top = i / 4 < 4;
        image.rgba[i * 4 + 0] = top ? 255 : 0;
        image.rgba[i * 4 + 2] = top ? 0 : 255;
        image.rgba[i * 4 + 3] = 255;
    }
    ASSERT_TRUE(SavePng(image, dir + "/upright.png"));
    test::WriteTempFile("TextureList.xml", "<Texture TextureName=\"pic.png\" Filename=\"" + dir +
                                               "/blue.png\"/>\n<Texture TextureName=\"pic.png\" Filename=\"" +
                                               dir + "/upright.png\"/>\n");
    Start(std::string(kCamera) + SpriteObject("Pic", 0, 0, 0, 400, "pic.png"), 1);
    TextureManager& textures = *graphics->textures;
    ASSERT_EQ(textures.count, 2);
    EXPECT_EQ(textures.Get("pic.png"), textures.slots[1]) << "the second entry of a name replaces the first";
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 0, 100), 255, 0, 0));
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 0, -100), 0, 0, 255));
}

TEST_F(GlWorld, AnIncompleteOffScreenBufferIsReportedAndStartUpGoesOn) {
    graphics->Resize(0, 0); // no size yet: the buffer cannot be complete
    Start(std::string(kCamera) + SpriteObject("Red", 0, 0, 0, 200, "red.png"), 2);
    EXPECT_NE(startOutput.find("ERROR::FRAMEBUFFER:: Framebuffer is not complete!\n"), std::string::npos)
        << startOutput;
    EXPECT_NE(graphics->shaders->Get("defaultShader")->program, 0u);
    EXPECT_NE(SpriteOf("Red")->texture, 0u);
    EXPECT_NE(graphics->camera, nullptr);
    EXPECT_TRUE(engine->running);
}

TEST_F(GlWorld, FlipXMirrorsThePictureFromTheNextUpdate) {
    // One frame, red on its left half and blue on its right.
    FrameImage image{8, 4, std::vector<uint8_t>(8 * 4 * 4)};
    for (int i = 0; i < 32; ++i) {
        const bool left = i % 8 < 4;
        image.rgba[i * 4 + 0] = left ? 255 : 0;
        image.rgba[i * 4 + 2] = left ? 0 : 255;
        image.rgba[i * 4 + 3] = 255;
    }
    ASSERT_TRUE(SavePng(image, dir + "/halves.png"));
    test::WriteTempFile("TextureList.xml",
                        "<Texture TextureName=\"halves.png\" Filename=\"" + dir + "/halves.png\"/>\n");
    Start(std::string(kCamera) + SpriteObject("Face", 0, 0, 0, 400, "halves.png"), 1);
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, -100, 0), 255, 0, 0));
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 100, 0), 0, 0, 255));
    SpriteOf("Face")->flipX = true;
    engine->RunFrames(1);
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, -100, 0), 0, 0, 255));
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 100, 0), 255, 0, 0));
}

TEST_F(GlWorld, EmitterDrawsItsParticlesOnlyWhileItsOwnQuadIsOnScreen) {
    Start(std::string(kCamera) + R"(<Object Name="Sparks">
    <Component Name="TransformID" PosX="0" PosY="0" PosZ="0" ScaleX="10" ScaleY="10" ScaleZ="1"/>
    <Component Name="EmitterID" rate="0" count="3" speedMin="0" speedMax="0" minTime="10" MaxTime="10"
        minSize="150" maxSize="150" isActive="1" TextureName="red.png" red="1" green="1" blue="1" alpha="1"/>
</Object>
)",
          4);
    auto* emitter = static_cast<ParticleEmitter*>(manager->FindByName("Sparks")->components[1].get());
    ASSERT_GT(emitter->LiveCount(), 0);
    EXPECT_NE(emitter->texture, 0u);
    // The particles fade a little from their first update on: red, blended over black.
    auto isLit = [&](float x, float y) {
        const Rgb p = PixelAt(graphics->lastFrame, x, y);
        return p.r > 200 && p.g + p.b < 20;
    };
    EXPECT_TRUE(isLit(0, 0));
    // Each particle is a 150-unit quad at its own position, whatever the entity's 10-unit scale.
    EXPECT_TRUE(isLit(50, 50));
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 110, 0), 0, 0, 0));
    // The emitter's own quad leaves the view; its live particles near the centre are not drawn.
    emitter->active = false;
    manager->FindByName("Sparks")->transform->position.x = 5000.0f;
    engine->RunFrames(2);
    ASSERT_GT(emitter->LiveCount(), 0);
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 0, 0), 0, 0, 0));
}

TEST_F(GlWorld, MissingTextureListPrintsBothLinesAndSpritesStillDraw) {
    graphics->textures->listPath = dir + "/missing/TextureList.xml";
    testing::internal::CaptureStderr();
    Start(std::string(kCamera) + SpriteObject("Plain", 0, 0, 0, 200, "red.png"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("missing/TextureList.xml"), std::string::npos) << err;
    EXPECT_NE(err.find("Failed to load file. Objects Not Found\n"), std::string::npos) << err;
    EXPECT_EQ(SpriteOf("Plain")->texture, 0u);
    // Untextured sprites show in their colour (white by default).
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 0, 0), 255, 255, 255));
    EXPECT_EQ(graphics->spritesDrawn, 1);
}

TEST_F(GlWorld, UndecodableImageGivesTextureZeroAndNamesTheFile) {
    test::WriteTempFile("broken.png", "this is not a picture");
    test::WriteTempFile("TextureList.xml",
                        "<Texture TextureName=\"broken.png\" Filename=\"" + dir +
                            "/broken.png\"/>\n<Texture TextureName=\"gone.png\" Filename=\"" + dir +
                            "/gone.png\"/>\n");
    testing::internal::CaptureStderr();
    Start(std::string(kCamera) + SpriteObject("Broken", 0, 0, 0, 200, "broken.png"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot decode \"" + dir + "/broken.png\""), std::string::npos) << err;
    EXPECT_NE(err.find("cannot decode \"" + dir + "/gone.png\""), std::string::npos) << err;
    EXPECT_EQ(graphics->textures->Get("broken.png"), 0u);
    EXPECT_EQ(graphics->textures->count, 0);
    // Its name is kept for the next save, and it draws in its plain colour.
    EXPECT_EQ(SpriteOf("Broken")->textureName, "broken.png");
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 0, 0), 255, 255, 255));
}

class GlTextureOrder : public GlWorld, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

// Decoded on worker threads (started ahead of the manager or by it), the list still loads as one
// image after another: texture numbers in list order, a duplicate name keeping the later image,
// and the failures' lines in list order among the skipped element's. Deferring the uploads
// changes none of that, only when the pixels arrive.
TEST_P(GlTextureOrder, WorkerDecodingKeepsListOrderNumbersAndMessages) {
    const auto [startedAhead, deferred] = GetParam();
    test::WriteTempFile("broken.png", "this is not a picture");
    test::WriteSolidPng(dir + "/green.png", 3, 5, 0, 255, 0);
    const std::string list = test::WriteTempFile(
        "TextureList.xml", "<Texture TextureName=\"red.png\" Filename=\"" + dir +
                               "/red.png\"/>\n<Texture TextureName=\"gone.png\" Filename=\"" + dir +
                               "/gone.png\"/>\n<Texture Filename=\"" + dir +
                               "/green.png\"/>\n<Texture TextureName=\"broken.png\" Filename=\"" + dir +
                               "/broken.png\"/>\n<Texture TextureName=\"blue.png\" Filename=\"" + dir +
                               "/blue.png\"/>\n<Texture TextureName=\"red.png\" Filename=\"" + dir +
                               "/green.png\"/>\n");
    if (startedAhead) {
        TextureManager::StartDecoding(list);
    }
    graphics->deferTextureUploads = deferred;
    testing::internal::CaptureStderr();
    Start(kCamera, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    const TextureManager& textures = *graphics->textures;
    ASSERT_EQ(textures.count, 3);
    EXPECT_LT(textures.slots[0], textures.slots[1]);
    EXPECT_LT(textures.slots[1], textures.slots[2]);
    EXPECT_EQ(textures.textures.at("blue.png"), textures.slots[1]);
    EXPECT_EQ(textures.textures.at("red.png"), textures.slots[2]); // the later green image
    EXPECT_EQ(textures.textures.at("gone.png"), 0u);
    EXPECT_EQ(textures.textures.at("broken.png"), 0u);
    const size_t gone = err.find("cannot decode \"" + dir + "/gone.png\"");
    const size_t skipped = err.find("without TextureName or Filename skipped");
    const size_t broken = err.find("cannot decode \"" + dir + "/broken.png\": not a PNG file");
    ASSERT_NE(gone, std::string::npos) << err;
    ASSERT_NE(skipped, std::string::npos) << err;
    ASSERT_NE(broken, std::string::npos) << err;
    EXPECT_LT(gone, skipped);
    EXPECT_LT(skipped, broken);
    const auto size = [&](uint32_t texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        GLint w = 0;
        GLint h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        return std::make_pair(w, h);
    };
    EXPECT_EQ(textures.HasPending(), deferred);
    if (deferred) {
        EXPECT_EQ(size(textures.slots[2]), std::make_pair(0, 0)) << "no pixels before they are wanted";
        graphics->textures->UploadPending();
        EXPECT_FALSE(textures.HasPending());
    }
    // The green image's pixels made it into its texture, and the first red image into its own.
    EXPECT_EQ(size(textures.slots[2]), std::make_pair(3, 5));
    EXPECT_EQ(size(textures.slots[0]), std::make_pair(4, 4));
}

INSTANTIATE_TEST_SUITE_P(Start, GlTextureOrder, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param) ? "StartedAhead"
                                                                         : "StartedByTheList") +
                                    (std::get<1>(param.param) ? "Deferred" : "AtOnce");
                         });

// With deferred uploads the first frame uploads only the textures its sprites name, and draws
// them; the rest arrive before the second frame is drawn.
TEST_F(GlWorld, DeferredUploadsGiveTheFirstFrameItsOwnTexturesAndTheRestNext) {
    graphics->deferTextureUploads = true;
    Start(std::string(kCamera) + SpriteObject("Blue", 0, 0, 0, 2000, "blue.png"), 1);
    TextureManager& textures = *graphics->textures;
    const uint32_t red = textures.textures.at("red.png");
    const uint32_t blue = textures.textures.at("blue.png");
    ASSERT_NE(red, 0u);
    ASSERT_NE(blue, 0u);
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 0, 0), 0, 0, 255));
    GLint width = -1;
    glBindTexture(GL_TEXTURE_2D, red);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 0) << "red is not drawn by the first frame, so it waits";
    EXPECT_TRUE(textures.HasPending());
    engine->RunFrames(1);
    EXPECT_FALSE(textures.HasPending());
    glBindTexture(GL_TEXTURE_2D, red);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 4);
}

TEST_F(GlWorld, TexturesPastTheTableSizeAreRefusedWithAMessage) {
    Start(kCamera, 0);
    const std::string png = dir + "/red.png";
    TextureManager& textures = *graphics->textures;
    while (textures.count < TextureManager::kMaxTextures) {
        ASSERT_NE(textures.LoadTexture(png), 0u);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(textures.LoadTexture(png), 0u);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("texture table full"), std::string::npos) << err;
    EXPECT_NE(err.find(png), std::string::npos) << err;
    EXPECT_EQ(textures.count, TextureManager::kMaxTextures);
}

TEST_F(GlWorld, AddTextureLoadsTheImageAndAppendsItToTheList) {
    Start(kCamera, 0);
    const std::string added = test::WriteSolidPng(dir + "/green.png", 2, 2, 0, 255, 0);
    graphics->textures->AddTexture(added);
    EXPECT_NE(graphics->textures->Get("green.png"), 0u);
    TextureManager reread(listPath);
    reread.LoadTextureList();
    EXPECT_EQ(reread.textures.size(), 3u);
    EXPECT_NE(reread.textures["green.png"], 0u);
}

struct ShaderCase {
    const char* what;
    const char* vertex;
    const char* fragment;
    bool vertexMessage, fragmentMessage;
};

class GlShaders : public GlWorld, public ::testing::WithParamInterface<ShaderCase> {};

TEST_P(GlShaders, BrokenSourcesPrintTheirMessages) {
    const ShaderCase& c = GetParam();
    const std::string broken =
        test::WriteTempFile("broken.frag", "#version 330 core\nvoid main() { nonsense; }\n");
    auto path = [&](const char* p) { return std::string(p) == "broken" ? broken : std::string(p); };
    ShaderTable table;
    testing::internal::CaptureStdout();
    table.LoadShader("x", path(c.vertex), path(c.fragment));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("| ERROR::SHADER: Compile-time error: Type: VERTEX\n") != std::string::npos,
              c.vertexMessage)
        << out;
    EXPECT_EQ(out.find("| ERROR::SHADER: Compile-time error: Type: FRAGMENT\n") != std::string::npos,
              c.fragmentMessage)
        << out;
    EXPECT_NE(out.find("| ERROR::Shader: Link-time error: Type: PROGRAM\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n -- --------------------------------------------------- -- \n"), std::string::npos);
    // A failed program is stored all the same.
    EXPECT_EQ(table.shaders.count("x"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, GlShaders,
                         ::testing::Values(ShaderCase{"missing vertex file", "Resources/Shaders/none.vs",
                                                      "Resources/Shaders/default.frag", true, false},
                                           ShaderCase{"broken fragment source",
                                                      "Resources/Shaders/default.vs", "broken", false, true}),
                         [](const auto& param) { return test::ParamName(param.param.what); });

TEST_F(GlWorld, TheGamesShadersBuildCleanly) {
    Start(kCamera, 0);
    for (const char* name : {"defaultShader", "debugShader", "screenShader"}) {
        EXPECT_NE(graphics->shaders->Get(name)->program, 0u) << name;
    }
    EXPECT_EQ(startOutput.find("ERROR::"), std::string::npos) << startOutput;
}

TEST_F(GlWorld, DebugOutlinesShowOnlyWhileTheEditorIsOn) {
    DebugBox box;
    graphics->debugDrawList->Append(&box); // before Initialize, which gives it the debug program
    Start(std::string(kCamera) + SpriteObject("Red", 0, 0, 0, 600, "red.png"), 0);
    Matrix4 model = Matrix4::Identity();
    model[0] = 400.0f;
    model[5] = 300.0f;
    box.SetModel(model);

    auto whiteOnLeftEdge = [&]() { return WhiteAlongEdge(-200.0f); };
    engine->RunFrames(1);
    EXPECT_EQ(whiteOnLeftEdge(), 0);
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, -200, 0), 255, 0, 0));
    EXPECT_EQ(graphics->drawTime, 0.0f); // only measured while editing
    graphics->SetEditorOn(true);
    engine->RunFrames(1);
    EXPECT_GE(whiteOnLeftEdge(), 15);
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 0, 0), 255, 0, 0)); // the inside stays the scene
    const float measured = graphics->drawTime;
    EXPECT_GT(measured, 0.0f);
    EXPECT_LT(measured, 60.0f); // seconds, not nanoseconds
    graphics->SetEditorOn(false);
    engine->RunFrames(1);
    EXPECT_EQ(whiteOnLeftEdge(), 0);
    EXPECT_EQ(graphics->drawTime, measured);
}

TEST_F(GlWorld, BoxCollidersOfALoadedLevelShowTheirOutlinesAtFullSize) {
    Start(kCamera, 0);
    // "width" and "height" are half extents: this box is 400 x 300, whatever the entity's scale.
    const std::string level =
        test::WriteTempFile("boxes.xml", std::string(kCamera) + SpriteObject("Red", 0, 0, 0, 600, "red.png") +
                                             R"(<Object Name="Box">
    <Component Name="TransformID" PosX="0" PosY="0" PosZ="0" RotX="0" RotY="0" RotZ="0" ScaleX="50" ScaleY="50" ScaleZ="1"/>
    <Component Name="AABBColliderID" width="200" height="150" ghost="false"/>
</Object>
)");
    testing::internal::CaptureStdout();
    manager->LoadLevel(level);
    testing::internal::GetCapturedStdout();
    AABB* box = manager->FindByName("Box")->GetComponent<AABB>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->debugBox.shader, graphics->debugDrawList->shader);
    EXPECT_EQ(graphics->debugDrawList->shapes, std::vector<DebugShape*>{&box->debugBox});

    graphics->SetEditorOn(true);
    engine->RunFrames(2);
    EXPECT_GE(WhiteAlongEdge(-200.0f), 15);
    EXPECT_GE(WhiteAlongEdge(200.0f), 15);
    EXPECT_EQ(WhiteAlongEdge(-100.0f), 0);

    // A copy has an outline of its own; a dead box's outline is gone from the next frame on.
    Entity* copy = manager->CloneEntity(manager->FindByName("Box"));
    copy->transform->position.x = 300.0f;
    engine->RunFrames(2);
    EXPECT_EQ(graphics->debugDrawList->shapes.size(), 2u);
    EXPECT_GE(WhiteAlongEdge(100.0f), 15); // the copy's left edge
    manager->FindByName("Box")->dead = true;
    engine->RunFrames(2);
    EXPECT_EQ(graphics->debugDrawList->shapes.size(), 1u);
    EXPECT_EQ(WhiteAlongEdge(-200.0f), 0);
    EXPECT_GE(WhiteAlongEdge(100.0f), 15);
}

TEST_F(GlWorld, ADestroyedOutlineLeavesTheList) {
    Start(kCamera, 0);
    graphics->SetEditorOn(true);
    {
        DebugBox box;
        graphics->debugDrawList->Add(&box);
        EXPECT_NE(box.vertexArray, 0u);
        EXPECT_EQ(box.shader, graphics->shaders->Get("debugShader"));
        // Until its collider places it: an 80 x 80 box at (10, 10, 1).
        Matrix4 expected = Matrix4::Identity();
        expected[0] = expected[5] = 80.0f;
        expected[10] = 0.0f;
        expected[3] = expected[7] = 10.0f;
        expected[11] = 1.0f;
        EXPECT_TRUE(std::equal(std::begin(expected.m), std::end(expected.m), std::begin(box.model.m)));
        EXPECT_EQ(graphics->debugDrawList->shapes.size(), 1u);
    }
    EXPECT_TRUE(graphics->debugDrawList->shapes.empty());
    engine->RunFrames(1); // would draw a deleted box if it were still listed
}

struct NoCameraCase {
    const char* what;
    std::string camera;
    const char* reason;
};

class GlNoCamera : public GlWorld, public ::testing::WithParamInterface<NoCameraCase> {};

TEST_P(GlNoCamera, DrawsNoSceneAndSaysWhyOnce) {
    const NoCameraCase& c = GetParam();
    testing::internal::CaptureStderr();
    Start(c.camera + SpriteObject("Red", 0, 0, 0, 200, "red.png"), 5);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(graphics->camera, nullptr);
    const size_t first = err.find(c.reason);
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find(c.reason, first + 1), std::string::npos) << "said more than once: " << err;
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 0, 0), 0, 0, 0));
    EXPECT_EQ(graphics->spritesDrawn, 0);
    EXPECT_TRUE(engine->running);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlNoCamera,
    ::testing::Values(NoCameraCase{"no camera entity", "", "the level has no \"CAMERA\" entity"},
                      NoCameraCase{
                          "camera entity without its component",
                          "<Object Name=\"CAMERA\"><Component Name=\"TransformID\" ScaleX=\"1\"/></Object>\n",
                          "the \"CAMERA\" entity has no CameraComponent"}),
    [](const auto& param) { return test::ParamName(param.param.what); });

TEST_F(GlWorld, LoadedAndClonedSpritesGetTheirTexturesAndTheNewCamera) {
    Start(kCamera, 1);
    const std::string level = test::WriteTempFile(
        "second.xml", std::string(kCamera) + SpriteObject("Blue", -300, 0, 0, 200, "blue.png"));
    testing::internal::CaptureStdout();
    manager->LoadLevel(level);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(graphics->camera, nullptr);
    EXPECT_EQ(graphics->camera, manager->FindByName("CAMERA")->GetComponent<CameraComponent>());
    Entity* clone = manager->CloneEntity(manager->FindByName("Blue"));
    clone->transform->position.x = 300.0f;
    engine->RunFrames(2);
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, -300, 0), 0, 0, 255));
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 300, 0), 0, 0, 255));
    EXPECT_EQ(graphics->spritesDrawn, 2);
    EXPECT_EQ(graphics->sprites.size(), 2u);
}

TEST_F(GlWorld, TheShownFrameSavesAsPng) {
    Start(std::string(kCamera) + SpriteObject("Red", -300, 0, 0, 200, "red.png"));
    const std::string path = dir + "/frame.png";
    ASSERT_TRUE(SavePng(graphics->lastFrame, path));
    int w = 0;
    int h = 0;
    int n = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    int px = 0;
    int py = 0;
    WorldToPixel(-300, 0, px, py);
    const unsigned char* p = &pixels[(py * w + px) * 4];
    EXPECT_TRUE(IsColour({p[0], p[1], p[2]}, 255, 0, 0));
    stbi_image_free(pixels);
}

// The window's pixels of the frame just drawn (the tests swap no buffers), with y from the bottom.
struct WindowPixels {
    FrameImage image = ReadPixels(0, 0, kWidth, kHeight);
    Rgb At(int x, int yFromBottom) const {
        const uint8_t* p = image.At(x, kHeight - 1 - yFromBottom);
        return Rgb{p[0], p[1], p[2]};
    }
};

// Layers at several depths, a flipped two-colour sprite, a half-transparent tint over another
// sprite, clear texels, an untextured sprite and one outside the view: the frame drawn straight
// into the window and the one copied from the off-screen buffer are the same, pixel for pixel.
TEST_F(GlWorld, TheDirectAndTheOffScreenPathGiveTheSamePixels) {
    FrameImage halves{8, 4, std::vector<uint8_t>(8 * 4 * 4)};
    for (int i = 0; i < 32; ++i) {
        const bool left = i % 8 < 4;
        halves.rgba[i * 4 + 0] = left ? 255 : 0;
        halves.rgba[i * 4 + 1] = 40;
        halves.rgba[i * 4 + 2] = left ? 0 : 255;
        halves.rgba[i * 4 + 3] = left ? 255 : 0; // the right half is clear
    }
    ASSERT_TRUE(SavePng(halves, dir + "/halves.png"));
    test::WriteTempFile("TextureList.xml", "<Texture TextureName=\"red.png\" Filename=\"" + dir +
                                               "/red.png\"/>\n<Texture TextureName=\"blue.png\" Filename=\"" +
                                               dir +
                                               "/blue.png\"/>\n<Texture TextureName=\"halves.png\" "
                                               "Filename=\"" +
                                               dir + "/halves.png\"/>\n");
    graphics->captureFrames = false;
    Start(std::string(kCamera) + SpriteObject("Sky", 0, 0, -50, 3000, "blue.png") +
              SpriteObject("Hill", -250, -100, 0, 500, "red.png") +
              SpriteObject("Face", 100, 50, 20, 420, "halves.png") +
              SpriteObject("Glass", 300, -150, 30, 380, "red.png") +
              SpriteObject("Plain", -500, 300, 10, 200, "missing.png") +
              SpriteObject("Away", 9000, 0, 40, 5000, "red.png"),
          1);
    SpriteOf("Face")->flipX = true;
    const float glass[4] = {0.2f, 1.0f, 0.6f, 0.45f};
    std::copy(std::begin(glass), std::end(glass), SpriteOf("Glass")->color);
    const float plain[4] = {0.3f, 0.9f, 0.1f, 1.0f};
    std::copy(std::begin(plain), std::end(plain), SpriteOf("Plain")->color);
    engine->RunFrames(1);
    ASSERT_FALSE(SpriteOf("Away")->onScreen);
    if (graphics->UsesSceneCopy()) {
        GTEST_SKIP()
            << "the window's depth buffer has fewer than 24 bits: every frame takes the off-screen path";
    }
    const WindowPixels direct;
    graphics->keepSceneCopy = true;
    ASSERT_TRUE(graphics->UsesSceneCopy());
    engine->RunFrames(1);
    const WindowPixels copied;

    // The scene is really there: the flipped face shows its red half on the right.
    EXPECT_TRUE(IsColour(PixelAt(direct.image, 250, 50), 255, 40, 0));
    EXPECT_TRUE(IsColour(PixelAt(direct.image, 50, 50), 0, 0, 255)); // clear texels show the sky
    ASSERT_EQ(direct.image.rgba.size(), copied.image.rgba.size());
    int differing = 0;
    for (size_t i = 0; i < direct.image.rgba.size(); ++i) {
        differing += direct.image.rgba[i] != copied.image.rgba[i];
    }
    EXPECT_EQ(differing, 0);
}

class GlResize : public GlWorld, public ::testing::WithParamInterface<bool> {};

// After a size change, either way, the scene fills the drawable at its new size: its far corner
// shows what the camera puts there, not the clear colour of a buffer still at the old size.
TEST_P(GlResize, TheSceneFillsTheWindowAtTheNewSize) {
    graphics->captureFrames = false;
    graphics->keepSceneCopy = GetParam();
    // Red over the top-right corner of the view, blue in the middle.
    Start(std::string(kCamera) + SpriteObject("Corner", 1000, 560, 0, 200, "red.png") +
              SpriteObject("Middle", 0, 0, 0, 100, "blue.png"),
          1);
    const int w = kWidth / 2;
    const int h = kHeight / 2;
    graphics->Resize(w, h);
    engine->RunFrames(1);
    {
        const WindowPixels window;
        EXPECT_TRUE(IsColour(window.At(w - 1, h - 1), 255, 0, 0)) << "far corner of the smaller window";
        EXPECT_TRUE(IsColour(window.At(w / 2, h / 2), 0, 0, 255)) << "middle of the smaller window";
        EXPECT_TRUE(IsColour(window.At(w / 4, h / 2), 0, 0, 0));
    }
    graphics->Resize(kWidth, kHeight);
    engine->RunFrames(1);
    const WindowPixels window;
    EXPECT_TRUE(IsColour(window.At(kWidth - 1, kHeight - 1), 255, 0, 0)) << "far corner after growing back";
    EXPECT_TRUE(IsColour(window.At(kWidth / 2, kHeight / 2), 0, 0, 255));
    EXPECT_TRUE(IsColour(window.At(kWidth * 3 / 4, kHeight / 4), 0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Paths, GlResize, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "OffScreen" : "Direct"; });

// Same-texture neighbours in the list share a draw, and any texture change starts another, yet
// overlaps come out as one draw per sprite gives them: the nearer wins, equal depth keeps the
// earlier sprite, and a tint stays with its sprite.
TEST_F(GlWorld, BatchedSpritesKeepDepthAndListOrder) {
    Start(std::string(kCamera) + SpriteObject("A", -450, 0, 0, 200, "red.png") +
              SpriteObject("B", -350, 0, 10, 200, "red.png") +
              SpriteObject("C", -170, 0, 5, 200, "blue.png") + SpriteObject("D", 0, 0, 5, 200, "red.png") +
              SpriteObject("E", 170, 0, 20, 200, "blue.png") + SpriteObject("F", 330, 0, 3, 200, "red.png"),
          1);
    const float dark[4] = {0.5f, 1.0f, 1.0f, 1.0f};
    std::copy(std::begin(dark), std::end(dark), SpriteOf("B")->color);
    engine->RunFrames(1);
    const FrameImage& frame = graphics->lastFrame;
    struct Probe {
        float x;
        Rgb expected;
        const char* what;
    } probes[] = {
        {-520, {255, 0, 0}, "A alone"},
        {-400, {128, 0, 0}, "B over A in the same draw"},
        {-260, {128, 0, 0}, "B drawn before C and nearer"},
        {-150, {0, 0, 255}, "C alone"},
        {-85, {0, 0, 255}, "C and D at equal depth: the earlier C"},
        {0, {255, 0, 0}, "D alone"},
        {85, {0, 0, 255}, "E nearer than D"},
        {250, {0, 0, 255}, "E nearer than the later F"},
        {350, {255, 0, 0}, "F alone"},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(IsColour(PixelAt(frame, p.x, 0), p.expected.r, p.expected.g, p.expected.b)) << p.what;
    }
    // A and B share one draw; every other neighbour changes texture.
    EXPECT_EQ(graphics->spriteBatch->drawCalls, 5);
}

// Every kind of drawable, the editor's overlays, copies and a level switch: no GL call is misused.
TEST_F(GlWorld, FramesWithEveryDrawableRaiseNoGlError) {
    auto glErrors = []() {
        std::vector<GLenum> errors;
        for (GLenum e = glGetError(); e != GL_NO_ERROR && errors.size() < 8; e = glGetError()) {
            errors.push_back(e);
        }
        return errors;
    };
    glErrors();
    Start(std::string(kCamera) + SpriteObject("Red", 0, 0, 0, 200, "red.png") +
              SpriteObject("Unlisted", 100, 0, 0, 200, "none.png") + R"(<Object Name="Sparks">
    <Component Name="TransformID" PosX="0" PosY="0" PosZ="0" ScaleX="10" ScaleY="10" ScaleZ="1"/>
    <Component Name="EmitterID" rate="0" count="3" speedMin="0" speedMax="0" minTime="10" MaxTime="10"
        minSize="150" maxSize="150" isActive="1" TextureName="red.png" red="1" green="1" blue="1" alpha="1"/>
</Object>
<Object Name="Box">
    <Component Name="TransformID" PosX="0" PosY="0" PosZ="0" ScaleX="50" ScaleY="50" ScaleZ="1"/>
    <Component Name="AABBColliderID" width="200" height="150" ghost="false"/>
</Object>
)",
          3);
    EXPECT_EQ(glErrors(), std::vector<GLenum>{});
    graphics->SetEditorOn(true);
    for (const char* name : {"Red", "Sparks", "Box"}) {
        manager->CloneEntity(manager->FindByName(name));
    }
    engine->RunFrames(3);
    EXPECT_EQ(graphics->debugDrawList->shapes.size(), 2u);
    EXPECT_EQ(glErrors(), std::vector<GLenum>{});
    testing::internal::CaptureStdout();
    manager->LoadLevel(
        test::WriteTempFile("next.xml", std::string(kCamera) + SpriteObject("Red", 0, 0, 0, 200, "red.png")));
    testing::internal::GetCapturedStdout();
    engine->RunFrames(2);
    EXPECT_EQ(glErrors(), std::vector<GLenum>{});
    EXPECT_TRUE(IsColour(PixelAt(graphics->lastFrame, 0, 0), 255, 0, 0));
}

// One-pixel red and blue columns over the whole window: at full size every pixel is one stripe,
// drawn at half size and scaled up each pixel is a blend of two; the scene still fills the window,
// a pause menu draws at full size, and going back to Full gives the first frame byte for byte.
TEST_F(GlWorld, TheRenderScaleDrawsTheSceneSmallerAndScalesItToTheWindow) {
    FrameImage stripes{kWidth, 1, std::vector<uint8_t>(kWidth * 4)};
    for (int x = 0; x < kWidth; ++x) {
        stripes.rgba[x * 4 + 0] = x % 2 == 0 ? 255 : 0;
        stripes.rgba[x * 4 + 2] = x % 2 == 0 ? 0 : 255;
        stripes.rgba[x * 4 + 3] = 255;
    }
    ASSERT_TRUE(SavePng(stripes, dir + "/stripes.png"));
    test::WriteTempFile("TextureList.xml",
                        "<Texture TextureName=\"stripes.png\" Filename=\"" + dir +
                            "/stripes.png\"/>\n<Texture TextureName=\"red.png\" Filename=\"" + dir +
                            "/red.png\"/>\n");
    graphics->captureFrames = false;
    const float halfHeight = 351.0f * kT;
    const float halfWidth = halfHeight * kWidth / kHeight;
    // The stripes over the top half of the view, a red block in the lower left.
    Start(std::string(kCamera) + SpriteObject("Stripes", 0, halfHeight / 2, 0, 1, "stripes.png") +
              SpriteObject("Block", -halfWidth / 2, -halfHeight / 2, 0, 100, "red.png"),
          1);
    Transform* transform = manager->FindByName("Stripes")->transform;
    transform->scale = Vector3(2.0f * halfWidth, halfHeight, 1.0f);
    transform->ComputeMatrix();
    const auto pureColumns = [](const WindowPixels& window) {
        int pure = 0;
        for (int x = 0; x < kWidth; ++x) {
            const Rgb p = window.At(x, kHeight * 3 / 4);
            pure += (p.r > 240 && p.b < 15) || (p.b > 240 && p.r < 15);
        }
        return pure;
    };
    EXPECT_EQ(graphics->GetRenderScale(), RenderScale::Full);
    engine->RunFrames(1);
    const WindowPixels full;
    EXPECT_FLOAT_EQ(graphics->DrawScale(), 1.0f);
    EXPECT_GT(pureColumns(full), kWidth * 9 / 10);

    graphics->SetRenderScale(RenderScale::Half);
    engine->RunFrames(1);
    const WindowPixels half;
    EXPECT_FLOAT_EQ(graphics->DrawScale(), 0.5f);
    EXPECT_LT(pureColumns(half), kWidth / 10);
    const Rgb blend = half.At(kWidth / 2, kHeight * 3 / 4);
    EXPECT_GT(blend.r, 60);
    EXPECT_GT(blend.b, 60);
    // Scaled up over the whole window, not drawn into a corner of it.
    EXPECT_TRUE(IsColour(half.At(kWidth / 4, kHeight / 4), 255, 0, 0));
    const Rgb farCorner = half.At(kWidth - 1, kHeight - 1);
    EXPECT_GT(farCorner.r + farCorner.b, 120); // the stripes, not the clear colour
    EXPECT_TRUE(IsColour(half.At(kWidth * 3 / 4, kHeight / 4), 0, 0, 0));

    // A menu over the level is drawn at full size, so its text stays sharp.
    MessagePause paused(true, false);
    graphics->SendMessage(paused);
    engine->RunFrames(1);
    EXPECT_FLOAT_EQ(graphics->DrawScale(), 1.0f);
    EXPECT_GT(pureColumns(WindowPixels()), kWidth * 9 / 10);
    MessagePause resumed(false, false);
    graphics->SendMessage(resumed);
    graphics->SetRenderScale(RenderScale::ThreeQuarters);
    engine->RunFrames(1);
    EXPECT_FLOAT_EQ(graphics->DrawScale(), 0.75f);

    graphics->SetRenderScale(RenderScale::Full);
    engine->RunFrames(1);
    const WindowPixels again;
    ASSERT_EQ(again.image.rgba.size(), full.image.rgba.size());
    EXPECT_TRUE(again.image.rgba == full.image.rgba);
}

} // namespace
