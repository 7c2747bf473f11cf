// SPDX-License-Identifier: GPL-3.0-or-later
#include "HazardWorld.h"

#include "engine/Message.h"
#include "graphics/TextureManager.h"
#include "hazards/Bullet.h"
#include "hazards/ElectricCat.h"
#include "physics/RigidBody.h"

#include <gtest/gtest.h>

using test::HazardWorld;

namespace {

// The level's bullet template: a body and a bullet of speed 200.
Entity* AddTemplate(HazardWorld& world) {
    // This shares its name with the copies the cat fires, so Named("Bullet") counts it too and the
    // tests subtract one. Its far-off position tells it apart from a copy, which starts at the
    // cat's start position.
    Entity* entity = world.AddEntity("Bullet", -500.0f, -500.0f, 20.0f, 20.0f);
    entity->AttachComponent(std::make_unique<RigidBody>());
    auto bullet = std::make_unique<Bullet>();
    bullet->speed = 200.0f;
    entity->AttachComponent(std::move(bullet));
    entity->InitializeComponents();
    return entity;
}

// Plain pointers into the world that AddCat was given; they are valid only as long as that world
// lives.
struct Cat {
    Entity* entity;
    Sprite* sprite;
    ElectricCat* cat;
};

// A cat at (300, 0) that fires on slot 8 (0.5 s), warned at slot 7.5 (0.46875 s), and again on
// slot 24 (1.5 s), far enough for its warning not to come right after the first beat.
Cat AddCat(HazardWorld& world, std::vector<std::pair<int, int>> frames = {{0, 1}, {2, 3}, {4, 6}},
           int direction = 5) {
    Entity* entity = world.AddEntity("Cat", 300.0f, 0.0f, 100.0f, 100.0f);
    // Each pair is the first and last frame of one animation, and 0.05 is the seconds per frame.
    // The cat picks animations by position: 0 idle, 1 charging, 2 firing. A list with fewer than
    // three is the broken data a later test passes in.
    Sprite* sprite = HazardWorld::AddSprite(entity, frames, 0.05f);
    auto cat = std::make_unique<ElectricCat>();
    cat->TotalBeat = HazardWorld::kTotalBeat;
    cat->beats = {8, 24};
    cat->Direction = direction;
    // Bullets start here and not at the entity's own position, so the two are kept apart on
    // purpose: (310, 40) against (300, 0).
    cat->startPosition = {310.0f, 40.0f, 0.0f};
    auto* added = static_cast<ElectricCat*>(entity->AttachComponent(std::move(cat)));
    entity->InitializeComponents();
    return {entity, sprite, added};
}

// Slot 8 times 0.0625 s a slot.
constexpr float kBeat = 0.5f;
// Slot 7.5 times 0.0625 s, half a slot before the beat.
constexpr float kWarning = 0.46875f;

} // namespace

