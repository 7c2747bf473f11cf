// SPDX-License-Identifier: GPL-3.0-or-later
#include "HazardWorld.h"

#include "hazards/Bullet.h"
#include "hazards/PINGU.h"
#include "physics/RigidBody.h"

#include <gtest/gtest.h>

using test::HazardWorld;

namespace {

// The entity that shots are copied from, parked far from the action. It carries the name "Bullet"
// itself, so Named("Bullet") finds one entity before a shot and two after it. Its scale of 5
// differs from a fired bullet's 20, and its speed of 300 reappears as the fired bullet's velocity.
Entity* AddTemplate(HazardWorld& world) {
    Entity* entity = world.AddEntity("Bullet", -900.0f, -900.0f, 5.0f, 5.0f);
    entity->AttachComponent(std::make_unique<RigidBody>());
    auto bullet = std::make_unique<Bullet>();
    bullet->speed = 300.0f;
    entity->AttachComponent(std::move(bullet));
    entity->InitializeComponents();
    return entity;
}

// Plain pointers into the HazardWorld that made them; they must not outlive it.
struct Pingu {
    Entity* entity;
    Sprite* sprite;
    PINGU* pingu;
};

// Builds a PINGU with bounds at x 0 and 200, a sprite of single-frame animations and a full
// schedule. Sprite and body are attached before InitializeComponents runs, because initialising
// the PINGU changes both. Tests adjust speed, waypoints or beatIndex afterwards.
Pingu AddPingu(HazardWorld& world, float x, float y, float scaleX, float scaleY, int direction,
               std::vector<int> beats = {2, 6, 10, 14, 18}, int animations = 4) {
    Entity* entity = world.AddEntity("PINGU", x, y, scaleX, scaleY);
    std::vector<std::pair<int, int>> frames;
    for (int i = 0; i < animations; ++i) {
        frames.push_back({i, i});
    }
    Sprite* sprite = HazardWorld::AddSprite(entity, frames);
    auto* body = static_cast<RigidBody*>(entity->AttachComponent(std::make_unique<RigidBody>()));
    // The opposite of what initialising leaves behind, so the body has to be switched over before
    // it can walk.
    body->staticObject = true;
    body->discreteCollision = false;
    auto pingu = std::make_unique<PINGU>();
    pingu->TotalBeat = HazardWorld::kTotalBeat;
    pingu->beats = std::move(beats);
    pingu->Direction = direction;
    pingu->walkSpeed = 600.0f;
    pingu->waypoints = {{0.0f, 0.0f, 0.0f}, {200.0f, 0.0f, 0.0f}};
    auto* added = static_cast<PINGU*>(entity->AttachComponent(std::move(pingu)));
    entity->InitializeComponents();
    return {entity, sprite, added};
}

// Bullets fired in the frame just run: launched and not aged yet.
int NewBullets(const HazardWorld& world) {
    // The template is never launched and so is not counted. Named also looks through the pending
    // entities, so a bullet that has not joined the main list yet is found. Called once after each
    // frame, this counts a shot in the frame that fired it and not again once it has aged.
    int count = 0;
    for (Entity* entity : world.Named("Bullet")) {
        const Bullet* bullet = entity->GetComponent<Bullet>();
        count += bullet && bullet->launched && bullet->age == 0.0f ? 1 : 0;
    }
    return count;
}

} // namespace

