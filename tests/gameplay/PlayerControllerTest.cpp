// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameplayWorld.h"

#include "entities/Transform.h"
#include "gameplay/PlayerController.h"
#include "graphics/CameraComponent.h"
#include "graphics/Sprite.h"
#include "hazards/AlternatingLights.h"
#include "hazards/TransitionMusic.h"
#include "physics/AABB.h"
#include "physics/RigidBody.h"
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <functional>
#include <string>

using test::Body;
using test::Box;
using test::GameplayWorld;
using test::Object;
using test::SpriteWith;
using test::TransformAt;

namespace {

// A player 50 x 100 standing at (0, 100) with idle, run and jump animations.
std::string PlayerObject(float x = 0.0f, float y = 100.0f) {
    return Object("PLAYER",
                  TransformAt(x, y, 50, 100) + SpriteWith(3) + Body(false, true) + Box(25, 50) +
                      "<Component Name=\"PlayerControllerID\" MoveSpeed=\"150\" JumpForce=\"3000\"/>\n");
}

// The player is loaded before the other objects, so it is entity 0 and a single extra object is
// the last one. The pointers are borrowed from the entity manager. A new world starts in the air,
// because standing is false until Stand is called.
struct PlayerWorld : GameplayWorld {
    explicit PlayerWorld(std::vector<std::string> effects = {"placeholder_JUMP.ogg",
                                                             "placeholder_damaged.ogg"},
                         const std::string& others = "")
        : GameplayWorld(std::move(effects)) {
        Load(PlayerObject() + others);
        player = Find("PLAYER");
        controller = player->GetComponent<PlayerController>();
        body = player->GetComponent<RigidBody>();
        sprite = player->GetComponent<Sprite>();
    }
    // Only the controller's own step, so the body's force and velocity are read as it left them.
    // While standing, every frame first has a landing on the ground, as the collisions bring one
    // before the update.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            if (standing) {
                controller->grounded = true;
                controller->sinceLanding = 0.0f;
            }
            controller->Update(kFixedStep);
        }
    }
    // Grounds the player at once and has each later Step renew the landing until standing is
    // cleared. Both fields are needed: with grounded alone, an old sinceLanding could already be
    // past the coyote window and the flag would lapse in the next update.
    void Stand() {
        standing = true;
        controller->grounded = true;
        controller->sinceLanding = 0.0f;
    }
    // Delivers the collision message without detection or physics, so the reaction depends on the
    // names, positions and velocities set by the test and not on a real overlap.
    void Touch(Entity* other) {
        MessageCollide message(player->GetComponent<AABB>(), other->GetComponent<AABB>());
        Broadcast(message);
    }
    // A reference into the live transform, so a test can move the player by assigning to it.
    Vector3& Position() { return player->transform->position; }

    Entity* player;
    PlayerController* controller;
    RigidBody* body;
    Sprite* sprite;
    bool standing = false;
};

TEST(PlayerControllerTest, InitializeMakesTheBodyFallAndTheStartTheRespawnPoint) {
    PlayerWorld world;
    ASSERT_NE(world.controller, nullptr);
    EXPECT_EQ(world.controller->rigidBody, world.body);
    EXPECT_TRUE(world.body->gravity);
    EXPECT_FALSE(world.body->staticObject);
    EXPECT_EQ(world.controller->respawnPoint, Vector3(0.0f, 100.0f, 0.0f));
    // The camera follows a flying player exactly; it learns how to ask before main runs.
    ASSERT_NE(CameraComponent::flyModeQuery, nullptr);
    // The query reads the flag at the time of the call: the same entity answers false and then
    // true with only flyMode changed between.
    EXPECT_FALSE(CameraComponent::flyModeQuery(*world.player));
    world.controller->flyMode = true;
    EXPECT_TRUE(CameraComponent::flyModeQuery(*world.player));
}

