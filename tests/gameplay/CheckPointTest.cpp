// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameplayWorld.h"

#include "entities/Transform.h"
#include "gameplay/CheckPoint.h"
#include "gameplay/PlayerController.h"
#include "graphics/Sprite.h"
#include "physics/AABB.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

using test::Body;
using test::Box;
using test::GameplayWorld;
using test::Object;
using test::SpriteWith;
using test::TransformAt;

namespace {

// Checks how a checkpoint post reacts to being touched, by sending collision messages straight to
// the entities of a level built from text. A touch by the player sets the post's flag, copies the
// post's position into the controller's respawn point, plays the sound and switches the sprite.
// The cases then cover repeated touches, two posts in turn, other entities, incomplete level data
// and the XML and clone paths. No collision detection runs, so where the boxes stand does not
// decide whether a touch happens.
std::string Post(const std::string& name, float x, int animations = 2) {
    return Object(name, TransformAt(x, 20, 40, 80) + SpriteWith(animations) + Box(20, 40, true) +
                            "<Component Name=\"CheckPointID\"/>\n");
}

// The only effect generated is the post's own sound, so a loud peak means that a post was taken.
// The four pointers are borrowed from the entity manager and hold until the next Load.
struct CheckPointWorld : GameplayWorld {
    explicit CheckPointWorld(const std::string& extra = "") : GameplayWorld({"playerReflect.ogg"}) {
        Load(Object("PLAYER", TransformAt(0, 100, 50, 100) + SpriteWith(3) + Body(false, true) + Box(25, 50) +
                                  "<Component Name=\"PlayerControllerID\"/>\n") +
             Post("CheckPoint", 300) + Post("CheckPoint", 900) + extra);
        player = Find("PLAYER");
        controller = player->GetComponent<PlayerController>();
        // Both posts carry the same name, so they are told apart by load order: the player is 0,
        // the posts are 1 and 2. Extra objects come last and do not shift them.
        first = entities->entities[1].get();
        second = entities->entities[2].get();
    }
    // Touches and reports whether the post's sound was heard.
    bool Touch(Entity* a, Entity* b) {
        // Twenty steps are about 0.33 s, longer than the 0.2 s effect, so a sound from an earlier
        // touch cannot be taken for this one.
        LetEffectsEnd();
        MessageCollide message(a->GetComponent<AABB>(), b->GetComponent<AABB>());
        Broadcast(message);
        // The peak is read from rendered audio, so one frame must be mixed after the message.
        audio->Update(kFixedStep);
        return EffectHeard();
    }
    Entity* player;
    PlayerController* controller;
    Entity* first;
    Entity* second;
};

TEST(CheckPointTest, TheFirstTouchMovesTheRespawnPointOnceAndShowsTheSecondAnimation) {
    CheckPointWorld world;
    auto* post = world.first->GetComponent<CheckPoint>();
    EXPECT_EQ(world.first->GetComponent<Sprite>()->currentAnimation, 0);
    EXPECT_TRUE(world.Touch(world.player, world.first));
    EXPECT_TRUE(post->activated);
    EXPECT_EQ(world.controller->respawnPoint, Vector3(300.0f, 20.0f, 0.0f));
    Sprite* sprite = world.first->GetComponent<Sprite>();
    EXPECT_EQ(sprite->currentAnimation, 1);
    // The new animation starts from its beginning: A1 spans frames 2 to 3, so the current frame
    // must be 2.
    EXPECT_EQ(sprite->animations[1].currentFrame, sprite->animations[1].startFrame);

    // A second touch, in either order, plays nothing and moves nothing.
    world.controller->respawnPoint = Vector3(-1.0f, -1.0f, 0.0f);
    // The marker (-1, -1) differs from the post's (300, 20), so a repeated move would show instead
    // of writing the same value again.
    EXPECT_FALSE(world.Touch(world.first, world.player));
    EXPECT_EQ(world.controller->respawnPoint, Vector3(-1.0f, -1.0f, 0.0f));
}

TEST(CheckPointTest, TheLatestCheckpointWinsAndGoingBackDoesNotMoveItBack) {
    CheckPointWorld world;
    EXPECT_TRUE(world.Touch(world.first, world.player)) << "the checkpoint may be either collider";
    EXPECT_TRUE(world.Touch(world.player, world.second));
    EXPECT_EQ(world.controller->respawnPoint, Vector3(900.0f, 20.0f, 0.0f));
    // The first post's flag is still set, so returning to it is silent and the respawn point stays
    // at x = 900.
    EXPECT_FALSE(world.Touch(world.player, world.first));
    EXPECT_EQ(world.controller->respawnPoint, Vector3(900.0f, 20.0f, 0.0f));
    // A hurt player reappears at the second post.
    world.controller->Hurt();
    EXPECT_EQ(world.player->transform->position, Vector3(900.0f, 20.0f, 0.0f));
}

TEST(CheckPointTest, OnlyThePlayerTakesIt) {
    // PLAYER2 begins with the player's name, so a match on the prefix alone would fail here.
    CheckPointWorld world(Object("Bullet", TransformAt(300, 20) + Box(5, 5)) +
                          Object("PLAYER2", TransformAt(300, 20) + Box(5, 5)));
    EXPECT_FALSE(world.Touch(world.Find("Bullet"), world.first));
    EXPECT_FALSE(world.Touch(world.first, world.Find("PLAYER2")));
    // Two other entities touching each other do not concern the post either.
    EXPECT_FALSE(world.Touch(world.player, world.Find("Bullet")));
    EXPECT_FALSE(world.first->GetComponent<CheckPoint>()->activated);
    EXPECT_EQ(world.controller->respawnPoint, Vector3(0.0f, 100.0f, 0.0f));
    EXPECT_EQ(world.first->GetComponent<Sprite>()->currentAnimation, 0);
}

TEST(CheckPointTest, APostWithOneAnimationOrAPlayerWithoutControllerIsReportedOnce) {
    GameplayWorld world({"playerReflect.ogg"});
    world.Load(Object("PLAYER", TransformAt(0, 0) + Box(5, 5)) + Post("Lone", 50, 1));
    Entity* post = world.Find("Lone");
    testing::internal::CaptureStderr();
    // The second message must add no text, since the captured output is compared as a whole with a
    // single report.
    for (int i = 0; i < 2; ++i) {
        MessageCollide message(world.Find("PLAYER")->GetComponent<AABB>(), post->GetComponent<AABB>());
        world.Broadcast(message);
    }
    // Without a controller there is nothing to move, so the post is left untaken.
    EXPECT_FALSE(post->GetComponent<CheckPoint>()->activated);
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "CheckPoint: \"PLAYER\" has no PlayerController; the checkpoint cannot move its respawn point\n");

