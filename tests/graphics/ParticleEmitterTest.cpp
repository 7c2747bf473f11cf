// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/ParticleEmitter.h"
#include "entities/Entity.h"
#include "entities/Transform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Checks the particle emitter's pool, burst timing, spawn formulas, fading and XML form by
// stepping it with a fixed time step and no drawing. Most tests build an EmitterRig, change the
// emitter's public fields, then call Update or Spawn and read the pool directly. Update ages and
// moves live particles and, while the emitter is active, starts bursts that fill dead records.
// Spawn sets up one record from the emitter's ranges and the entity's position, using rand, so
// tests either check ranges or reseed to replay the draws.
constexpr float kStep = 0.01666f;

// An emitter on an entity at (10, 20, 0), initialised (its pool built).
struct EmitterRig {
    EmitterRig() {
        auto* transform = new Transform();
        transform->position = Vector3(10.0f, 20.0f, 0.0f);
        transform->scale = Vector3(1, 1, 1);
        // The entity takes ownership of the component, so the raw pointer must not be deleted
        // here.
        entity.AttachComponent(std::unique_ptr<Component>(transform));
        emitter = new ParticleEmitter();
        emitter->active = true;
        emitter->rate = 0.5f;
        emitter->count = 3;
        // Equal limits give every particle the same lifetime. At 100 s none can die during the
        // burst test, whose 96 updates cover about 1.6 s, so its live count only grows.
        emitter->timeMin = emitter->timeMax = 100.0f;
        emitter->speedMin = 1.0f;
        emitter->speedMax = 2.0f;
        entity.AttachComponent(std::unique_ptr<Component>(emitter));
        // Initialisation comes last, after the transform and the emitter are both attached; it is
        // the step that builds the pool the tests index into.
        entity.InitializeComponents();
    }
    Entity entity;
    // Borrowed from the entity above, and valid only as long as the rig lives.
    ParticleEmitter* emitter = nullptr;
};

TEST(ParticleEmitter, PoolStartsFullAndDead) {
    EmitterRig rig;
    // The records exist from the start and are reused, so a burst looks for dead ones instead of
    // growing the pool.
    EXPECT_EQ(rig.emitter->pool.size(), 10000u);
    EXPECT_EQ(rig.emitter->LiveCount(), 0);
    EXPECT_EQ(rig.emitter->type, CT_EMITTER);
}

TEST(ParticleEmitter, BurstEvery32UpdatesAtRateHalf) {
    EmitterRig rig;
    std::vector<int> burstAt;
    int live = 0;
    for (int update = 1; update <= 96; ++update) {
        rig.emitter->Update(kStep);
        if (rig.emitter->LiveCount() != live) {
            EXPECT_EQ(rig.emitter->LiveCount(), live + 3);
            live = rig.emitter->LiveCount();
            burstAt.push_back(update);
        }
    }
    // Thirty steps of 0.01666 make 0.4998, still below the rate of 0.5; the 31st makes 0.51646.
    // The burst comes one update later, at 32, which fits a timer that is tested before the step
    // is added. The spacing of 32 also fits a bursting update that restarts the timer at 0 without
    // adding its own step.
    EXPECT_EQ(burstAt, (std::vector<int>{32, 64, 96}));
}

TEST(ParticleEmitter, InactiveEmitsNothingButLiveParticlesFinish) {
    EmitterRig rig;
    // A lifetime of 0.1 s lasts about six updates. The first burst falls on the 32nd update, so
    // its three particles are still alive when the loop ends.
    rig.emitter->timeMin = rig.emitter->timeMax = 0.1f;
    for (int i = 0; i < 32; ++i) {
        rig.emitter->Update(kStep);
    }
    ASSERT_EQ(rig.emitter->LiveCount(), 3);
    rig.emitter->active = false;
    const Vector3 before = rig.emitter->pool[0].position;
    rig.emitter->Update(kStep);
    EXPECT_FALSE(rig.emitter->pool[0].position == before);
    // A hundred updates would hold three more bursts if the emitter were still active, so a count
    // of 0 shows both that the old particles ended and that no new ones came.
    for (int i = 0; i < 100; ++i) {
        rig.emitter->Update(kStep);
    }
    EXPECT_EQ(rig.emitter->LiveCount(), 0);
}

