// SPDX-License-Identifier: GPL-3.0-or-later
// Buttons drawn on a real OpenGL context and read back: the pointer is over a button exactly
// where its picture shows, at full screen and in the smaller window after a resize.
#include "engine/Engine.h"
#include "entities/EntityManager.h"
#include "graphics/FrameCapture.h"
#include "graphics/Graphics.h"
#include "graphics/Sprite.h"
#include "graphics/TextureManager.h"
#include "menus/ButtonComponent.h"
#include "platform/ControllerSource.h"
#include "platform/InputManager.h"
#include "support/GlTestContext.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace {

struct Colour {
    unsigned char r, g, b;
};

// A button with a normal and a hover frame drawn in one solid colour, its box the size of its
// picture.
std::string ButtonObject(const std::string& name, float x, float y, float z, float width, float height,
                         const std::string& texture) {
    std::ostringstream o;
    o << "<Object Name=\"" << name << "\">"
      << "<Component Name=\"TransformID\" PosX=\"" << x << "\" PosY=\"" << y << "\" PosZ=\"" << z
      << "\" RotX=\"0\" RotY=\"0\" RotZ=\"0\" ScaleX=\"" << width << "\" ScaleY=\"" << height
      << "\" ScaleZ=\"1\"/>"
      << "<Component Name=\"SpriteID\" TextureName=\"" << texture << "\" StartAnimation=\"0\">"
      << "<Animation Name=\"Normal\" StartFrame=\"0\" EndFrame=\"0\" AnimationSpeed=\"0\" Looping=\"false\"/>"
      << "<Animation Name=\"Hover\" StartFrame=\"1\" EndFrame=\"1\" AnimationSpeed=\"0\" Looping=\"false\"/>"
      << "</Component>"
      << "<Component Name=\"AABBColliderID\" width=\"" << width / 2 << "\" height=\"" << height / 2
      << "\" ghost=\"false\"/>"
      << "<Component Name=\"ButtonID\" buttonID=\"1\" visibility=\"true\"/>"
      << "</Object>\n";
    return o.str();
}

// The camera away from the origin; a button off to the upper right at the in-game menus' depth,
// one to the lower left at depth 0, and one in the middle, nearer the eye.
struct ButtonCase {
    const char* name;
    const char* texture;
    Colour colour;
    float x, y, z, width, height; // x and y from the camera
};
constexpr float kCameraX = 300.0f;
constexpr float kCameraY = -120.0f;
const ButtonCase kButtons[] = {
    {"UpperRight", "green.png", {0, 255, 0}, 650, 300, 5.2f, 240, 64},
    {"LowerLeft", "yellow.png", {255, 255, 0}, -500, -380, 0, 300, 80},
    {"Middle", "magenta.png", {255, 0, 255}, 40, -30, 60, 120, 48},
};

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // inclusive, rows from the top
    bool Empty() const { return right < left; }
};

