// SPDX-License-Identifier: GPL-3.0-or-later
#include "HazardWorld.h"

#include "engine/Message.h"
#include "hazards/AlternatingLights.h"
#include "hazards/Bullet.h"
#include "physics/AABB.h"
#include "physics/RigidBody.h"

#include <gtest/gtest.h>

using test::HazardWorld;

namespace {

// Plain pointers into one HazardWorld: the entity owns both components once they are attached, so
// a Fired must not be used after its world is gone.
struct Fired {
    Entity* entity;
    Bullet* bullet;
    RigidBody* body;
};

// Builds an entity that carries a body and a bullet, but does not launch it: the bullet stays at
// rest until a test calls SetDirection. Both components are attached before InitializeComponents
// runs, so each is there when the other is initialized.
Fired MakeBullet(HazardWorld& world, float speed) {
    Entity* entity = world.AddEntity("Bullet");
    auto* body = static_cast<RigidBody*>(entity->AttachComponent(std::make_unique<RigidBody>()));
    auto bullet = std::make_unique<Bullet>();
    // Set before the attach, because the move below leaves this local pointer empty; after that
    // the bullet is reached through `added`.
    bullet->speed = speed;
    auto* added = static_cast<Bullet*>(entity->AttachComponent(std::move(bullet)));
    entity->InitializeComponents();
    return {entity, added, body};
}

} // namespace