TEST(PINGUTest, InitializeMakesItAMovingBodyFacingItsDirection) {
    for (int direction : {1, -1, 0}) {
        SCOPED_TRACE(direction);
        HazardWorld world;
        Entity* entity = world.AddEntity("PINGU");
        Sprite* sprite = HazardWorld::AddSprite(entity, {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
        sprite->flipX = direction != 1; // the opposite of what +1 and -1 give; 0 must leave it
        auto* body = static_cast<RigidBody*>(entity->AttachComponent(std::make_unique<RigidBody>()));
        // Set to false first, so that the true expected below must come from initialising.
        body->discreteCollision = false;
        auto pingu = std::make_unique<PINGU>();
        pingu->Direction = direction;
        entity->AttachComponent(std::move(pingu));
        entity->InitializeComponents();
        EXPECT_FALSE(body->staticObject);
        EXPECT_TRUE(body->discreteCollision);
        // For +1 the flip goes from false to true, for -1 from true to false, and for 0 it stays
        // at the true set above.
        EXPECT_EQ(sprite->flipX, direction != -1);
    }
}

TEST(PINGUTest, TheActionDependsOnThePositionInTheSchedule) {
    // Positions 5 and 6 walk again: the pattern does not repeat after the attack, so a schedule
    // holds at most one attack however long it is.
    const int expected[] = {AI::kWalk, AI::kWalk, AI::kWalk, AI::kReady, AI::kAttack, AI::kWalk, AI::kWalk};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(PINGU::ActionFor(i), expected[i]) << "beat " << i;
    }
}

// Between bounds at x 0 and 200, a stride of 60 per step (600 u/s over 0.1 s): the bound is
// tested before the step, so it overshoots by one stride and turns on the next step.
TEST(PINGUTest, WalksBetweenItsBoundsTurningOnTheStepAfterPassingOne) {
    HazardWorld world;
    Pingu p = AddPingu(world, 100.0f, 0.0f, 50.0f, 50.0f, 1);
    struct Step {
        float x;
        int direction;
    };
    // From 160 the step to 220 still faces right, since 160 was within the bounds. The next step
    // finds 220 beyond 200, turns and lands on 160. The left side mirrors this: 40 goes to -20,
    // and the step after it turns back to 40.
    const Step steps[] = {{160, 1}, {220, 1}, {160, -1}, {100, -1}, {40, -1}, {-20, -1}, {40, 1}, {100, 1}};
    for (const Step& step : steps) {
        // Resets the look before each step, so the check below does not lean on what the previous
        // step left.
        p.sprite->currentAnimation = 2;
        p.pingu->Walk(0.1f);
        EXPECT_NEAR(p.entity->transform->position.x, step.x, 1e-3f);
        EXPECT_EQ(p.pingu->Direction, step.direction);
        EXPECT_EQ(p.sprite->flipX, step.direction == 1) << "faces where it walks";
        EXPECT_EQ(p.sprite->currentAnimation, PINGU::kWalkLook);
    }
    EXPECT_FLOAT_EQ(p.entity->transform->position.y, 0.0f);
}

// The fourth beat only gets ready, the fifth attacks; neither moves it.
TEST(PINGUTest, BeatThreeGetsReadyAndBeatFourAttacks) {
    HazardWorld world;
    AddTemplate(world);
    // 500 units ahead and on the same floor, so the attack on position 4 has a target.
    world.AddEntity("PLAYER", 600.0f, 0.0f, 50.0f, 50.0f);
    Pingu p = AddPingu(world, 100.0f, 0.0f, 50.0f, 50.0f, 1);
    // OnBeat picks its action from beatIndex, so setting the index by hand tests one position
    // without running the music up to it.
    p.pingu->beatIndex = 3;
    p.pingu->OnBeat(kFixedStep);
    EXPECT_EQ(p.pingu->action, AI::kReady);
    EXPECT_EQ(p.sprite->currentAnimation, PINGU::kReadyLook);
    EXPECT_FLOAT_EQ(p.entity->transform->position.x, 100.0f);
    p.pingu->beatIndex = 4;
    p.pingu->OnBeat(kFixedStep);
    EXPECT_EQ(p.pingu->action, AI::kAttack);
    EXPECT_EQ(p.sprite->currentAnimation, PINGU::kFireLook);
    EXPECT_FLOAT_EQ(p.entity->transform->position.x, 100.0f);
    // The template and one shot.
    EXPECT_EQ(world.Named("Bullet").size(), 2u);
    p.pingu->beatIndex = 5;
    p.pingu->OnBeat(kFixedStep);
    EXPECT_EQ(p.pingu->action, AI::kWalk);
    // Position 5 walks again: facing right and between its bounds, it moves right at once.
    EXPECT_GT(p.entity->transform->position.x, 100.0f);
}

// Fires when the player is ahead, within range and on about the same floor (lower edges less
// than 10 apart); the bullet appears ahead of it and flies horizontally the way it faces.
TEST(PINGUTest, AttacksOnlyAPlayerInFrontInRangeOnItsFloor) {
    struct Case {
        const char* name;
        int direction;
        float playerX;
        float playerY;
        float playerScaleY;
        bool fires;
    };
    // The PINGU stands at (100, 0), 40 wide and 60 high: its lower edge is at -30.
    const Case cases[] = {
        {"ahead to the right", 1, 600, 0, 60, true},
        {"at the range exactly", 1, 1100, 0, 60, true},
        {"just out of range", 1, 1100.5f, 0, 60, false},
        {"behind", 1, -300, 0, 60, false},
        {"at the same x", 1, 100, 0, 60, false},
        {"ahead to the left", -1, -300, 0, 60, true},
        {"behind when facing left", -1, 600, 0, 60, false},
        {"standing still", 0, 600, 0, 60, false},
        {"taller, same floor", 1, 600, 20, 100, true},
        {"lower edge 9.5 higher", 1, 600, 9.5f, 60, true},
        {"lower edge 10 higher", 1, 600, 10, 60, false},
        {"lower edge 9.5 lower", 1, 600, -9.5f, 60, true},
        {"lower edge 10 lower", 1, 600, -10, 60, false},
    };
    // Lower edge is y minus half the height. The taller player at y 20, height 100, has it at -30,
    // level with the PINGU. At y 9.5, height 60, it is -20.5, a gap of 9.5, which fires; at y 10
    // the gap is 10, which does not. Range is measured between centres and includes its end: 1100
    // is exactly 1000 away, 1100.5 is too far.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HazardWorld world;
        AddTemplate(world);
        world.AddEntity("PLAYER", c.playerX, c.playerY, 50.0f, c.playerScaleY);
        Pingu p = AddPingu(world, 100.0f, 0.0f, 40.0f, 60.0f, c.direction);
        p.pingu->Attack();
        // Attack was called outside a frame, so one audio step is needed before the last peak can
        // show the effect.
        world.audio->Update(kFixedStep);
        const std::vector<Entity*> bullets = world.Named("Bullet");
        if (!c.fires) {
            // Just the template; an attack that finds no target still changes the look, to
            // kMissLook.
            EXPECT_EQ(bullets.size(), 1u);
            EXPECT_EQ(p.sprite->currentAnimation, PINGU::kMissLook);
            EXPECT_LT(world.audio->GetLibrary()->GetLastPeak(), 0.3f) << "no shot heard";
            continue;
        }
        ASSERT_EQ(bullets.size(), 2u);
        EXPECT_EQ(p.sprite->currentAnimation, PINGU::kFireLook);
        EXPECT_GT(world.audio->GetLibrary()->GetLastPeak(), 0.3f) << "\"levelose.ogg\" plays";
        // The template was added first and Named keeps the order of the lists, so the shot comes
        // second.
        Entity* fired = bullets[1];
        EXPECT_FLOAT_EQ(fired->transform->scale.x, 20.0f);
        EXPECT_FLOAT_EQ(fired->transform->scale.y, 20.0f);
        EXPECT_FLOAT_EQ(fired->transform->scale.z, 0.0f);
        // The width of 40 takes the sign of the direction, the 10 does not: the bullet starts at
        // 150 when facing right and at 70 when facing left.
        EXPECT_FLOAT_EQ(fired->transform->position.x, 100.0f + (c.direction * 40.0f + 10.0f));
        EXPECT_FLOAT_EQ(fired->transform->position.y, 0.0f);
        auto* bullet = fired->GetComponent<Bullet>();
        EXPECT_TRUE(bullet->launched);
        // Bullet direction 3 flies right and 2 flies left, matching the sign of the velocity
        // below.
        EXPECT_EQ(bullet->direction, c.direction == 1 ? 3 : 2);
        EXPECT_FLOAT_EQ(fired->GetComponent<RigidBody>()->velocity.x, 300.0f * c.direction);
        EXPECT_FLOAT_EQ(fired->GetComponent<RigidBody>()->velocity.y, 0.0f);
    }
}