TEST(PlayerControllerTest, AReversalStopsForOneFrameAndAReleaseStopsAtOnce) {
    PlayerWorld world;
    world.Stand();
    world.Key(VK_RIGHT, true);
    world.Step();
    // The speed is the MoveSpeed of 150 from the level text, reached in the first frame without
    // acceleration. Moving right flips the sprite, and animation 1 is the run.
    EXPECT_EQ(world.body->velocity.x, 150.0f);
    EXPECT_TRUE(world.sprite->flipX);
    EXPECT_EQ(world.sprite->currentAnimation, 1);
    // Letting go of right and holding left in one frame: the release stops, and so does the reversal.
    world.Key(VK_RIGHT, false);
    world.Key(VK_LEFT, true);
    // The reversal rule looks at the body's current velocity, so the rightward speed is stated
    // here before left takes effect.
    world.body->velocity.x = 150.0f;
    world.Step();
    EXPECT_EQ(world.body->velocity.x, 0.0f) << "the release of right stops too, and left first stops";
    world.Step();
    EXPECT_EQ(world.body->velocity.x, -150.0f);
    EXPECT_FALSE(world.sprite->flipX);
    // The stop belongs to the change of direction only. Once the velocity points left, further
    // frames hold -150 and do not stop again.
    world.Step(3);
    EXPECT_EQ(world.body->velocity.x, -150.0f);
    world.Key(VK_LEFT, false);
    world.Step();
    EXPECT_EQ(world.body->velocity.x, 0.0f) << "no deceleration";
    // Standing on the ground shows the idle animation again.
    EXPECT_EQ(world.sprite->currentAnimation, 0);
    EXPECT_FALSE(world.controller->running);
}

TEST(PlayerControllerTest, AReversalWithoutAReleaseAlsoStopsForOneFrame) {
    PlayerWorld world;
    world.Stand();
    // The speed is given directly and no key was held before, so there is no release in this
    // frame. The stop can only come from left being pressed against a rightward velocity.
    world.body->velocity.x = 150.0f;
    world.Key(VK_LEFT, true);
    world.Step();
    EXPECT_EQ(world.body->velocity.x, 0.0f);
    world.Step();
    EXPECT_EQ(world.body->velocity.x, -150.0f);
}

TEST(PlayerControllerTest, UpOrDownHeldBlockSidewaysMovementOutsideFlyMode) {
    for (int vertical : {VK_UP, VK_DOWN}) {
        SCOPED_TRACE(vertical);
        PlayerWorld world;
        world.Stand();
        world.Key(VK_RIGHT, true);
        world.Key(vertical, true);
        // Several frames show that the block lasts as long as the vertical key is held. The
        // position is checked too, because in fly mode the same keys would move the player
        // directly.
        world.Step(3);
        EXPECT_EQ(world.body->velocity.x, 0.0f);
        EXPECT_EQ(world.Position(), Vector3(0.0f, 100.0f, 0.0f));
        world.Key(vertical, false);
        // Right was never let go, so movement must resume from the held key without a new press.
        world.Step();
        EXPECT_EQ(world.body->velocity.x, 150.0f);
    }
}

TEST(PlayerControllerTest, ARunOnAMovingPlatformAddsThePlatformSpeed) {
    PlayerWorld world({}, Object("MovingPlatform", TransformAt(0, 40, 100, 20) + Body(false) + Box(50, 10)));
    Entity* platform = world.Find("MovingPlatform");
    platform->GetComponent<RigidBody>()->velocity.x = 300.0f;
    // A small fall makes the touch count as a landing: the player's lower edge is 100 - 50 = 50,
    // above the platform's centre at 40.
    world.body->velocity.y = -5.0f;
    world.Touch(platform);
    EXPECT_TRUE(world.controller->onPlatform);
    // The touch itself sets the platform's speed on the body, before any controller step has run.
    EXPECT_EQ(world.body->velocity.x, 300.0f) << "carried along";
    EXPECT_TRUE(world.controller->grounded) << "lands from above while falling";
    EXPECT_FALSE(platform->GetComponent<AABB>()->ghost);
    world.Key(VK_LEFT, true);
    world.Step();
    // Running left gives 300 - 150 = 150. The first frame already has this speed, so the one-frame
    // stop for a reversal does not apply on a platform.
    EXPECT_EQ(world.body->velocity.x, 150.0f);
    world.Key(VK_LEFT, false);
    world.Step();
    // A release sets the velocity to 0, not back to the platform's 300, which came from the touch.
    EXPECT_EQ(world.body->velocity.x, 0.0f);
    world.Key(VK_RIGHT, true);
    world.Step();
    // Running right gives 300 + 150 = 450. onPlatform has lasted through the steps since the
    // single touch.
    EXPECT_EQ(world.body->velocity.x, 450.0f);
    // A jump leaves the platform standing still sideways, even with right held.
    world.body->velocity.y = 0.0f;
    world.Key(VK_SPACE, true);
    // No landing was renewed after the touch, but this is only the fourth step since then, so the
    // coyote window still allows the jump.
    world.Step();
    EXPECT_FALSE(world.controller->onPlatform);
    EXPECT_EQ(world.body->velocity.x, 0.0f);
}