    world.Load(Object("PLAYER", TransformAt(0, 0) + Body(false) + Box(5, 5) +
                                    "<Component Name=\"PlayerControllerID\"/>\n") +
               Post("Lone", 50, 1));
    // The second Load builds new entities, so the pointer must be fetched again.
    post = world.Find("Lone");
    testing::internal::CaptureStderr();
    MessageCollide message(world.Find("PLAYER")->GetComponent<AABB>(), post->GetComponent<AABB>());
    world.Broadcast(message);
    // A missing second animation costs only the display: the flag is set and the respawn point
    // still moves.
    EXPECT_TRUE(post->GetComponent<CheckPoint>()->activated);
    EXPECT_EQ(world.Find("PLAYER")->GetComponent<PlayerController>()->respawnPoint,
              Vector3(50.0f, 20.0f, 0.0f));
    EXPECT_EQ(post->GetComponent<Sprite>()->currentAnimation, 0);
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "CheckPoint: \"Lone\" has a sprite without a second animation; it does not show that it was taken\n");
}

TEST(CheckPointTest, XmlHoldsOnlyTheNameAndCloneKeepsTheFlag) {
    tinyxml2::XMLDocument document;
    // The activated attribute is there to be ignored: being taken is run-time state and is neither
    // read from nor written to the level.
    document.Parse(R"(<Component Name="CheckPointID" activated="true"/>)");
    CheckPoint prototype;
    auto made = prototype.Deserialize(document.FirstChildElement());
    auto* read = static_cast<CheckPoint*>(made.get());
    EXPECT_EQ(read->type, CT_CHECKPOINT);
    EXPECT_FALSE(read->activated);
    read->activated = true;

    tinyxml2::XMLDocument out;
    tinyxml2::XMLElement* element = out.NewElement("Component");
    out.InsertEndChild(element);
    read->Serialize(element);
    tinyxml2::XMLPrinter printer(nullptr, true);
    out.Print(&printer);
    EXPECT_STREQ(printer.CStr(), R"(<Component Name="CheckPointID"/>)");

    auto cloned = read->Clone();
    EXPECT_TRUE(static_cast<CheckPoint*>(cloned.get())->activated);
    EXPECT_EQ(cloned->type, CT_CHECKPOINT);
    EXPECT_FALSE(static_cast<CheckPoint*>(prototype.Create().get())->activated);
}

} // namespace