// Records one row per frame first, then walks through the rows phase by phase: idle, charging,
// firing, idle. Each walk stops at the end of the list, and the ASSERT after it keeps the next
// checks from indexing past it when a phase never comes.
TEST(ElectricCatTest, ChargesHalfASlotEarlyFiresOnTheBeatAndCoolsDownAfterTheFiringLook) {
    HazardWorld world;
    AddTemplate(world);
    Cat cat = AddCat(world);
    // The resting colour, set by the time the components are initialized; charging brightens it
    // and the end of the firing look lets it return.
    EXPECT_FLOAT_EQ(cat.sprite->color[0], 0.6f);
    EXPECT_FLOAT_EQ(cat.sprite->color[1], 0.8f);
    EXPECT_FLOAT_EQ(cat.sprite->color[2], 0.8f);
    EXPECT_EQ(cat.sprite->currentAnimation, 0);

    struct Seen {
        float musicTime;
        int state;
        int animation;
        float red;
        size_t bullets;
    };
    std::vector<Seen> frames;
    // Sixty frames are about one second: past the beat at 0.5 s but short of the one at 1.5 s, so
    // exactly one bullet is expected.
    for (int i = 0; i < 60; ++i) {
        // Read before the frame runs, so each row pairs the time the update started from with the
        // state it left behind.
        const float now = world.audio->GetMusicTime();
        world.RunFrames(1);
        frames.push_back({now, cat.cat->state, cat.sprite->currentAnimation, cat.sprite->color[0],
                          world.Named("Bullet").size() - 1});
    }
    size_t charge = 0;
    while (charge < frames.size() && frames[charge].state == 0) {
        EXPECT_EQ(frames[charge].animation, 0);
        EXPECT_EQ(frames[charge].bullets, 0u);
        ++charge;
    }
    ASSERT_LT(charge, frames.size());
    EXPECT_EQ(frames[charge].state, ElectricCat::kCharging);
    EXPECT_EQ(frames[charge].animation, 1);
    // A warning is taken up to 0.05 s before its time, here from 0.41875 s on. That leaves about
    // 0.08 s of charging before the beat at 0.5 s.
    EXPECT_GE(frames[charge].musicTime, kWarning - 0.05f);
    EXPECT_LT(frames[charge - 1].musicTime, kWarning - 0.05f) << "on the first frame inside the window";

    size_t fire = charge;
    while (fire < frames.size() && frames[fire].state == ElectricCat::kCharging) {
        EXPECT_EQ(frames[fire].bullets, 0u);
        EXPECT_GT(frames[fire].red, 0.6f) << "brightening towards white";
        ++fire;
    }
    ASSERT_LT(fire, frames.size());
    EXPECT_EQ(frames[fire].state, ElectricCat::kFiring);
    EXPECT_EQ(frames[fire].animation, 2);
    EXPECT_EQ(frames[fire].bullets, 1u);
    EXPECT_GE(frames[fire].musicTime, kBeat) << "on the first frame at or after the beat";
    EXPECT_LT(frames[fire - 1].musicTime, kBeat);

    // Frames 4 to 6 at a frame per 0.05 s: the firing look lasts several frames, then idle.
    size_t idle = fire;
    while (idle < frames.size() && frames[idle].state == ElectricCat::kFiring) {
        EXPECT_EQ(frames[idle].animation, 2);
        ++idle;
    }
    ASSERT_LT(idle, frames.size());
    // The look ends when the animation reaches its last frame. From 4 to 6 that takes two steps of
    // 0.05 s, about six updates, so more than three is a loose lower bound.
    EXPECT_GT(idle - fire, 3u);
    EXPECT_EQ(frames[idle].state, ElectricCat::kIdle);
    EXPECT_EQ(frames[idle].animation, 0);
    // The colour does not jump back when the look ends: it is still bright on the first idle frame
    // and fades over the frames that follow.
    EXPECT_LT(frames.back().red, frames[idle].red) << "cooling back to its resting colour";
    EXPECT_NEAR(frames.back().red, 0.6f, 0.02f);
    EXPECT_EQ(frames.back().bullets, 1u) << "one bullet per beat";

    // The copy starts at the start position and flies up and right at 200 per axis.
    std::vector<Entity*> bullets = world.Named("Bullet");
    // The template was added first and comes first in the list, so index 1 is the fired copy.
    ASSERT_EQ(bullets.size(), 2u);
    Entity* fired = bullets[1];
    auto* body = fired->GetComponent<RigidBody>();
    EXPECT_FLOAT_EQ(body->velocity.x, 200.0f);
    EXPECT_FLOAT_EQ(body->velocity.y, 200.0f);
    EXPECT_TRUE(fired->GetComponent<Bullet>()->launched);
    // The copy moves on the frames after the one that fired it: with `fire` at 30 of 60 rows, 29
    // slices. Direction 5 gives 200 on both axes, so the same distance is added to x and y.
    const float flown = static_cast<float>(frames.size() - 1 - fire) * RigidBody::kSlice * 200.0f;
    EXPECT_NEAR(fired->transform->position.x, 310.0f + flown, 5.0f);
    EXPECT_NEAR(fired->transform->position.y, 40.0f + flown, 5.0f);
    EXPECT_FALSE(bullets[0]->GetComponent<Bullet>()->launched) << "the template stays where it is";
    EXPECT_FLOAT_EQ(bullets[0]->transform->position.x, -500.0f);
}

// A firing look of one frame is at its last frame at once: the cat is idle again by the end of
// the update that fired.
TEST(ElectricCatTest, ASingleFrameFiringLookEndsInTheFiringUpdate) {
    HazardWorld world;
    AddTemplate(world);
    Cat cat = AddCat(world, {{0, 1}, {2, 3}, {4, 4}});
    size_t fired = 0;
    // The check runs once per frame and sees the cat only between updates, so a firing state that
    // begins and ends inside one update must never show.
    world.RunFrames(HazardWorld::kLoopFrames, [&] {
        EXPECT_NE(cat.cat->state, ElectricCat::kFiring);
        const size_t now = world.Named("Bullet").size() - 1;
        // A higher bullet count marks the update that fired, now that the state cannot.
        if (now != fired) {
            EXPECT_EQ(cat.sprite->currentAnimation, 0) << "idle in the update that fired";
            fired = now;
        }
    });
    // One loop holds both beats, slots 8 and 24.
    EXPECT_EQ(fired, 2u);
}

