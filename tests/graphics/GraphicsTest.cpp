// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer's bookkeeping without a GL context: registration, pause cursor, missing camera.
#include "graphics/Graphics.h"
#include "engine/Message.h"
#include "entities/Entity.h"
#include "graphics/CameraComponent.h"
#include "graphics/Sprite.h"
#include "platform/Cursor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Checks the bookkeeping Graphics does without drawing: its sprite list, its pause cursor, its
// editor flag and its report of a missing camera. Each test builds its own Graphics first. Sprites
// and the camera component reach that object through their own Initialize, SetCamera or
// destruction, while pause and editor changes arrive as messages through SendMessage. The list
// holds raw pointers, so every sprite made here is destroyed before the Graphics declared above
// it.
TEST(GraphicsSprites, SpritesJoinOnceInInitializeOrderAndLeaveWhenDeleted) {
    Graphics graphics;
    auto first = std::make_unique<Sprite>();
    auto second = std::make_unique<Sprite>();
    second->Initialize();
    first->Initialize();
    // A repeated Initialize must not list the sprite twice, or it would be drawn twice; the size
    // stays 2.
    first->Initialize();
    ASSERT_EQ(graphics.sprites.size(), 2u);
    EXPECT_EQ(graphics.sprites[0], second.get());
    EXPECT_EQ(graphics.sprites[1], first.get());
    second->dead = true;
    second.reset();
    ASSERT_EQ(graphics.sprites.size(), 1u);
    EXPECT_EQ(graphics.sprites[0], first.get());
    // Deleting an entity marks its sprite dead and takes it off the list.
    {
        Entity entity;
        entity.AttachComponent(std::make_unique<Sprite>());
        entity.InitializeComponents();
        EXPECT_EQ(graphics.sprites.size(), 2u);
    }
    EXPECT_EQ(graphics.sprites.size(), 1u);
}

// Sprites are drawn in list order; deleting some in the middle leaves the others in theirs.
TEST(GraphicsSprites, DeletedSpritesLeaveTheOthersInDrawOrder) {
    Graphics graphics;
    std::vector<std::unique_ptr<Sprite>> made;
    for (int i = 0; i < 5; ++i) {
        made.push_back(std::make_unique<Sprite>());
        made.back()->Initialize();
    }
    Sprite* first = made[0].get();
    Sprite* third = made[2].get();
    Sprite* fifth = made[4].get();
    // Removal has to shift the rest down. Filling a gap with the last sprite would turn 0 1 2 3 4
    // into 0 1 2 4 and then 0 4 2, which changes what is drawn on top.
    made[3].reset();
    made[1].reset();
    EXPECT_EQ(graphics.sprites, (std::vector<Sprite*>{first, third, fifth}));
    auto late = std::make_unique<Sprite>();
    late->Initialize();
    made[0].reset();
    EXPECT_EQ(graphics.sprites, (std::vector<Sprite*>{third, fifth, late.get()}));
}

TEST(GraphicsPause, ShowsTheCursorWhilePausedOrUnfocusedAndHidesItAfter) {
    Graphics graphics;
    // Lowers the display count until it is negative, so the cursor starts hidden whatever count an
    // earlier test left behind.
    while (ShowCursor(false) >= 0) {
    }
    struct Case {
        bool paused, lost, shown;
    };
    // Each case that shows the cursor is followed by one with both flags off, so a show that is
    // not undone by an equal number of hides fails on the next round.
    for (const Case& c : {Case{true, false, true}, Case{false, false, false}, Case{false, true, true},
                          Case{false, false, false}}) {
        MessagePause message(c.paused, c.lost);
        graphics.SendMessage(message);
        EXPECT_EQ(graphics.cursorShown, c.shown);
        EXPECT_EQ(CursorDisplayCount() >= 0, c.shown) << CursorDisplayCount();
    }
}

TEST(GraphicsEditor, TheEditorsMessageSwitchesTheFlag) {
    Graphics graphics;
    EXPECT_FALSE(Graphics::EditorOn());
    MessageEditorOn on(true);
    graphics.SendMessage(on);
    EXPECT_TRUE(graphics.IsEditorOn());
    EXPECT_TRUE(Graphics::EditorOn());
    MessageEditorOn off(false);
    graphics.SendMessage(off);
    EXPECT_FALSE(graphics.IsEditorOn());
}

TEST(GraphicsCamera, AMissingCameraIsReportedOnceUntilOneIsSet) {
    Graphics graphics;
    testing::internal::CaptureStderr();
    // Five updates must yield the text a single time, since the whole captured output is compared.
    for (int i = 0; i < 5; ++i) {
        graphics.Update(0.01666f);
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "Graphics: the level has no \"CAMERA\" entity; the scene is not drawn until a level with a "
              "camera is loaded\n");
    EXPECT_EQ(graphics.spritesDrawn, 0);

    // A camera that comes and goes again (its level unloaded) is reported once more.
    auto camera = std::make_unique<CameraComponent>();
    graphics.SetCamera(camera.get());
    testing::internal::CaptureStderr();
    graphics.Update(0.01666f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Graphics was given only a raw pointer, so the component's end must also clear it there; the
    // next Update would otherwise use a destroyed camera.
    camera.reset();
    testing::internal::CaptureStderr();
    graphics.Update(0.01666f);
    graphics.Update(0.01666f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), err);
}

} // namespace