// Over loops of the music the schedule's positions decide: three walks, ready, an attack, then
// walks again; a schedule of four beats never reaches the attack.
TEST(PINGUTest, OnTheMusicFewerThanFiveBeatsNeverAttack) {
    struct Case {
        std::vector<int> beats;
        int shotsPerLoop;
    };
    const Case cases[] = {
        {{2, 6, 10, 14}, 0},
        {{2, 6, 10, 14, 18, 22}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beats.size());
        HazardWorld world;
        AddTemplate(world);
        // Far ahead of it, so every attack finds it whatever the walking did.
        world.AddEntity("PLAYER", 1000.0f, 0.0f, 50.0f, 60.0f);
        Pingu p = AddPingu(world, 100.0f, 0.0f, 40.0f, 60.0f, 1, c.beats);
        // It stays at x 100, so the player is 900 away on each attack, inside the default range of
        // 1000.
        p.pingu->walkSpeed = 0.0f;
        std::vector<int> actions;
        int lastIndex = p.pingu->beatIndex;
        int fired = 0;
        world.RunFrames(3 * HazardWorld::kLoopFrames, [&] {
            fired += NewBullets(world);
            // A changed beatIndex means a beat was taken in this frame, and action still holds
            // what that beat chose.
            if (p.pingu->beatIndex != lastIndex) {
                actions.push_back(p.pingu->action);
                lastIndex = p.pingu->beatIndex;
            }
        });
        // Each beat is taken once per loop: 12 actions for four beats, 18 for six. The exact count
        // also keeps the positions below in step.
        ASSERT_EQ(actions.size(), 3 * c.beats.size());
        for (size_t i = 0; i < actions.size(); ++i) {
            // The position starts again with each loop. With six beats, action 10 is position 4 of
            // the second loop, an attack.
            EXPECT_EQ(actions[i], PINGU::ActionFor(static_cast<int>(i % c.beats.size()))) << i;
        }
        EXPECT_EQ(fired, 3 * c.shotsPerLoop);
    }
}