TEST(ElectricCatTest, ThePauseAndTheEditorStopIt) {
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "editor" : "pause");
        HazardWorld world;
        AddTemplate(world);
        Cat cat = AddCat(world);
        std::unique_ptr<Message> stop;
        if (editor) {
            stop = std::make_unique<MessageEditorOn>(true);
        } else {
            stop = std::make_unique<MessagePause>(true, false);
        }
        // Sent to the cat alone: the rest of the world gets no message, so the frames below run on
        // without it being told to stop.
        cat.cat->SendMessage(*stop);
        world.RunFrames(HazardWorld::kLoopFrames);
        EXPECT_EQ(cat.cat->state, ElectricCat::kIdle);
        EXPECT_EQ(world.Named("Bullet").size(), 1u);
    }
}

// Level data it cannot work with: the cat does what it can, never indexes past an animation
// list, and says once what is missing.
TEST(ElectricCatTest, BrokenLevelDataIsReportedOnceAndNeverCrashes) {
    // `line` is everything expected on stderr, so a message printed twice fails as surely as a
    // missing one. `changesLook` tells whether the cat ever leaves its idle state.
    struct Case {
        const char* name;
        bool withTemplate;
        std::vector<std::pair<int, int>> frames;
        const char* line;
        bool changesLook;
    };
    // A missing template stops only the shot: the cat still charges. With too few animations it
    // cannot show its states, so it does nothing, even though there is a bullet to fire.
    const Case cases[] = {
        {"no bullet template",
         false,
         {{0, 1}, {2, 3}, {4, 4}},
         "Hazard: \"Cat\" has no \"Bullet\" entity in its level to fire; it does not fire\n",
         true},
        {"two animations",
         true,
         {{0, 1}, {2, 3}},
         "Hazard: \"Cat\" is an electric cat whose sprite has 2 animations, not the 3 it shows; it does "
         "nothing\n",
         false},
        {"no animations",
         true,
         {},
         "Hazard: \"Cat\" is an electric cat whose sprite has 0 animations, not the 3 it shows; it does "
         "nothing\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HazardWorld world;
        if (c.withTemplate) {
            AddTemplate(world);
        }
        // Capture starts before the cat is built, so a report made during its initialization is
        // caught as well.
        testing::internal::CaptureStderr();
        Cat cat = AddCat(world, c.frames);
        bool charged = false;
        // Three loops give the cat six beats on which it could repeat its report. `charged` stays
        // true once set, because the state may be idle again by the last frame.
        world.RunFrames(3 * HazardWorld::kLoopFrames, [&] { charged = charged || cat.cat->state != 0; });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(charged, c.changesLook);
        EXPECT_EQ(world.Named("Bullet").size(), c.withTemplate ? 1u : 0u) << "nothing fired";
    }
}

TEST(ElectricCatTest, ATemplateWithoutABulletIsNotCopied) {
    HazardWorld world;
    // The name alone is enough to be found as the template, so this takes another path, and
    // another message, than a level with no "Bullet" entity.
    world.AddEntity("Bullet");
    testing::internal::CaptureStderr();
    AddCat(world);
    world.RunFrames(2 * HazardWorld::kLoopFrames);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Hazard: \"Cat\" cannot fire: the \"Bullet\" entity "
                                                      "has no Bullet or no Transform; it does not fire\n");
    // Still just the bare entity: it is turned down before a copy is made, so none is left behind.
    EXPECT_EQ(world.Named("Bullet").size(), 1u);
}