TEST(BulletTest, DirectionCodesGiveTheirVelocityAtItsSpeed) {
    struct Case {
        int code;
        Vector3 velocity;
    };
    // Codes 0 to 3 move along one axis and 4 to 7 along two. A diagonal gets the full speed on
    // each axis and is not normalized: code 5 at speed 200 gives (200, 200), about 283 along its
    // path. A code outside 0 to 7, negative ones included, gives no movement.
    const Case cases[] = {
        {0, {0, 200, 0}},    {1, {0, -200, 0}},  {2, {-200, 0, 0}},    {3, {200, 0, 0}},
        {4, {-200, 200, 0}}, {5, {200, 200, 0}}, {6, {-200, -200, 0}}, {7, {200, -200, 0}},
        {8, {0, 0, 0}},      {-1, {0, 0, 0}},    {1000, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        HazardWorld world;
        Fired fired = MakeBullet(world, 200.0f);
        EXPECT_FALSE(fired.body->staticObject) << "a bullet moves";
        EXPECT_FALSE(fired.body->discreteCollision) << "and is swept, so it cannot tunnel";
        // Starts from a velocity with no zero in it, so the zeros expected below must have been
        // written by SetDirection and cannot be left over from a fresh body.
        fired.body->velocity = {1, 2, 3};
        fired.bullet->SetDirection(c.code);
        // Holds for the codes without a direction too: such a bullet stands still but counts as
        // launched, and the code is stored unchanged.
        EXPECT_TRUE(fired.bullet->launched);
        EXPECT_EQ(fired.bullet->direction, c.code);
        EXPECT_FLOAT_EQ(fired.body->velocity.x, c.velocity.x);
        EXPECT_FLOAT_EQ(fired.body->velocity.y, c.velocity.y);
        EXPECT_FLOAT_EQ(fired.body->velocity.z, 0.0f);
    }
}

// A launched bullet dies once its age is strictly past two seconds; one that was never launched
// (the template) never ages.
TEST(BulletTest, ALaunchedBulletDiesStrictlyAfterItsLifetime) {
    struct Case {
        float dt;
        int aliveUpdates; // updates after which it still lives
    };
    // 0.5 and 0.25 are exact in binary, so 4 and 8 updates add up to 2.0 with no rounding and
    // really test the boundary: an age equal to the lifetime is still alive.
    const Case cases[] = {
        {0.5f, 4}, // exactly 2.0 is not past it
        {0.25f, 8},
        {kFixedStep, 120}, // 1.9992 s; the 121st update passes 2 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        HazardWorld world;
        Fired fired = MakeBullet(world, 100.0f);
        // The control: it gets the same updates as the fired bullet but no SetDirection, so
        // whatever differs between the two comes from the launch.
        Fired idle = MakeBullet(world, 100.0f);
        fired.bullet->SetDirection(3);
        for (int i = 0; i < c.aliveUpdates; ++i) {
            fired.bullet->Update(c.dt);
            idle.bullet->Update(c.dt);
        }
        EXPECT_FALSE(fired.entity->dead);
        fired.bullet->Update(c.dt);
        idle.bullet->Update(c.dt);
        EXPECT_TRUE(fired.entity->dead);
        EXPECT_FALSE(idle.entity->dead) << "never launched";
        EXPECT_FLOAT_EQ(idle.bullet->age, 0.0f);
        // Kept to compare with the age after one more update; that update must return without
        // adding dt.
        const float age = fired.bullet->age;
        fired.bullet->Update(c.dt);
        EXPECT_FLOAT_EQ(fired.bullet->age, age) << "a dead bullet no longer ages";
    }
}

TEST(BulletTest, ReadsWritesAndCopiesItsSpeed) {
    auto bullet = test::Read<Bullet>("<Component Name=\"BulletID\" speed=\"350.5\"/>");
    EXPECT_EQ(bullet->type, CT_BULLET);
    EXPECT_FLOAT_EQ(bullet->speed, 350.5f);
    // The XML has no lifetime, so this is the value a new bullet starts with.
    EXPECT_FLOAT_EQ(bullet->lifetime, 2.0f);
    EXPECT_EQ(test::Written(*bullet), "<Component Name=\"BulletID\" speed=\"350.5\"/>");
    // A speed that is not a number reads as 0 and does not make the reading fail.
    EXPECT_FLOAT_EQ(test::Read<Bullet>("<Component speed=\"x\"/>")->speed, 0.0f);

    // Moves every field away from its starting value, so the checks below can tell what Clone
    // carries over (the speed) from what it starts afresh (direction, launch, lifetime and age).
    bullet->SetDirection(5);
    bullet->age = 1.5f;
    bullet->lifetime = 9.0f;
    std::unique_ptr<Component> made = bullet->Clone();
    auto* copy = static_cast<Bullet*>(made.get());
    EXPECT_FLOAT_EQ(copy->speed, 350.5f);
    EXPECT_EQ(copy->direction, 0);
    EXPECT_FALSE(copy->launched);
    EXPECT_FLOAT_EQ(copy->lifetime, 2.0f);
    EXPECT_FLOAT_EQ(copy->age, 0.0f);
    EXPECT_EQ(copy->type, CT_NONE) << "a fired copy carries type 0";
}

// What a contact does to a fired bullet, by what it touches: the player and anything solid end
// it; other bullets, the speaker and the menus' buttons let it fly on.
TEST(BulletTest, AContactEndsItUnlessItTouchesWhatItPasses) {
    struct Case {
        const char* other;
        bool dies;
    };
    // Names are compared whole and with case: "Bullet" is passed but "bullet" ends the flight, and
    // "ResumeButton " with its trailing space is not the button.
    const Case cases[] = {
        {"PLAYER", true},           {"Ground", true},          {"Cat", true},
        {"Bullet", false},          {"Speaker", false},        {"QuitNoButton", false},
        {"QuitYesButton", false},   {"LoseQuitButton", false}, {"RetryButton", false},
        {"NoButton", false},        {"YesButton", false},      {"BackButton", false},
        {"HowToPlayButton", false}, {"QuitButton", false},     {"ResumeButton", false},
        {"bullet", true},           {"ResumeButton ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        // A contact can name the bullet's collider first or second, so the bullet has to find its
        // own side before it judges the other one.
        for (bool bulletFirst : {true, false}) {
            HazardWorld world;
            Fired fired = MakeBullet(world, 100.0f);
            auto* own = static_cast<AABB*>(fired.entity->AttachComponent(std::make_unique<AABB>()));
            Entity* other = world.AddEntity(c.other);
            auto* box = static_cast<AABB*>(other->AttachComponent(std::make_unique<AABB>()));
            MessageCollide collide = bulletFirst ? MessageCollide(own, box) : MessageCollide(box, own);
            fired.bullet->SendMessage(collide);
            EXPECT_EQ(fired.entity->dead, c.dies);
            // The contact ends the bullet alone; what it hit is left as it was.
            EXPECT_FALSE(other->dead);
        }
    }
}

// A light lets bullets through only while it is off.
TEST(BulletTest, PassesALightOnlyWhileItIsOff) {
    // State 1 is the one that lets the bullet through; 0 and 2 both end it, so a test for "not 0"
    // or "not 2" would be wrong.
    for (int state : {0, 1, 2}) {
        SCOPED_TRACE(state);
        HazardWorld world;
        Fired fired = MakeBullet(world, 100.0f);
        auto* own = static_cast<AABB*>(fired.entity->AttachComponent(std::make_unique<AABB>()));
        Entity* lantern = world.AddEntity("Lantern");
        auto* box = static_cast<AABB*>(lantern->AttachComponent(std::make_unique<AABB>()));
        auto* light =
            static_cast<AlternatingLights*>(lantern->AttachComponent(std::make_unique<AlternatingLights>()));
        light->lightState = state;
        MessageCollide collide(box, own);
        fired.bullet->SendMessage(collide);
        EXPECT_EQ(fired.entity->dead, state != 1);
    }
}

// The steps share one bullet and their order matters: the contacts that must be ignored come
// first, while it is still alive, and the one that ends it comes after them.
TEST(BulletTest, IgnoresContactsOfOthersAndContactsOnceDead) {
    HazardWorld world;
    Fired fired = MakeBullet(world, 100.0f);
    auto* own = static_cast<AABB*>(fired.entity->AttachComponent(std::make_unique<AABB>()));
    Entity* a = world.AddEntity("Ground");
    Entity* b = world.AddEntity("Wall");
    auto* boxA = static_cast<AABB*>(a->AttachComponent(std::make_unique<AABB>()));
    auto* boxB = static_cast<AABB*>(b->AttachComponent(std::make_unique<AABB>()));
    MessageCollide others(boxA, boxB);
    fired.bullet->SendMessage(others);
    EXPECT_FALSE(fired.entity->dead) << "not its own contact";

    // A contact naming a collider without an entity, as a half-built entity could send.
    AABB loose;
    MessageCollide half(own, &loose);
    fired.bullet->SendMessage(half);
    EXPECT_FALSE(fired.entity->dead);

    // The same kind of message with its own box and a solid entity does end it, which shows that
    // the two before were ignored for their content.
    MessageCollide own2(own, boxA);
    fired.bullet->SendMessage(own2);
    EXPECT_TRUE(fired.entity->dead);
    MessageCollide again(own, boxB);
    fired.bullet->SendMessage(again); // dead already: nothing more, no crash
    EXPECT_TRUE(fired.entity->dead);
}