// Each case spoils one thing and checks that the PINGU reports it in a single line and keeps doing
// whatever does not depend on it.
TEST(PINGUTest, BrokenLevelDataIsReportedOnceAndNeverCrashes) {
    struct Case {
        const char* name;
        bool withTemplate;
        bool withPlayer;
        int waypoints;
        int animations;
        const char* line;
        bool moves;
        bool fires; // what it cannot do, it leaves; the rest it still does
    };
    const Case cases[] = {
        {"no bullet template", false, true, 2, 4,
         "Hazard: \"PINGU\" has no \"Bullet\" entity in its level to fire; it does not fire\n", true, false},
        {"no player", true, false, 2, 4,
         "Hazard: \"PINGU\" is a PINGU in a level without a \"PLAYER\" to attack; it does not attack\n", true,
         false},
        {"one waypoint", true, true, 1, 4,
         "Hazard: \"PINGU\" is a PINGU with 1 waypoints, not the 2 bounds it walks between; it does not "
         "walk\n",
         false, true},
        {"three animations", true, true, 2, 3,
         "Hazard: \"PINGU\" is a PINGU whose sprite has 3 animations, not the 4 it shows; it does nothing\n",
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HazardWorld world;
        if (c.withTemplate) {
            AddTemplate(world);
        }
        if (c.withPlayer) {
            world.AddEntity("PLAYER", 1000.0f, 0.0f, 50.0f, 60.0f);
        }
        // Capturing starts before the PINGU is built, so a message from initialising would be
        // compared as well.
        testing::internal::CaptureStderr();
        Pingu p = AddPingu(world, 100.0f, 0.0f, 40.0f, 60.0f, 1, {2, 6, 10, 14, 18}, c.animations);
        // Done after initialising, so the waypoint count has to be judged later, while the frames
        // run.
        p.pingu->waypoints.resize(c.waypoints);
        p.pingu->walkSpeed = 60.0f;
        int fired = 0;
        // Two loops of five beats give the fault several chances to be reported, and the exact
        // comparison below allows one line in total.
        world.RunFrames(2 * HazardWorld::kLoopFrames, [&] { fired += NewBullets(world); });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.line);
        EXPECT_EQ(p.entity->transform->position.x != 100.0f, c.moves);
        // Five beats reach the attack once per loop, so a PINGU that can fire does so twice.
        EXPECT_EQ(fired, c.fires ? 2 : 0);
    }
}