TEST(PlayerControllerTest, AJumpNeedsGroundAndNoRiseAndAddsTenTimesTheForce) {
    // Here rise is the body's upward velocity before the press. The limit is one-sided and
    // includes 0.001: a value of 0.002 refuses the jump, while a fall of -50 allows it.
    struct Case {
        const char* what;
        bool grounded;
        float rise;
        bool fly;
        bool jumps;
    };
    const Case cases[] = {
        {"grounded and still", true, 0.0f, false, true},
        {"grounded and rising just within the limit", true, 0.001f, false, true},
        {"grounded but still rising", true, 0.002f, false, false},
        {"grounded and falling", true, -50.0f, false, true},
        {"not yet landed", false, 0.0f, false, false},
        {"in fly mode", true, 0.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerWorld world({"placeholder_JUMP.ogg"});
        if (c.grounded) {
            world.Stand();
        }
        world.controller->flyMode = c.fly;
        // The sideways speed of 20 comes with no key held, so it shows that a jump clears only the
        // vertical part of the velocity.
        world.body->velocity = Vector3(20.0f, c.rise, 0.0f);
        world.Key(VK_SPACE, true);
        world.Step();
        // The effect becomes audible only after the audio system has mixed a frame.
        world.audio->Update(kFixedStep);
        if (c.jumps) {
            // JumpForce is 3000, so the force is 3000 x 10 = 30000. It can be read in full because
            // no physics step has used it yet.
            EXPECT_EQ(world.body->force.y, 30000.0f);
            // In the falling row the -50 is cleared, so the whole force goes into the rise and
            // none is spent on braking the fall.
            EXPECT_EQ(world.body->velocity, Vector3(20.0f, 0.0f, 0.0f));
            EXPECT_FALSE(world.controller->grounded);
            EXPECT_EQ(world.sprite->currentAnimation, 2);
            EXPECT_TRUE(world.EffectHeard()) << "placeholder_JUMP.ogg";
        } else {
            EXPECT_EQ(world.body->force.y, 0.0f);
            EXPECT_EQ(world.body->velocity.y, c.rise);
            // A refused jump leaves the ground state as it was, which in fly mode means still
            // grounded.
            EXPECT_EQ(world.controller->grounded, c.grounded);
            EXPECT_FALSE(world.EffectHeard());
        }
    }
}

// Grounded outlives the last landing by the coyote window: a jump pressed on the frame of the
// last landing or on any of the six after it is taken, on the seventh it is not.
TEST(PlayerControllerTest, TheCoyoteWindowKeepsTheJumpForSixFramesAfterTheLastLanding) {
    // The frame counts below rest on this value. A step is 0.01666 s, so six frames are 0.09996 s
    // and inside the window, while seven are 0.11662 s and outside it.
    ASSERT_FLOAT_EQ(PlayerController::kCoyoteTime, 0.1f);
    for (int late = 0; late <= 8; ++late) {
        SCOPED_TRACE(testing::Message() << late << " frames after the last landing");
        PlayerWorld world({"placeholder_JUMP.ogg"});
        world.Stand();
        world.Step(late == 0 ? 0 : 1); // the last frame with a landing
        world.standing = false;        // walked off the ledge
        // With late = 6 there is one landing step, five steps here and then the jump step, the
        // sixth after the landing. The lower bound keeps late = 0 from asking for -1 steps.
        world.Step(std::max(late - 1, 0));
        world.body->velocity = Vector3(150.0f, -40.0f, 0.0f); // falling
        world.Key(VK_SPACE, true);
        // For late = 0 the landing and the press share one frame. Stand sets the landing state,
        // and clearing standing leaves it at that single landing.
        if (late == 0) {
            world.Stand();
            world.standing = false;
        }
        world.Step();
        const bool jumps = late <= 6;
        EXPECT_EQ(world.body->force.y, jumps ? 30000.0f : 0.0f);
        // This holds for both outcomes: a taken jump clears the flag, and so does the end of the
        // window.
        EXPECT_FALSE(world.controller->grounded);
    }
}

// A press up to six frames before a landing, let go before it, is taken on the landing frame;
// one of seven frames before is not. A taken jump is not taken twice.
TEST(PlayerControllerTest, TheJumpBufferTakesAPressUpToSixFramesBeforeTheLanding) {
    // As with the coyote window, six steps of 0.01666 s stay below 0.1 s and the seventh goes over
    // it.
    ASSERT_FLOAT_EQ(PlayerController::kJumpBufferTime, 0.1f);
    for (int early = 1; early <= 8; ++early) {
        SCOPED_TRACE(testing::Message() << "pressed " << early << " frames before the landing");
        PlayerWorld world({"placeholder_JUMP.ogg"});
        world.body->velocity = Vector3(0.0f, -40.0f, 0.0f); // falling towards the ground
        world.Key(VK_SPACE, true);
        world.Step();
        EXPECT_EQ(world.body->force.y, 0.0f) << "nothing to jump from in the air";
        // The key is up again before the landing, so a jump there can only come from the
        // remembered press and not from a held key.
        world.Key(VK_SPACE, false);
        // With early = 6 the press step and five more run before the landing step, which is then
        // the sixth after the press.
        world.Step(early - 1);
        world.Stand(); // the landing frame
        world.body->velocity.y = 0.0f;
        world.Step();
        const bool jumps = early <= 6;
        EXPECT_EQ(world.body->force.y, jumps ? 30000.0f : 0.0f);
        // Only the controller is stepped, so nothing else clears the force. It is reset by hand so
        // that the next reading shows only a new jump. The player still stands, so only the
        // used-up press prevents one.
        world.body->force = Vector3();
        world.Step();
        EXPECT_EQ(world.body->force.y, 0.0f) << "one press, one jump";
    }
}

TEST(PlayerControllerTest, AOneWayPlatformLandedOnFromAboveGroundsThePlayer) {
    // One expected value covers two effects, because a platform that grounds the player must also
    // be solid. The platform's centre is compared with the player's lower edge at 50: 40 lies
    // below it and 200 above it.
    struct Case {
        const char* what;
        float platformY;
        float velocityY;
        bool lands;
    };
    const Case cases[] = {
        {"from above: its lower edge (50) is above the centre (40)", 40.0f, -5.0f, true},
        {"resting on it", 40.0f, 0.0f, true},
        {"from below, rising through", 200.0f, 300.0f, false},
        {"from below, falling back through", 200.0f, -5.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerWorld world({}, Object("OneWay", TransformAt(0, c.platformY, 100, 20) + Box(50, 10)));
        world.body->velocity.y = c.velocityY;
        world.Touch(world.Find("OneWay"));
        EXPECT_EQ(world.controller->grounded, c.lands);
        // The box starts solid, so a row that does not land shows the touch turning it into a
        // ghost that the player can pass through.
        EXPECT_EQ(world.Find("OneWay")->GetComponent<AABB>()->ghost, !c.lands);
    }
}

TEST(PlayerControllerTest, AHurtRespawnsAndIgnoresInputForJustOverASecond) {
    PlayerWorld world({"placeholder_damaged.ogg"});
    // The respawn point is moved away from the start so that the jump back cannot be confused with
    // the player's initial position.
    world.controller->respawnPoint = Vector3(-300.0f, 50.0f, 0.0f);
    world.Stand();
    world.Position() = Vector3(200.0f, 10.0f, 0.0f);
    world.body->velocity = Vector3(150.0f, -20.0f, 0.0f);
    world.controller->Hurt();
    world.audio->Update(kFixedStep);
    EXPECT_TRUE(world.EffectHeard());
    EXPECT_EQ(world.Position(), Vector3(-300.0f, 50.0f, 0.0f));
    // The velocity is cleared along with the move, so the player does not go on running or falling
    // from the respawn point.
    EXPECT_EQ(world.body->velocity, Vector3());
    EXPECT_TRUE(world.controller->hurt);

    world.Key(VK_RIGHT, true);
    // 60 frames are 0.9996 s: still hurt, input still ignored.
    world.Step(60);
    EXPECT_TRUE(world.controller->hurt);
    EXPECT_EQ(world.body->velocity.x, 0.0f);
    // The 61st frame brings the timer to 1.01626 s, past the duration of 1 s. The timer returns to
    // 0, so a later hurt lasts its full time again.
    world.Step();
    EXPECT_FALSE(world.controller->hurt) << "after more than one second";
    EXPECT_EQ(world.controller->hurtTimer, 0.0f);
    // Right has been held since the hurt, so the player moves again without a new press.
    world.Step();
    EXPECT_EQ(world.body->velocity.x, 150.0f);
}

TEST(PlayerControllerTest, FlyModeTogglesOnTheNumpadZeroReleaseAndIgnoresMoths) {
    PlayerWorld world({"placeholder_damaged.ogg"},
                      Object("Moths", TransformAt(0, 100, 40, 40) + Box(20, 20)));
    // Velocity and force start at other values than zero, so the checks after the switch show that
    // fly mode clears them.
    world.body->velocity = Vector3(30.0f, -40.0f, 0.0f);
    world.body->force = Vector3(0.0f, 5.0f, 0.0f);
    world.Key(VK_NUMPAD0, true);
    world.Step();
    EXPECT_FALSE(world.controller->flyMode) << "the press alone does nothing";
    world.Key(VK_NUMPAD0, false);
    world.Step();
    ASSERT_TRUE(world.controller->flyMode);
    EXPECT_FALSE(world.body->gravity);
    EXPECT_TRUE(world.body->kinematics);
    EXPECT_EQ(world.body->velocity, Vector3());
    EXPECT_EQ(world.body->force, Vector3());
    EXPECT_TRUE(world.player->GetComponent<AABB>()->ghost);
    // The released key must not be read as a new release on later frames, or the mode would flip
    // back and forth.
    world.Step(3);
    EXPECT_TRUE(world.controller->flyMode) << "one release flips once";
    EXPECT_FALSE(world.body->gravity) << "gravity stays off while flying";

    // Moving in fly mode is by 10 units a frame; up first, then sideways.
    world.Position().z = 4.0f;
    world.Key(VK_UP, true);
    world.Step(2);
    // Two steps of 10 raise the player from 100 to 120. The depth, set to 4 beforehand, is put
    // back to 0 by the movement.
    EXPECT_EQ(world.Position(), Vector3(0.0f, 120.0f, 0.0f));
    world.Key(VK_UP, false);
    world.Key(VK_LEFT, true);
    world.Step();
    EXPECT_EQ(world.Position(), Vector3(-10.0f, 120.0f, 0.0f));
    world.Key(VK_LEFT, false);

    world.Touch(world.Find("Moths"));
    // Hurt is also called directly, so the protection in fly mode must lie in Hurt itself and not
    // only in the collision handling.
    world.controller->Hurt();
    world.audio->Update(kFixedStep);
    EXPECT_FALSE(world.controller->hurt);
    EXPECT_FALSE(world.EffectHeard());
    EXPECT_EQ(world.Position(), Vector3(-10.0f, 120.0f, 0.0f));

    // Press and release both arrive before the next step, and the release must still be noticed.
    world.Key(VK_NUMPAD0, true);
    world.Key(VK_NUMPAD0, false);
    world.Step();
    EXPECT_FALSE(world.controller->flyMode);
    EXPECT_TRUE(world.body->gravity);
    EXPECT_FALSE(world.body->kinematics);
    EXPECT_FALSE(world.player->GetComponent<AABB>()->ghost);
    // The same touch that was ignored in flight now hurts, which shows that leaving fly mode
    // restores the normal collision handling.
    world.Touch(world.Find("Moths"));
    world.audio->Update(kFixedStep);
    EXPECT_TRUE(world.controller->hurt);
    EXPECT_TRUE(world.EffectHeard());
    EXPECT_EQ(world.Position(), Vector3(0.0f, 100.0f, 0.0f));
}

// What touching an entity of each name does; the player stands at (0, 100), 50 x 100, box half
// height 50, falling at 5 units per second unless a case says otherwise.
TEST(PlayerControllerTest, TouchedEntitiesActByTheirName) {
    // Each row is one object, the player's vertical speed and a check that is run after a single
    // touch. A new behaviour by name can be added as a row without changing the loop.
    struct Case {
        const char* what;
        std::string other; // the touched object's level text
        float fall;        // the player's y velocity
        std::function<void(PlayerWorld&, Entity*)> check;
    };
    // The level is captured by value because the returned check runs long after this call has
    // ended.
    auto requested = [](int level) {
        return [level](PlayerWorld& w, Entity*) {
            EXPECT_TRUE(w.levels->changeRequest);
            EXPECT_EQ(w.levels->levelNumber, level);
        };
    };
    auto nothing = [](PlayerWorld& w, Entity*) {
        EXPECT_FALSE(w.levels->changeRequest);
        EXPECT_FALSE(w.controller->grounded);
        EXPECT_FALSE(w.controller->hurt);
        EXPECT_EQ(w.Position(), Vector3(0.0f, 100.0f, 0.0f));
    };
    auto grounded = [](bool expected) {
        return [expected](PlayerWorld& w, Entity*) { EXPECT_EQ(w.controller->grounded, expected); };
    };
    // The expected position is the respawn point that the loop sets, so this check and the loop
    // must change together.
    auto hurt = [](PlayerWorld& w, Entity*) {
        EXPECT_TRUE(w.controller->hurt);
        EXPECT_EQ(w.Position(), Vector3(-500.0f, 0.0f, 0.0f));
    };
    auto ghost = [](bool expected) {
        return [expected](PlayerWorld&, Entity* other) {
            EXPECT_EQ(other->GetComponent<AABB>()->ghost, expected);
        };
    };
    // The text stops inside the last attribute, and each row adds the state and closes the tag: 0
    // is safe, 1 is off and 2 is deadly.
    const std::string lantern =
        "<Component Name=\"AlternatingLightsID\" Type=\"3\" TotalBeat=\"4\" InitialLightState=\"";
    // For the ground rows the quarter line is 100 - 100 / 4 = 75. A top at 74 + 0.5 = 74.5 lies
    // below it and grounds the player; a top at 74 + 1 = 75 only reaches it and does not. The
    // limit on rising is looser here than for a jump: 0.01 still lands, 0.5 does not.
    const Case cases[] = {
        {"Exit", Object("Exit", TransformAt(0, 100) + Box(10, 10)), -5.0f, requested(6)},
        {"Exit2", Object("Exit2", TransformAt(0, 100) + Box(10, 10)), -5.0f, requested(7)},
        {"Exit3", Object("Exit3", TransformAt(0, 100) + Box(10, 10)), -5.0f, requested(3)},
        {"names are case-sensitive", Object("exit", TransformAt(0, 100) + Box(10, 10)), -5.0f, nothing},
        {"CheckPoint changes nothing here", Object("CheckPoint", TransformAt(0, 100) + Box(10, 10)), -5.0f,
         nothing},
        // Ground top at 0 + 30; the player's centre less a quarter of its height must be above it.
        {"Ground below", Object("Ground", TransformAt(0, 0) + Box(100, 30)), -5.0f, grounded(true)},
        {"Ground barely below", Object("Ground", TransformAt(0, 74) + Box(100, 0.5f)), -5.0f, grounded(true)},
        {"Ground reaching up to the quarter line", Object("Ground", TransformAt(0, 74) + Box(100, 1)), -5.0f,
         grounded(false)},
        {"Ground while rising", Object("Ground", TransformAt(0, 0) + Box(100, 30)), 0.5f, grounded(false)},
        {"Ground while rising slower than the limit", Object("Ground", TransformAt(0, 0) + Box(100, 30)),
         0.01f, grounded(true)},
        {"DeadZone", Object("DeadZone", TransformAt(0, 100) + Box(10, 10)), -5.0f, hurt},
        {"Moths", Object("Moths", TransformAt(0, 100) + Box(10, 10)), -5.0f, hurt},
        // The lower edge (y - scale y / 2 = 50) decides: above the centre it is solid.
        {"OneWay below the feet", Object("OneWay", TransformAt(0, 49) + Box(100, 5, true)), -5.0f,
         ghost(false)},
        {"OneWay level with the feet", Object("OneWay", TransformAt(0, 50) + Box(100, 5)), -5.0f,
         ghost(true)},
        {"OneWay above the feet", Object("OneWay", TransformAt(0, 80) + Box(100, 5)), -5.0f, ghost(true)},
        {"Lantern deadly", Object("Lantern", TransformAt(0, 40) + Box(10, 10) + lantern + "2\"/>\n"), -5.0f,
         hurt},
        {"Lantern safe and falling",
         Object("Lantern", TransformAt(0, 40) + Box(10, 10) + lantern + "0\"/>\n"), -5.0f, grounded(true)},
        {"Lantern safe but rising", Object("Lantern", TransformAt(0, 40) + Box(10, 10) + lantern + "0\"/>\n"),
         5.0f, grounded(false)},
        {"Lantern off", Object("Lantern", TransformAt(0, 40) + Box(10, 10) + lantern + "1\"/>\n"), -5.0f,
         nothing},
        {"DanceFloorTile deadly",
         Object("DanceFloorTile", TransformAt(0, 40) + Box(10, 10) + lantern + "2\"/>\n"), -5.0f, hurt},
        {"TransitionSave",
         Object("TransitionSave",
                TransformAt(0, 100) + Box(10, 10, true) +
                    "<Component Name=\"TransitionMusicID\" NewBGMFileName=\"next.wav\"/>\n"),
         -5.0f,
         [](PlayerWorld&, Entity* other) { EXPECT_TRUE(other->GetComponent<TransitionMusic>()->armed); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerWorld world({}, c.other);
        // A respawn point away from (0, 100) lets the checks tell a hurt player from one that was
        // left alone.
        world.controller->respawnPoint = Vector3(-500.0f, 0.0f, 0.0f);
        world.body->velocity.y = c.fall;
        // The row's object was loaded after the player, so it is the last entity whatever its name
        // is.
        Entity* other = world.entities->entities.back().get();
        world.Touch(other);
        c.check(world, other);
    }
}

TEST(PlayerControllerTest, CollisionsOfOtherEntitiesAndCollisionsInFlyModeAreIgnored) {
    PlayerWorld world({}, Object("Exit", TransformAt(0, 100) + Box(10, 10)) +
                              Object("Crate", TransformAt(0, 100) + Box(10, 10)));
    // A broadcast also reaches the controller when its own entity is not involved, so it must look
    // for its own collider in the message before it acts on an exit.
    MessageCollide others(world.Find("Crate")->GetComponent<AABB>(),
                          world.Find("Exit")->GetComponent<AABB>());
    world.Broadcast(others);
    EXPECT_FALSE(world.levels->changeRequest);
    // In fly mode even an exit does nothing. The flag is set directly, so the body and the box
    // keep their normal settings.
    world.controller->flyMode = true;
    world.Touch(world.Find("Exit"));
    EXPECT_FALSE(world.levels->changeRequest);
    world.controller->flyMode = false;
    // Either order of the two colliders counts.
    MessageCollide reversed(world.Find("Exit")->GetComponent<AABB>(), world.player->GetComponent<AABB>());
    world.Broadcast(reversed);
    EXPECT_TRUE(world.levels->changeRequest);
    EXPECT_EQ(world.levels->levelNumber, 6);
}

TEST(PlayerControllerTest, TouchingAnythingButAMovingPlatformEndsTheRide) {
    PlayerWorld world({}, Object("MovingPlatform", TransformAt(0, 40, 100, 20) + Body(false) + Box(50, 10)) +
                              Object("Crate", TransformAt(0, 100) + Box(10, 10)));
    world.Touch(world.Find("MovingPlatform"));
    EXPECT_TRUE(world.controller->onPlatform);
    // The crate's name has no action of its own, yet touching it ends the ride. When both are
    // touched in one frame, the later message therefore decides.
    world.Touch(world.Find("Crate"));
    EXPECT_FALSE(world.controller->onPlatform);
}

TEST(PlayerControllerTest, TheEditorAndThePauseFreezeIt) {
    PlayerWorld world;
    world.Stand();
    // Right stays down through the whole test, so each zero speed comes from the freeze and not
    // from missing input.
    world.Key(VK_RIGHT, true);
    MessageEditorOn editor(true);
    world.Broadcast(editor);
    // Gravity is switched off as well, since stopping only the controller would let the body fall
    // while the editor is open.
    EXPECT_FALSE(world.body->gravity);
    world.Step();
    EXPECT_EQ(world.body->velocity.x, 0.0f);
    MessageEditorOn editorOff(false);
    world.Broadcast(editorOff);
    EXPECT_TRUE(world.body->gravity);

    // Either of the two flags is enough to pause. The loop copies each message because Broadcast
    // needs one it may modify, and the elements of the list are constant.
    for (MessagePause pause : {MessagePause(true, false), MessagePause(false, true)}) {
        world.Broadcast(pause);
        EXPECT_TRUE(world.controller->paused);
        world.Step();
        EXPECT_EQ(world.body->velocity.x, 0.0f);
    }
    // Without a music clock (no camera here) there is no bar line to count in to.
    MessagePause resume(false, false);
    world.Broadcast(resume);
    world.Step();
    // With nothing to count in to, control returns in the first step after the pause, and the held
    // key moves the player at once.
    EXPECT_FALSE(world.controller->countingIn);
    EXPECT_EQ(world.body->velocity.x, 150.0f);
}

TEST(PlayerControllerTest, XmlReadsAndWritesTheTwoSpeedsAndCloneKeepsOnlyWhatItShould) {
    tinyxml2::XMLDocument document;
    // One value is readable and one is not, so the test shows that a bad attribute neither spoils
    // its neighbour nor becomes 0.
    document.Parse(R"(<Component Name="PlayerControllerID" MoveSpeed="210.5" JumpForce="many"/>)");
    PlayerController prototype;
    auto made = prototype.Deserialize(document.FirstChildElement());
    auto* read = static_cast<PlayerController*>(made.get());
    EXPECT_EQ(read->type, CT_PLAYER_CONTROLLER);
    EXPECT_EQ(read->MoveSpeed, 210.5f);
    EXPECT_EQ(read->JumpForce, 3000.0f) << "an unreadable value keeps the default";
    EXPECT_EQ(read->hurtDuration, 1.0f);

    tinyxml2::XMLDocument out;
    tinyxml2::XMLElement* element = out.NewElement("Component");
    out.InsertEndChild(element);
    read->Serialize(element);
    tinyxml2::XMLPrinter printer(nullptr, true);
    out.Print(&printer);
    // The default that replaced the unreadable text is what gets written, so saving turns the bad
    // value into a valid one.
    EXPECT_STREQ(printer.CStr(),
                 R"(<Component Name="PlayerControllerID" MoveSpeed="210.5" JumpForce="3000"/>)");

    // The state is set to other values than the defaults before cloning, so each check can tell a
    // copied field from a reset one. Speeds, grounded and running are carried over; flight, hurt,
    // the ride and the respawn point start anew.
    read->grounded = true;
    read->running = true;
    read->flyMode = true;
    read->hurt = true;
    read->onPlatform = true;
    read->respawnPoint = Vector3(1.0f, 2.0f, 3.0f);
    read->hurtTimer = 0.5f;
    auto cloned = read->Clone();
    auto* copy = static_cast<PlayerController*>(cloned.get());
    EXPECT_EQ(copy->type, CT_PLAYER_CONTROLLER);
    EXPECT_EQ(copy->MoveSpeed, 210.5f);
    EXPECT_EQ(copy->JumpForce, 3000.0f);
    EXPECT_TRUE(copy->grounded);
    EXPECT_TRUE(copy->running);
    EXPECT_FALSE(copy->flyMode);
    EXPECT_FALSE(copy->hurt);
    EXPECT_FALSE(copy->onPlatform);
    EXPECT_EQ(copy->respawnPoint, Vector3());
    EXPECT_EQ(copy->hurtTimer, 0.0f);
    EXPECT_EQ(copy->hurtDuration, 0.0f);
    // The body belongs to one entity, so a clone holds none until its own Initialize finds it.
    EXPECT_EQ(copy->rigidBody, nullptr);
}

TEST(PlayerControllerTest, BrokenLevelDataIsReportedOnceAndNeverCrashes) {
    GameplayWorld world;
    // The capture starts before Load so that reports made while the level is being set up are
    // included.
    testing::internal::CaptureStderr();
    world.Load(Object("PLAYER", TransformAt(0, 0, 50, 100) + SpriteWith(1) + Box(25, 50) +
                                    "<Component Name=\"PlayerControllerID\"/>\n") +
               Object("Lantern", TransformAt(0, 0) + Box(10, 10)) +
               Object("MovingPlatform", TransformAt(0, 0) + Box(10, 10)));
    Entity* player = world.Find("PLAYER");
    world.Key(VK_RIGHT, true);
    // Three rounds of updates and touches must still give a single line. The short sprite and the
    // lantern without lights go unreported here, because the missing body comes first.
    for (int i = 0; i < 3; ++i) {
        world.RunFrames(1);
        MessageCollide lantern(player->GetComponent<AABB>(), world.Find("Lantern")->GetComponent<AABB>());
        world.Broadcast(lantern);
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "PlayerController: \"PLAYER\" has no RigidBody; the player does not move\n");

    // With a body, the lantern without lights and the platform without a body each say so once.
    testing::internal::CaptureStderr();
    world.Load(Object("PLAYER", TransformAt(0, 0, 50, 100) + SpriteWith(1) + Body(false, true) + Box(25, 50) +
                                    "<Component Name=\"PlayerControllerID\"/>\n") +
               Object("Lantern", TransformAt(0, 0) + Box(10, 10)) +
               Object("MovingPlatform", TransformAt(0, 0) + Box(10, 10)));
    // The level was loaded again, so the old pointer no longer stands for the current player. The
    // input manager was not replaced, and right is still held.
    player = world.Find("PLAYER");
    player->GetComponent<PlayerController>()->grounded = true;
    for (int i = 0; i < 3; ++i) {
        // The update comes before the touches, which fixes the order of the expected lines: first
        // the sprite, then the lantern, then the platform.
        world.RunFrames(1);
        for (const char* name : {"Lantern", "MovingPlatform"}) {
            MessageCollide touch(player->GetComponent<AABB>(), world.Find(name)->GetComponent<AABB>());
            world.Broadcast(touch);
        }
    }
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "PlayerController: \"PLAYER\" has a sprite with fewer than the idle, run and jump animations; "
              "the missing ones are not shown\n"
              "PlayerController: \"Lantern\" has no AlternatingLights; it is neither safe nor deadly\n"
              "PlayerController: \"MovingPlatform\" has no RigidBody; the player cannot ride it\n");
    // Without a body the platform has no speed to add, so the ride must not begin.
    EXPECT_FALSE(player->GetComponent<PlayerController>()->onPlatform);
}

} // namespace
