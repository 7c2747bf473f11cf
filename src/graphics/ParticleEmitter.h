// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"
#include "graphics/Sprite.h"

#include <vector>

// The linear fade of a particle's alpha towards 0 over its lifetime.
struct AlphaFade {
    float target = 0.0f; // the particle's alpha at spawn
    float rate = 0.0f;   // alpha per second, negative
    bool done = false;
    float timeLeft = 0.0f;
};

struct Particle {
    Vector3 position;
    Vector3 velocity;
    Vector3 acceleration;
    float lifetime = 0.0f;
    float color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector3 size;
    bool dead = true;
    AlphaFade fade;
};

// A sprite that sprays bursts of small fading quads from its entity's position instead of
// drawing its own. Its fixed pool is reused, so emitting never allocates.
class ParticleEmitter : public Sprite {
public:
    // Records in every emitter's pool.
    static constexpr int kPoolSize = 10000;
    // Downward pull added to a particle's velocity on every update, not scaled by the step.
    static constexpr float kGravity = -0.8f;

    ParticleEmitter();

    // Registers like a sprite, takes the default program and fills the pool with dead records.
    void Initialize() override;
    // Steps the sprite, emits a burst when the rate has passed and moves the live particles.
    void Update(float dt) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::unique_ptr<Component> Create() override;
    // Carries the settings, colour and texture; the pool is built by the copy's Initialize.
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    std::string GetID() override { return "EmitterID"; }
    // One quad per live particle, at its position and size; the emitter's own quad is not drawn.
    void Draw() override;
    bool DrawsItself() const override { return true; }

    // Fills a pool record with a new particle at the emitter's position.
    void Spawn(Particle& particle);
    int LiveCount() const;

    float burstTimer = 0.0f;
    bool active = false;
    float rate = 0.0f;
    int count = 0;
    float speedMin = 0.0f;
    float speedMax = 0.0f;
    float angleMin = 0.0f;
    float angleMax = 0.0f;
    float sizeMin = 0.0f;
    float sizeMax = 0.0f;
    float timeMin = 0.0f;
    float timeMax = 0.0f;
    float randomRed = 0.0f;
    float randomGreen = 0.0f;
    float randomBlue = 0.0f;
    float randomAlpha = 0.0f;
    std::vector<Particle> pool;
};