// The fired copy takes the cat's bullet texture from the list; a name the list lacks leaves the
// template's texture on it, adds no entry to the list and is reported once.
TEST(ElectricCatTest, BulletsTakeTheNamedTextureWhenTheListHasIt) {
    struct Case {
        const char* picture;
        uint32_t texture;
        const char* line;
    };
    const Case cases[] = {
        {"Spark.png", 7, ""},
        {"Missing.png", 3,
         "Hazard: \"Cat\" fires with \"Missing.png\", which is not in the texture list; its bullets keep "
         "their "
         "own\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        HazardWorld world;
        // The manager is handed to nobody, yet the cat has to find it, so it must exist before the
        // frames run and outlive them. Its two entries are set by hand below.
        TextureManager textures("no-such-list.xml");
        textures.textures["Spark.png"] = 7;
        textures.textures["Template.png"] = 3;
        Entity* bulletTemplate = AddTemplate(world);
        Sprite* templateSprite = HazardWorld::AddSprite(bulletTemplate, {{0, 0}});
        // The copies inherit this sprite and with it texture 3, the value expected when the cat's
        // own picture is not found.
        templateSprite->texture = 3;
        Cat cat = AddCat(world);
        // Changed after AddCat has initialized the cat, so the name has to be looked up later than
        // that for the case to pass.
        cat.cat->BulletPicName = c.picture;
        testing::internal::CaptureStderr();
        world.RunFrames(2 * HazardWorld::kLoopFrames);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        const std::vector<Entity*> bullets = world.Named("Bullet");
        // Four shots fall into two loops, but a bullet lives two seconds and the early ones may be
        // gone by now. The template and the last two shots make the lower bound of three.
        ASSERT_GE(bullets.size(), 3u) << "two loops of two beats";
        // Starts at 1 to skip the template, which keeps texture 3 in both cases.
        for (size_t i = 1; i < bullets.size(); ++i) {
            EXPECT_EQ(bullets[i]->GetComponent<Sprite>()->texture, c.texture);
        }
        // Indexing a map with a missing key would insert it, so the lookup must search without
        // inserting; the size shows that it did.
        EXPECT_EQ(textures.textures.size(), 2u) << "no entry made for a missing name";
    }
}

TEST(ElectricCatTest, ReadsWritesAndCopiesItsKeys) {
    // Keys and children stand in the order the cat writes them, because the text is compared whole
    // after the round trip. NumOfBeats agrees with the two Beat children.
    const std::string text =
        "<Component Name=\"ElectricCatID\" TotalBeat=\"8\" NumOfBeats=\"2\" EndPosX=\"1.5\" EndPosY=\"2\" "
        "EndPosZ=\"3\" StartPosX=\"-4\" StartPosY=\"5.25\" StartPosZ=\"6\" Direction=\"6\" "
        "BulletPicName=\"Spark.png\" Section=\"2\"><Beat Name=\"Beat\" Beat=\"1\"/>"
        "<Beat Name=\"Beat\" Beat=\"9\"/></Component>";
    auto cat = test::Read<ElectricCat>(text);
    EXPECT_EQ(cat->type, CT_ELECTRIC_CAT);
    EXPECT_FLOAT_EQ(cat->endPosition.x, 1.5f);
    EXPECT_FLOAT_EQ(cat->startPosition.y, 5.25f);
    EXPECT_EQ(cat->Direction, 6);
    EXPECT_EQ(cat->BulletPicName, "Spark.png");
    EXPECT_EQ(test::Written(*cat), text);

    // A position that is not a number reads as 0, while keys that are absent keep the defaults
    // checked here.
    auto defaults = test::Read<ElectricCat>("<Component StartPosX=\"near\"/>");
    EXPECT_EQ(defaults->Direction, 3);
    EXPECT_EQ(defaults->BulletPicName, "Bullet.png");
    EXPECT_FLOAT_EQ(defaults->startPosition.x, 0.0f);

    // A copy keeps the schedule and the file's settings (an editor paste or undo of a cat must
    // fire like the original); its state and colour start afresh and its tweens move its own colour.
    HazardWorld world;
    Cat live = AddCat(world, {{0, 1}, {2, 3}, {4, 4}});
    // From here on the live cat differs from a new one in state, picture, end position and tween,
    // so a field that Clone drops or wrongly carries over shows up. Its direction of 5 differs
    // from the default 3 for the same reason.
    live.cat->state = ElectricCat::kCharging;
    live.cat->BulletPicName = "Spark.png";
    live.cat->endPosition = {900.0f, -20.0f, 0.0f};
    // A tween holds the address of the float it moves, here one inside the live cat.
    live.cat->red.Start(live.cat->color[0], 1.0f, 0.2f);
    std::unique_ptr<Component> made = live.cat->Clone();
    auto* copy = static_cast<ElectricCat*>(made.get());
    EXPECT_EQ(copy->beats, live.cat->beats);
    EXPECT_EQ(copy->TotalBeat, live.cat->TotalBeat);
    EXPECT_EQ(copy->Direction, 5);
    EXPECT_EQ(copy->state, 0);
    EXPECT_EQ(copy->BulletPicName, "Spark.png");
    EXPECT_FLOAT_EQ(copy->startPosition.x, 310.0f);
    EXPECT_FLOAT_EQ(copy->startPosition.y, 40.0f);
    EXPECT_FLOAT_EQ(copy->endPosition.x, 900.0f);
    EXPECT_FLOAT_EQ(copy->endPosition.y, -20.0f);
    // The clone has not been initialized, so its colour is still 0 and not the resting 0.6.
    EXPECT_FLOAT_EQ(copy->color[0], 0.0f);
    EXPECT_EQ(copy->red.target, nullptr) << "a copied tween would move the original's colour";
}
