#include "graphics/ParticleEmitter.h"
#include "entities/Entity.h"
#include "entities/Transform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>

namespace {

constexpr float kStep = 0.01666f;

// An emitter on an entity at (10, 20, 0), initialised (its pool built).
struct EmitterRig {
    EmitterRig() {
        auto* transform = new Transform();
        transform->position = Vector3(10.0f, 20.0f, 0.0f);
        transform->scale = Vector3(1, 1, 1);
        entity.AttachComponent(std::unique_ptr<Component>(transform));
        emitter = new ParticleEmitter();
        emitter->active = true;
        emitter->rate = 0.5f;
        emitter->count = 3;
        emitter->timeMin = emitter->timeMax = 100.0f;
        emitter->speedMin = 1.0f;
        emitter->speedMax = 2.0f;
        entity.AttachComponent(std::unique_ptr<Component>(emitter));
        entity.InitializeComponents();
    }
    Entity entity;
    ParticleEmitter* emitter = nullptr;
};

TEST(ParticleEmitter, PoolStartsFullAndDead) {
    EmitterRig rig;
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
    EXPECT_EQ(burstAt, (std::vector<int>{32, 64, 96}));
}

TEST(ParticleEmitter, InactiveEmitsNothingButLiveParticlesFinish) {
    EmitterRig rig;
    rig.emitter->timeMin = rig.emitter->timeMax = 0.1f;
    for (int i = 0; i < 32; ++i) {
        rig.emitter->Update(kStep);
    }
    ASSERT_EQ(rig.emitter->LiveCount(), 3);
    rig.emitter->active = false;
    const Vector3 before = rig.emitter->pool[0].position;
    rig.emitter->Update(kStep);
    EXPECT_FALSE(rig.emitter->pool[0].position == before);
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
        EXPECT_GE(speed, 1.0f - 1e-5f);
        EXPECT_LE(speed, 2.0f + 1e-5f);
        EXPECT_FLOAT_EQ(p.velocity.z, 0.0f);
        EXPECT_FALSE(p.dead);
    }
}

TEST(ParticleEmitter, ColourComponentsAreClampedToOne) {
    EmitterRig rig;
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
    rig.emitter->active = false;
    Particle& p = rig.emitter->pool[0];
    rig.emitter->Spawn(p);
    EXPECT_FLOAT_EQ(p.fade.rate, -1.0f);
    for (int i = 0; i < 30; ++i) {
        rig.emitter->Update(kStep);
    }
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
    EXPECT_NEAR(p.velocity.y, vy - 1.6f, 1e-5f);
}

TEST(ParticleEmitter, CountBeyondTheDeadRecordsSpawnsOnlyWhatIsFree) {
    EmitterRig rig;
    rig.emitter->count = 10005;
    rig.emitter->burstTimer = 1.0f; // past the rate: the next update bursts
    rig.emitter->Update(kStep);
    EXPECT_EQ(rig.emitter->LiveCount(), 10000);
}

TEST(ParticleEmitterXml, KeysKeepTheirCaseAndRoundTrip) {
    tinyxml2::XMLDocument doc;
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
    ASSERT_EQ(e->animations.size(), 1u);
    EXPECT_EQ(e->animations[0].name, "NOANIM");

    tinyxml2::XMLElement* out = doc.NewElement("Component");
    doc.InsertEndChild(out);
    e->Serialize(out);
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
    EXPECT_EQ(attribute, nullptr);
    EXPECT_STREQ(out->Attribute("rate"), "0.25");
    EXPECT_STREQ(out->Attribute("isActive"), "1");
    EXPECT_STREQ(out->Attribute("Name"), "EmitterID");
    EXPECT_EQ(out->FirstChildElement(), nullptr); // animations are never written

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
    EXPECT_TRUE(copy->pool.empty());
}

} // namespace