TEST(PINGUTest, ReadsWritesAndCopiesItsKeys) {
    const std::string text =
        "<Component Name=\"PINGUID\" TotalBeat=\"4\" NumOfBeats=\"2\" Direction=\"-1\" walkSpeed=\"120.5\" "
        "DistanceToFire=\"640\" Section=\"0\"><Beat Name=\"Beat\" Beat=\"1\"/><Beat Name=\"Beat\" "
        "Beat=\"5\"/>"
        "<Waypoint Name=\"Waypoint\" PosX=\"-50\" PosY=\"10\"/><Waypoint Name=\"Waypoint\" PosX=\"250\" "
        "PosY=\"0\"/></Component>";
    auto pingu = test::Read<PINGU>(text);
    EXPECT_EQ(pingu->type, CT_PINGU);
    EXPECT_EQ(pingu->Direction, -1);
    EXPECT_FLOAT_EQ(pingu->walkSpeed, 120.5f);
    EXPECT_FLOAT_EQ(pingu->DistanceToFire, 640.0f);
    ASSERT_EQ(pingu->waypoints.size(), 2u);
    EXPECT_FLOAT_EQ(pingu->waypoints[0].x, -50.0f);
    EXPECT_FLOAT_EQ(pingu->waypoints[0].y, 10.0f);
    EXPECT_EQ(pingu->beats, (std::vector<int>{1, 5}));
    // Writing gives back the very text that was read, which fixes the order of attributes and
    // children as well as the number format.
    EXPECT_EQ(test::Written(*pingu), text);

    // Children named otherwise are not waypoints; unreadable positions are 0.
    auto odd =
        test::Read<PINGU>("<Component><Waypoint Name=\"waypoint\" PosX=\"5\"/>"
                          "<Waypoint Name=\"Waypoint\" PosX=\"left\"/><Beat Name=\"Waypoint\"/></Component>");
    // The Name attribute decides, not the element's tag: the Beat element named "Waypoint" counts,
    // the Waypoint element named "waypoint" does not.
    ASSERT_EQ(odd->waypoints.size(), 2u);
    EXPECT_FLOAT_EQ(odd->waypoints[0].x, 0.0f);
    // With the attributes absent the defaults remain: a range of 1000 and direction 0, which
    // neither walks nor faces a side by itself.
    EXPECT_FLOAT_EQ(odd->DistanceToFire, 1000.0f);
    EXPECT_EQ(odd->Direction, 0);

    pingu->action = AI::kAttack;
    std::unique_ptr<Component> made = pingu->Clone();
    auto* copy = static_cast<PINGU*>(made.get());
    EXPECT_EQ(test::Written(*copy), text);
    // The clone takes the keys but not the current action, so it starts idle even when copied in
    // mid-attack.
    EXPECT_EQ(copy->action, AI::kIdle);
}