class ButtonPicture : public ::testing::Test {
protected:
    void SetUp() override {
        BRISKA_REQUIRE_DISPLAY(context.Ok(), "no OpenGL context: " << context.Error());
        const std::string dir = test::TempDir();
        std::string list;
        for (const ButtonCase& b : kButtons) {
            test::WriteSolidPng(dir + "/" + b.texture, 8, 4, b.colour.r, b.colour.g, b.colour.b);
            list += std::string("<Texture TextureName=\"") + b.texture + "\" Filename=\"" + dir + "/" +
                    b.texture + "\"/>\n";
        }
        engine = std::make_unique<Engine>();
        input = new InputManager(std::make_unique<test::NoControllers>());
        manager = new EntityManager();
        graphics = new Graphics();
        graphics->Resize(context.width, context.height);
        graphics->textures->listPath = test::WriteTempFile("TextureList.xml", list);
        graphics->captureFrames = true;
        engine->AddSystem(input);
        engine->AddSystem(manager);
        engine->AddSystem(graphics);

        std::ostringstream level;
        level << "<Object Name=\"CAMERA\"><Component Name=\"TransformID\" PosX=\"" << kCameraX << "\" PosY=\""
              << kCameraY
              << "\" PosZ=\"0\" RotX=\"0\" RotY=\"0\" RotZ=\"0\" ScaleX=\"1\" ScaleY=\"1\" ScaleZ=\"1\"/>"
              << "<Component Name=\"CameraID\" Target=\"\"/></Object>\n";
        for (const ButtonCase& b : kButtons) {
            level << ButtonObject(b.name, kCameraX + b.x, kCameraY + b.y, b.z, b.width, b.height, b.texture);
        }
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        manager->ParseLevel(test::WriteTempFile("level.xml", level.str()));
        engine->InitializeSystems();
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override { engine.reset(); }

    // The pixels of the last frame in the button's colour.
    static Box Drawn(const FrameImage& frame, const Colour& colour) {
        Box box;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                if (IsDrawn(frame, colour, x, y)) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
            }
        }
        return box;
    }
    static bool IsDrawn(const FrameImage& frame, const Colour& colour, int x, int y) {
        if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) {
            return false;
        }
        const uint8_t* p = frame.At(x, y);
        return p[0] == colour.r && p[1] == colour.g && p[2] == colour.b;
    }

    // Whether the button takes the pointer at window position (x, y) as over it: its hover frame.
    bool Hovered(ButtonComponent* button, int x, int y) {
        input->mouseX = static_cast<float>(x);
        input->mouseY = static_cast<float>(y);
        input->mouseButtons[0] = false;
        button->Update(kFixedStep);
        return button->sprite->CurrentAnimation()->currentFrame == button->sprite->animations[1].startFrame;
    }

    // A pointer position is the corner shared by four pixels. Where all four show the button the
    // pointer must be over it; where none does it must not be; where the edge passes between
    // them (within half a pixel) either answer is right. Swept across the middle row and column
    // of each drawn button, from well outside to well outside, and around its four corners.
    void CheckEveryButton(const char* size) {
        const FrameImage& frame = graphics->lastFrame;
        ASSERT_EQ(frame.width, graphics->width) << size;
        ASSERT_EQ(frame.height, graphics->height) << size;
        for (const ButtonCase& b : kButtons) {
            SCOPED_TRACE(testing::Message() << b.name << " at " << size);
            ButtonComponent* button = manager->FindByName(b.name)->GetComponent<ButtonComponent>();
            const Box drawn = Drawn(frame, b.colour);
            ASSERT_FALSE(drawn.Empty()) << "the button is not drawn";
            ASSERT_GT(drawn.left, 30);
            ASSERT_LT(drawn.right, frame.width - 30);
            const auto check = [&](int x, int y) {
                int shown = 0;
                for (int dy = -1; dy <= 0; ++dy) {
                    for (int dx = -1; dx <= 0; ++dx) {
                        shown += IsDrawn(frame, b.colour, x + dx, y + dy) ? 1 : 0;
                    }
                }
                if (shown == 4) {
                    EXPECT_TRUE(Hovered(button, x, y)) << "pointer at " << x << "," << y << " on the picture";
                } else if (shown == 0) {
                    EXPECT_FALSE(Hovered(button, x, y))
                        << "pointer at " << x << "," << y << " off the picture";
                }
            };
            const int middleX = (drawn.left + drawn.right) / 2;
            const int middleY = (drawn.top + drawn.bottom) / 2;
            for (int x = drawn.left - 25; x <= drawn.right + 26; ++x) {
                check(x, middleY);
            }
            for (int y = drawn.top - 25; y <= drawn.bottom + 26; ++y) {
                check(middleX, y);
            }
            for (const int cornerX : {drawn.left, drawn.right + 1}) {
                for (const int cornerY : {drawn.top, drawn.bottom + 1}) {
                    for (int dy = -3; dy <= 3; ++dy) {
                        for (int dx = -3; dx <= 3; ++dx) {
                            check(cornerX + dx, cornerY + dy);
                        }
                    }
                }
            }
        }
    }

    test::GlTestContext context{1920, 1080};
    std::unique_ptr<Engine> engine;
    InputManager* input = nullptr;
    EntityManager* manager = nullptr;
    Graphics* graphics = nullptr;
};

TEST_F(ButtonPicture, ThePointerIsOverAButtonWhereverItsPictureShowsAtFullScreenAndInTheSmallerWindow) {
    engine->RunFrames(2);
    CheckEveryButton("1920x1080");
    // As after F12: the same world area drawn smaller, and back.
    graphics->Resize(1280, 720);
    engine->RunFrames(2);
    CheckEveryButton("1280x720");
    graphics->Resize(1920, 1080);
    engine->RunFrames(2);
    CheckEveryButton("1920x1080 again");
}

} // namespace