TEST(ParticleEmitter, SpawnStartsAtTheEntityWithSpeedInRange) {
    EmitterRig rig;
    for (int i = 0; i < 200; ++i) {
        Particle p;
        rig.emitter->Spawn(p);
        EXPECT_EQ(p.position, Vector3(10.0f, 20.0f, 0.0f));
        const float speed = std::sqrt(Dot(p.velocity, p.velocity));
        // The small margin allows for float rounding when the direction is normalised and scaled
        // by the speed.
        EXPECT_GE(speed, 1.0f - 1e-5f);
        EXPECT_LE(speed, 2.0f + 1e-5f);
        EXPECT_FLOAT_EQ(p.velocity.z, 0.0f);
        EXPECT_FALSE(p.dead);
    }
}

// The game never seeds rand; seeding 1 here restarts the same sequence, so the test can draw the
// numbers the spawn will use and check each formula, including the order of the colour draws.
TEST(ParticleEmitter, SpawnFollowsTheFormulasDrawByDraw) {
    EmitterRig rig;
    ParticleEmitter& e = *rig.emitter;
    e.speedMin = 2.0f;
    e.speedMax = 6.0f;
    e.timeMin = 1.0f;
    e.timeMax = 3.0f;
    e.sizeMin = 5.0f;
    e.sizeMax = 15.0f;
    const float base[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    std::copy(std::begin(base), std::end(base), e.color);
    e.randomRed = 0.05f;
    e.randomGreen = 0.1f;
    e.randomBlue = 0.15f;
    e.randomAlpha = 0.2f;
    for (int round = 0; round < 20; ++round) {
        std::srand(100 + round);
        float f[8];
        int draw[8];
        for (int i = 0; i < 8; ++i) {
            // Scales rand to 0..32767 on any platform. With a RAND_MAX of 2147483647 the divisor
            // is 65535 + 1 = 65536; with 32767 it is 0 + 1 = 1 and the draw stays as it is.
            // Dividing by 32767 then gives a fraction from 0 to 1, both ends included.
            draw[i] = std::rand() / (RAND_MAX / 32768 + 1);
            f[i] = static_cast<float>(draw[i]) / 32767.0f;
        }
        // Seeding again rewinds the sequence, so Spawn consumes the same eight numbers just
        // recorded. An extra or missing draw inside Spawn would shift all the later checks.
        std::srand(100 + round);
        Particle p;
        e.Spawn(p);

        const float speed = 2.0f + f[0] * 4.0f;
        // The second draw gives a whole number of degrees from 0 to 359.
        const double a = (draw[1] % 360) * 3.14159265358979323846 / 180.0;
        const float sx = -static_cast<float>(std::sin(a));
        // This is not a plain rotation, because sin squared is subtracted from the cosine. At 90
        // degrees sx is -1 and sy is 0 - 1 = -1, so the length is about 1.414 and the direction
        // becomes (-0.707, -0.707). Dividing by the length keeps the speed within its range in
        // spite of the skew.
        const float sy = static_cast<float>(std::cos(a)) - static_cast<float>(std::sin(a) * std::sin(a));
        const float length = std::sqrt(sx * sx + sy * sy);
        EXPECT_NEAR(p.velocity.x, sx / length * speed, 1e-4f) << round;
        EXPECT_NEAR(p.velocity.y, sy / length * speed, 1e-4f) << round;
        EXPECT_NEAR(p.lifetime, 1.0f + f[2] * 2.0f, 1e-5f);
        // Colour draws run alpha, blue, green, red, the reverse of the array order. Reordering the
        // calls in Spawn would leave every range valid but fail these checks.
        EXPECT_NEAR(p.color[3], 0.4f + f[3] * 0.2f, 1e-6f);
        EXPECT_NEAR(p.color[2], 0.3f + f[4] * 0.15f, 1e-6f);
        EXPECT_NEAR(p.color[1], 0.2f + f[5] * 0.1f, 1e-6f);
        EXPECT_NEAR(p.color[0], 0.1f + f[6] * 0.05f, 1e-6f);
        EXPECT_NEAR(p.size.x, 5.0f + f[7] * 10.0f, 1e-4f);
        // One draw sets all three axes, so particles stay uniform in size.
        EXPECT_EQ(p.size.y, p.size.x);
        EXPECT_EQ(p.size.z, p.size.x);
        EXPECT_FLOAT_EQ(p.fade.target, p.color[3]);
        // The rate takes alpha to 0 just as the lifetime runs out: an alpha of 0.5 over 2 s gives
        // -0.25 per second.
        EXPECT_FLOAT_EQ(p.fade.rate, -p.color[3] / p.lifetime);
        EXPECT_FLOAT_EQ(p.fade.timeLeft, p.lifetime);
    }
}

TEST(ParticleEmitter, ColourComponentsAreClampedToOne) {
    EmitterRig rig;
    // Red starts at the ceiling, so whatever its random part adds must be cut back to 1. Green can
    // reach at most 0.2 + 0.3 = 0.5 and shows that values below the ceiling pass unchanged.
    rig.emitter->color[0] = 1.0f;
    rig.emitter->randomRed = 0.5f;
    rig.emitter->color[1] = 0.2f;
    rig.emitter->randomGreen = 0.3f;
    for (int i = 0; i < 100; ++i) {
        Particle p;
        rig.emitter->Spawn(p);
        EXPECT_FLOAT_EQ(p.color[0], 1.0f);
        EXPECT_GE(p.color[1], 0.2f);
        EXPECT_LE(p.color[1], 0.5f + 1e-6f);
    }
}

TEST(ParticleEmitter, LifetimeOneAlphaOneFadesAtOnePerSecond) {
    EmitterRig rig;
    rig.emitter->timeMin = rig.emitter->timeMax = 1.0f;
    rig.emitter->color[3] = 1.0f;
    rig.emitter->randomAlpha = 0.0f;
    // With bursts off, the particle spawned by hand into the first record is the only live one.
    // The reference to it stays valid because the pool keeps its size.
    rig.emitter->active = false;
    Particle& p = rig.emitter->pool[0];
    rig.emitter->Spawn(p);
    EXPECT_FLOAT_EQ(p.fade.rate, -1.0f);
    for (int i = 0; i < 30; ++i) {
        rig.emitter->Update(kStep);
    }
    // Thirty steps cover 0.4998 s, so alpha should have dropped from 1 to about 0.5002.
    EXPECT_NEAR(p.color[3], 1.0f - 30 * kStep, 1e-4f);
    // 60 updates leave 0.0004 s; the 61st takes the time below 0 and ends it.
    for (int i = 30; i < 60; ++i) {
        rig.emitter->Update(kStep);
    }
    EXPECT_FALSE(p.dead);
    rig.emitter->Update(kStep);
    EXPECT_TRUE(p.dead);
}

TEST(ParticleEmitter, GravityAddsToVelocityOncePerUpdate) {
    EmitterRig rig;
    rig.emitter->active = false;
    Particle& p = rig.emitter->pool[0];
    rig.emitter->Spawn(p);
    const float vy = p.velocity.y;
    rig.emitter->Update(kStep);
    rig.emitter->Update(kStep);
    // Two updates lower the vertical speed by 1.6 in all, 0.8 for each.
    EXPECT_NEAR(p.velocity.y, vy - 1.6f, 1e-5f);
}

TEST(ParticleEmitter, CountBeyondTheDeadRecordsSpawnsOnlyWhatIsFree) {
    EmitterRig rig;
    // Five more than the pool holds: the burst must stop when no dead record is left, neither
    // growing the pool nor overwriting live particles.
    rig.emitter->count = 10005;
    rig.emitter->burstTimer = 1.0f; // past the rate: the next update bursts
    rig.emitter->Update(kStep);
    EXPECT_EQ(rig.emitter->LiveCount(), 10000);
}

TEST(ParticleEmitterXml, KeysKeepTheirCaseAndRoundTrip) {
    tinyxml2::XMLDocument doc;
    // XML attribute names are case-sensitive, and the format mixes styles, such as minTime beside
    // MaxTime. Making them uniform would leave values in existing files unread.
    doc.Parse(R"(<Component Name="EmitterID" rate="0.25" count="7" speedMin="1" speedMax="3" angleMin="10"
        angleMax="80" minTime="0.5" MaxTime="2" minSize="4" maxSize="9" isActive="yes" TextureName="Spark.png"
        red="0.1" green="0.2" blue="0.3" alpha="0.4" RandomRed="0.5" RandomGreen="0.6" RandomBlue="0.7"
        RandomAlpha="0.8"/>)");
    ParticleEmitter prototype;
    auto read = prototype.Deserialize(doc.FirstChildElement());
    auto* e = static_cast<ParticleEmitter*>(read.get());
    EXPECT_FLOAT_EQ(e->rate, 0.25f);
    EXPECT_EQ(e->count, 7);
    EXPECT_FLOAT_EQ(e->timeMax, 2.0f);
    EXPECT_TRUE(e->active);
    EXPECT_EQ(e->textureName, "Spark.png");
    EXPECT_FLOAT_EQ(e->color[3], 0.4f);
    EXPECT_FLOAT_EQ(e->randomAlpha, 0.8f);
    // The element has no animation children, yet the emitter still ends up with one placeholder
    // entry.
    ASSERT_EQ(e->animations.size(), 1u);
    EXPECT_EQ(e->animations[0].name, "NOANIM");

    tinyxml2::XMLElement* out = doc.NewElement("Component");
    doc.InsertEndChild(out);
    e->Serialize(out);
    // The expected order of writing; Name comes after isActive, not first.
    const char* order[] = {"rate",        "count",      "speedMin",   "speedMax", "angleMin", "angleMax",
                           "minTime",     "MaxTime",    "minSize",    "maxSize",  "isActive", "Name",
                           "TextureName", "red",        "green",      "blue",     "alpha",    "RandomRed",
                           "RandomGreen", "RandomBlue", "RandomAlpha"};
    const tinyxml2::XMLAttribute* attribute = out->FirstAttribute();
    for (const char* name : order) {
        ASSERT_NE(attribute, nullptr) << name;
        EXPECT_STREQ(attribute->Name(), name);
        attribute = attribute->Next();
    }
    // Reaching the end here proves that no attribute beyond the listed ones was written.
    EXPECT_EQ(attribute, nullptr);
    EXPECT_STREQ(out->Attribute("rate"), "0.25");
    // The input said "yes", which reads as true but is written back as "1", so a round trip keeps
    // the value and not the spelling.
    EXPECT_STREQ(out->Attribute("isActive"), "1");
    EXPECT_STREQ(out->Attribute("Name"), "EmitterID");
    EXPECT_EQ(out->FirstChildElement(), nullptr); // animations are never written

    // Reading the written element back catches a key that is saved under one name and looked up
    // under another.
    auto again = prototype.Deserialize(out);
    auto* f = static_cast<ParticleEmitter*>(again.get());
    EXPECT_FLOAT_EQ(f->speedMax, e->speedMax);
    EXPECT_FLOAT_EQ(f->angleMin, e->angleMin);
    EXPECT_FLOAT_EQ(f->sizeMax, e->sizeMax);
    EXPECT_FLOAT_EQ(f->color[1], e->color[1]);
    EXPECT_FLOAT_EQ(f->randomBlue, e->randomBlue);
    EXPECT_EQ(f->active, e->active);
}

TEST(ParticleEmitterXml, MissingKeysKeepTheDefaults) {
    tinyxml2::XMLDocument doc;
    doc.Parse(R"(<Component Name="EmitterID" count="2"/>)");
    ParticleEmitter prototype;
    auto read = prototype.Deserialize(doc.FirstChildElement());
    auto* e = static_cast<ParticleEmitter*>(read.get());
    EXPECT_EQ(e->count, 2);
    // A rate of 0 and an inactive state mean that an element with few keys emits nothing until it
    // is switched on.
    EXPECT_FLOAT_EQ(e->rate, 0.0f);
    EXPECT_FALSE(e->active);
    EXPECT_FLOAT_EQ(e->color[0], 1.0f);
}

TEST(ParticleEmitter, CloneCarriesTheSettingsWithAFreshPool) {
    EmitterRig rig;
    rig.emitter->randomGreen = 0.3f;
    rig.emitter->textureName = "Spark.png";
    auto cloned = rig.emitter->Clone();
    auto* copy = static_cast<ParticleEmitter*>(cloned.get());
    EXPECT_EQ(copy->type, CT_EMITTER);
    EXPECT_FLOAT_EQ(copy->rate, 0.5f);
    EXPECT_EQ(copy->count, 3);
    EXPECT_FLOAT_EQ(copy->randomGreen, 0.3f);
    EXPECT_EQ(copy->textureName, "Spark.png");
    // Live particles are not carried over; a clone has no records until it is initialised.
    EXPECT_TRUE(copy->pool.empty());
}

} // namespace
