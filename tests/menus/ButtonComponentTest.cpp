// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuWorld.h"

#include "engine/Message.h"
#include "entities/Transform.h"
#include "graphics/CameraComponent.h"
#include "graphics/Sprite.h"
#include "physics/AABB.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <limits>

using test::MenuWorld;

namespace {

// The depth the test buttons are drawn at.
constexpr float kButtonZ = 1.0f;

// A 240 x 64 button (half extents 120 x 32) with a normal and a hover frame, at depth kButtonZ.
std::string ButtonXml(const std::string& name, float x, float y, const char* visibility = "true",
                      const std::string& children = "") {
    return "<Object Name=\"" + name + "\"><Component Name=\"TransformID\" PosX=\"" + std::to_string(x) +
           "\" PosY=\"" + std::to_string(y) +
           "\" PosZ=\"1\" ScaleX=\"240\" ScaleY=\"64\" ScaleZ=\"1\"/>"
           "<Component Name=\"SpriteID\" TextureName=\"UI_StartButton.png\" StartAnimation=\"0\">"
           "<Animation Name=\"Normal\" StartFrame=\"0\" EndFrame=\"0\" AnimationSpeed=\"0\" "
           "Looping=\"false\"/>"
           "<Animation Name=\"Hover\" StartFrame=\"1\" EndFrame=\"1\" AnimationSpeed=\"0\" "
           "Looping=\"false\"/>"
           "</Component><Component Name=\"AABBColliderID\" width=\"120\" height=\"32\" ghost=\"true\"/>"
           "<Component Name=\"ButtonID\" buttonID=\"4\" visibility=\"" +
           visibility + "\"/>" + children + "</Object>";
}

const char* kCamera =
    "<Object Name=\"CAMERA\"><Component Name=\"TransformID\" PosX=\"100\" PosY=\"50\" PosZ=\"0\" "
    "ScaleX=\"1\" ScaleY=\"1\" ScaleZ=\"1\"/></Object>";

int Frame(const ButtonComponent* button) {
    return button->sprite->animations[0].currentFrame;
}

long Count(const std::vector<int>& ids, int id) {
    return std::count(ids.begin(), ids.end(), id);
}

// A pixel is taken through the camera's projection onto the plane the button is drawn in: the
// middle pixel (whole-pixel halves) shows the camera's position exactly, and the window's corner
// the edge of the view, 351 * tan(45) * aspect world units out at z = 0 whatever the window's size.
// The same with the level's camera, with a camera entity that has no camera (the view a camera
// there would give) and with no camera entity at all (one at the origin).
TEST(ButtonComponentTest, APixelMapsThroughTheCamerasProjectionOntoThePlaneOfThePicture) {
    struct Case {
        float mx, my;
        int w, h;
        Vector3 camera;
        float z;
        float x, y; // worked out by hand from the projection
    };
    const Case cases[] = {
        {640, 360, 1280, 720, {100, 50, 0}, 0, 100, 50},
        {640, 360, 1280, 720, {100, 50, 0}, 6.2f, 100, 50},
        {1920, 0, 1920, 1080, {0, 0, 0}, 0, 1010.7397f, 568.5411f},
        {0, 720, 1280, 720, {0, 0, 0}, 0, -1010.7397f, -568.5411f},
        {0, 0, 1920, 1080, {-30, 20, 0}, 7, -1020.5825f, 577.2027f},
        {100, 700, 1280, 720, {100, 50, 0}, 6.2f, -737.7477f, -477.4708f},
        {1279, 719, 1280, 720, {0, 0, 0}, 0, 1009.1604f, -566.9618f},
        // Odd sizes: the middle is the whole pixel left of and above the exact centre.
        {960, 540, 1921, 1081, {0, 0, 0}, 0, 0, 1.0518799f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.mx << "," << c.my << " in " << c.w << "x" << c.h << " at z " << c.z);
        Entity bare;
        bare.AttachComponent(std::make_unique<Transform>());
        bare.RefreshTransform();
        bare.FindTransform()->position = c.camera;
        bare.FindTransform()->ComputeMatrix();
        Entity withCamera;
        withCamera.AttachComponent(std::make_unique<Transform>());
        auto* camera =
            static_cast<CameraComponent*>(withCamera.AttachComponent(std::make_unique<CameraComponent>()));
        withCamera.RefreshTransform();
        withCamera.FindTransform()->position = c.camera;
        withCamera.FindTransform()->ComputeMatrix();
        camera->SetAspect(c.w, c.h);
        camera->UpdateProjection();
        camera->UpdateView();
        std::vector<Vector3> mapped = {
            CameraComponent::ScreenToWorld(&bare, c.mx, c.my, c.w, c.h, c.z),
            CameraComponent::ScreenToWorld(&withCamera, c.mx, c.my, c.w, c.h, c.z)};
        if (c.camera == Vector3()) {
            mapped.push_back(CameraComponent::ScreenToWorld(nullptr, c.mx, c.my, c.w, c.h, c.z));
        }
        for (const Vector3& world : mapped) {
            if (c.mx * 2 == static_cast<float>(c.w) && c.my * 2 == static_cast<float>(c.h)) {
                EXPECT_EQ(world, (Vector3{c.x, c.y, c.z})) << "the middle is exact";
            }
            EXPECT_NEAR(world.x, c.x, 2e-3f);
            EXPECT_NEAR(world.y, c.y, 2e-3f);
            EXPECT_EQ(world.z, c.z);
        }
        // And back: the worked-out point is shown at the pixel it came from.
        for (const Entity* entity :
             {static_cast<const Entity*>(&bare), static_cast<const Entity*>(&withCamera)}) {
            const Vector3 pixel = CameraComponent::WorldToScreen(entity, {c.x, c.y, c.z}, c.w, c.h);
            EXPECT_NEAR(pixel.x, c.mx, 0.01f);
            EXPECT_NEAR(pixel.y, c.my, 0.01f);
        }
    }
}

// Input no window shows (no size yet, a plane at or behind the eye, an unknown pointer) still
// maps to a finite point, never to a NaN that would spread into a dragged entity.
TEST(ButtonComponentTest, PixelsNoWindowShowsStillMapToFinitePoints) {
    struct Case {
        float mx, my;
        int w, h;
        float z;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{10, 10, 0, 0, 0},
                          {10, 10, 1280, 720, 351},
                          {10, 10, 1280, 720, 500},
                          {nan, 10, 1280, 720, 0},
                          {-3.0e38f, -3.0e38f, 1280, 720, 0}};
    Entity camera;
    camera.AttachComponent(std::make_unique<Transform>());
    camera.RefreshTransform();
    camera.FindTransform()->position = Vector3(100, 50, 0);
    for (const Case& c : cases) {
        const Vector3 world = CameraComponent::ScreenToWorld(&camera, c.mx, c.my, c.w, c.h, c.z);
        EXPECT_TRUE(std::isfinite(world.x) && std::isfinite(world.y))
            << c.mx << "," << c.my << " in " << c.w << "x" << c.h << " at z " << c.z;
    }
}

TEST(ButtonComponentTest, TheHitBoxIsOpenOnEveryEdge) {
    MenuWorld world;
    world.Add(ButtonXml("B", 200, 100));
    ButtonComponent* button = world.Button("B");
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {200, 100, true},  {80.5f, 100, true}, {319.5f, 131.5f, true},
        {80, 100, false},  {320, 100, false},  {200, 68, false},
        {200, 132, false}, {80, 68, false},    {200.0f, 68.01f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(button->Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    }
}

TEST(ButtonComponentTest, HoverShowsTheSecondAnimationsFirstFrameAndLeavingTheFirst) {
    MenuWorld world;
    world.Add(kCamera);
    world.Add(ButtonXml("B", 300, -100));
    ButtonComponent* button = world.Button("B");
    world.MouseOnWorld(300, -100, false, kButtonZ);
    world.Frames();
    EXPECT_NEAR(button->mouseWorld.x, 300.0f, 1e-3f);
    EXPECT_NEAR(button->mouseWorld.y, -100.0f, 1e-3f);
    EXPECT_EQ(button->mouseWorld.z, kButtonZ) << "on the plane of the button's picture";
    EXPECT_EQ(button->cameraPosition, (Vector3{100, 50, 0}));
    EXPECT_EQ(Frame(button), 1);
    world.MouseOnWorld(300, -140, false, kButtonZ);
    world.Frames();
    EXPECT_EQ(Frame(button), 0);
}

// A child button sits where its parent's matrix puts it: the parent turns by 90 degrees and scales
// by 2, so local (50, 0) lies 100 units above the parent, not 50 to its right.
TEST(ButtonComponentTest, AChildButtonIsHitWhereItsParentPutsIt) {
    MenuWorld world;
    world.Add(kCamera);
    world.Add("<Object Name=\"Board\"><Component Name=\"TransformID\" PosX=\"400\" PosY=\"0\" PosZ=\"0\" "
              "RotZ=\"90\" "
              "ScaleX=\"2\" ScaleY=\"2\" ScaleZ=\"1\"/>" +
              ButtonXml("Child", 50, 0) + "</Object>");
    ButtonComponent* button = world.Button("Child");
    ASSERT_NE(button->owner->parent, nullptr);
    world.Frames();
    const Vector3 centre = button->Centre();
    EXPECT_NEAR(centre.x, 400.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 100.0f, 1e-3f);
    world.MouseOnWorld(450, 0, true, kButtonZ);
    world.Frames();
    EXPECT_FALSE(button->clicked) << "the local position is not the centre";
    world.MouseOnWorld(400, 100, true, kButtonZ);
    world.Frames();
    EXPECT_TRUE(button->clicked);
}

TEST(ButtonComponentTest, AHiddenButtonNeverReacts) {
    MenuWorld world(true);
    world.Add(ButtonXml("B", 0, 0, "false"));
    ButtonComponent* button = world.Button("B");
    EXPECT_FALSE(button->sprite->visible);
    button->sprite->animations[0].currentFrame = 0;
    world.MouseOnWorld(0, 0, true, kButtonZ);
    world.TakeMessages();
    for (int i = 0; i < 5; ++i) {
        world.Frames();
        EXPECT_LT(world.Peak(), 0.01f);
    }
    EXPECT_FALSE(button->clicked);
    EXPECT_FALSE(button->latch);
    EXPECT_EQ(Frame(button), 0);
    EXPECT_EQ(Count(world.TakeMessages(), MSG_BUTTON), 0);
    // A press from the focus is ignored as well.
    button->Press();
    EXPECT_FALSE(button->clicked);
}

// One press: one message and one sound however long it is held; a release over the button clears
// both flags, and the next press sends again. Sweeping onto it with the button held clicks too.
TEST(ButtonComponentTest, OnePressSendsOneMessageAndOneSound) {
    MenuWorld world(true);
    world.Add(ButtonXml("B", 0, 0));
    ButtonComponent* button = world.Button("B");
    world.Frames(3);
    world.TakeMessages();

    // Held outside, then swept in.
    world.MouseOnWorld(-300, 0, true, kButtonZ);
    world.Frames(5);
    EXPECT_FALSE(button->clicked);
    world.MouseOnWorld(-100, 0, true, kButtonZ);
    world.Frames();
    EXPECT_TRUE(button->clicked);
    EXPECT_TRUE(button->latch);
    EXPECT_GT(world.Peak(), 0.1f) << "the select sound plays on the press frame";
    EXPECT_EQ(Count(world.TakeMessages(), MSG_BUTTON), 1);
    EXPECT_EQ(Frame(button), 0) << "a press does not change the frame";

    // Held for a second: no second message, and silence once the short sound is over.
    for (int i = 0; i < 60; ++i) {
        world.Frames();
        if (i > 15) {
            ASSERT_LT(world.Peak(), 0.01f) << "frame " << i;
        }
    }
    EXPECT_EQ(Count(world.TakeMessages(), MSG_BUTTON), 0);

    // Dragged off while held: still clicked.
    world.MouseOnWorld(0, 200, true, kButtonZ);
    world.Frames();
    EXPECT_TRUE(button->clicked);
    EXPECT_TRUE(button->latch);
    // Released away: flags stay until the mouse rests on the button.
    world.MouseOnWorld(0, 200, false, kButtonZ);
    world.Frames();
    EXPECT_TRUE(button->clicked);
    world.MouseOnWorld(0, 0, false, kButtonZ);
    world.Frames();
    EXPECT_FALSE(button->clicked);
    EXPECT_FALSE(button->latch);
    EXPECT_EQ(Frame(button), 1);

    world.MouseOnWorld(0, 0, true, kButtonZ);
    world.Frames();
    EXPECT_GT(world.Peak(), 0.1f);
    EXPECT_EQ(Count(world.TakeMessages(), MSG_BUTTON), 1);
}

// A tap pressed and released between two updates still clicks, once; a press elsewhere does not.
TEST(ButtonComponentTest, APressReleasedWithinOneFrameStillClicks) {
    MenuWorld world;
    world.Add(ButtonXml("B", 0, 0));
    ButtonComponent* button = world.Button("B");
    world.Frames();
    world.TakeMessages();
    for (bool over : {false, true}) {
        SCOPED_TRACE(over);
        world.MouseOnWorld(over ? 10.0f : 500.0f, 0, false, kButtonZ);
        const float x = world.input->mouseX;
        const float y = world.input->mouseY;
        MessageMouse press(1, 0, true, x, y);
        MessageMouse release(0, 0, false, x, y);
        // Only the left button's press counts.
        MessageMouse right(2, 1, true, x, y);
        world.Broadcast(right);
        world.Broadcast(press);
        world.Broadcast(release);
        world.Frames();
        EXPECT_EQ(button->clicked, over);
        EXPECT_EQ(Count(world.TakeMessages(), MSG_BUTTON), over ? 1 : 0);
        world.Frames(3);
        EXPECT_EQ(Count(world.TakeMessages(), MSG_BUTTON), 0) << "the tap is used up";
    }
}

TEST(ButtonComponentTest, ReadsVisibilityAsTheLevelFormatsBooleanAndWritesDigits) {
    struct Case {
        const char* attributes;
        int buttonID;
        bool visible;
    };
    const Case cases[] = {
        {"buttonID=\"3\" visibility=\"YES\"", 3, true},
        {"visibility=\"TRUE\"", 0, true},
        {"buttonID=\"-2\" visibility=\"1\"", -2, true},
        {"buttonID=\"x\"", 0, false},
        {"visibility=\"no\"", 0, false},
        {"visibility=\"maybe\"", 0, false},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        tinyxml2::XMLDocument document;
        ASSERT_EQ(
            document.Parse((std::string("<Component Name=\"ButtonID\" ") + c.attributes + "/>").c_str()),
            tinyxml2::XML_SUCCESS);
        ButtonComponent prototype;
        auto read = prototype.Deserialize(document.FirstChildElement());
        auto* button = static_cast<ButtonComponent*>(read.get());
        EXPECT_EQ(button->type, CT_BUTTON);
        EXPECT_EQ(button->buttonID, c.buttonID);
        EXPECT_EQ(button->visibility, c.visible);
        EXPECT_FALSE(button->clicked || button->latch);

        tinyxml2::XMLDocument out;
        tinyxml2::XMLElement* element = out.NewElement("Component");
        out.InsertEndChild(element);
        button->Serialize(element);
        EXPECT_STREQ(element->Attribute("Name"), "ButtonID");
        EXPECT_STREQ(element->Attribute("buttonID"), std::to_string(c.buttonID).c_str());
        EXPECT_STREQ(element->Attribute("visibility"), c.visible ? "1" : "0");
        auto again = prototype.Deserialize(element);
        EXPECT_EQ(static_cast<ButtonComponent*>(again.get())->buttonID, c.buttonID);
        EXPECT_EQ(static_cast<ButtonComponent*>(again.get())->visibility, c.visible);
    }
}

TEST(ButtonComponentTest, AcloneKeepsIdVisibilityClickedAndMouseButFindsItsOwnParts) {
    MenuWorld world;
    world.Add(kCamera);
    world.Add(ButtonXml("B", 0, 0));
    ButtonComponent* button = world.Button("B");
    world.MouseOnWorld(10, 5, true, kButtonZ);
    world.Frames();
    ASSERT_TRUE(button->clicked);
    button->buttonID = 9;
    auto copy = button->Clone();
    auto* clone = static_cast<ButtonComponent*>(copy.get());
    EXPECT_EQ(clone->type, CT_BUTTON);
    EXPECT_EQ(clone->buttonID, 9);
    EXPECT_TRUE(clone->visibility);
    EXPECT_TRUE(clone->clicked);
    EXPECT_EQ(clone->mouseWorld, button->mouseWorld);
    EXPECT_NEAR(clone->mouseWorld.x, 10.0f, 1e-3f);
    EXPECT_EQ(clone->cameraPosition, (Vector3{}));
    EXPECT_EQ(clone->collider, nullptr);
    EXPECT_EQ(clone->sprite, nullptr);

    // Through the entity copy the clone's Initialize finds the copy's own parts.
    std::unique_ptr<Entity> entity = world.entities->CopyEntity(button->owner);
    entity->InitializeComponents();
    auto* copied = entity->GetComponent<ButtonComponent>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->sprite, entity->GetComponent<Sprite>());
    EXPECT_EQ(copied->collider, entity->GetComponent<AABB>());
    EXPECT_NE(copied->sprite, button->sprite);
}

TEST(ButtonComponentTest, ShowingKeepsVisibilitySpriteAndGhostTogether) {
    MenuWorld world;
    world.Add(ButtonXml("B", 0, 0, "false"));
    ButtonComponent* button = world.Button("B");
    for (bool shown : {true, false, true}) {
        button->SetShown(shown);
        EXPECT_EQ(button->visibility, shown);
        EXPECT_EQ(button->sprite->visible, shown);
        EXPECT_EQ(button->collider->ghost, !shown);
    }
}

TEST(ButtonComponentTest, AButtonWithoutItsPartsSaysSoAndNeverActs) {
    MenuWorld world;
    testing::internal::CaptureStderr();
    world.Add("<Object Name=\"Bare\"><Component Name=\"TransformID\" ScaleX=\"1\" ScaleY=\"1\" ScaleZ=\"1\"/>"
              "<Component Name=\"ButtonID\" visibility=\"1\"/></Object>");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Menus: button \"Bare\" needs a sprite and a box collider\n");
    ButtonComponent* button = world.Button("Bare");
    world.MouseOnWorld(0, 0, true, kButtonZ);
    world.Frames(2);
    EXPECT_FALSE(button->clicked);
    button->SetShown(false);
    EXPECT_FALSE(button->visibility);
}

} // namespace
