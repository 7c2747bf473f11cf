// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/ParticleEmitter.h"

#include "entities/Entity.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "graphics/GlLoader.h"
#include "graphics/Graphics.h"
#include "graphics/Shader.h"
#include "graphics/TextureManager.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// rand is never seeded, so every run sprays the same sequence. The emitter's formulas expect
// draws from 0 to 32767; glibc's rand goes to 2^31 - 1, so its top 15 bits are taken.
int RandomDraw() {
    // With RAND_MAX at 2^31 - 1 the divisor is 65535 + 1 = 65536, so the largest draw gives 32767.
    // Where RAND_MAX is 32767 the divisor is 1 and the draw passes unchanged.
    return std::rand() / (RAND_MAX / 32768 + 1);
}

// Both ends are reachable: a draw of 0 gives 0 and 32767 gives exactly 1, so a range scaled by it
// can hit its maximum.
float Fraction() {
    return static_cast<float>(RandomDraw()) / 32767.0f;
}

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// Null when there is no renderer; Draw allows for a null shader.
Shader* DefaultShader() {
    return Graphics::instance ? Graphics::instance->shaders->Get("defaultShader") : nullptr;
}

} // namespace

ParticleEmitter::ParticleEmitter() {
    type = CT_EMITTER;
}

// Writes every member of the record, so a reused one keeps nothing of its former particle. It
// takes eight random draws whatever the settings are; adding or dropping one shifts the sequence
// for all later particles.
void ParticleEmitter::Spawn(Particle& particle) {
    particle.position = owner && owner->transform ? owner->transform->position : Vector3();
    // Speeds of 2 and 6 with a fraction of 0.5 give 4.
    const float speed = speedMin + Fraction() * (speedMax - speedMin);
    const double angle = static_cast<double>(RandomDraw() % 360) * kDegreesToRadians;
    const float sine = static_cast<float>(std::sin(angle));
    const float cosine = static_cast<float>(std::cos(angle));
    // Not the unit vector (-sin, cos): the sin^2 term bends the spray downwards, as it always has.
    Vector3 direction(-sine, cosine - sine * sine, 0.0f);
    // Scaled to length 1 so that speed alone sets how fast the particle starts. At 90 degrees the
    // direction is (-1, -1), which becomes about (-0.707, -0.707).
    const float length = std::sqrt(Dot(direction, direction));
    if (length != 0.0f) {
        direction = direction * (1.0f / length);
    }
    particle.velocity = direction * speed;
    particle.acceleration = Vector3();
    particle.lifetime = timeMin + Fraction() * (timeMax - timeMin);
    particle.color[3] = color[3] + Fraction() * randomAlpha;
    particle.color[2] = color[2] + Fraction() * randomBlue;
    particle.color[1] = color[1] + Fraction() * randomGreen;
    particle.color[0] = color[0] + Fraction() * randomRed;
    // The random share can push a channel past 1: 0.8 plus 0.5 would be 1.3. The cap has to come
    // before the fade is set up, since the fade rate is worked out from the capped alpha.
    for (float& c : particle.color) {
        c = std::min(c, 1.0f);
    }
    particle.dead = false;
    const float size = sizeMin + Fraction() * (sizeMax - sizeMin);
    particle.size = Vector3(size, size, size);
    // The rate below brings alpha to 0 just as the lifetime runs out: alpha 0.8 over 2 seconds
    // gives -0.4 per second.
    particle.fade.target = particle.color[3];
    // A particle without lifetime dies on its first update, before the rate is ever applied.
    particle.fade.rate = particle.lifetime > 0.0f ? (0.0f - particle.color[3]) / particle.lifetime : 0.0f;
    particle.fade.done = false;
    particle.fade.timeLeft = particle.lifetime;
}

void ParticleEmitter::Initialize() {
    Sprite::Initialize();
    shader = DefaultShader();
    SetupBuffers();
    // The pool is built once; a second Initialize keeps the one it has.
    if (pool.empty()) {
        pool.resize(kPoolSize);
        // Spawn marks a record live, so each is set dead again afterwards; otherwise the whole
        // pool would appear at once.
        for (Particle& particle : pool) {
            Spawn(particle);
            particle.dead = true;
        }
    }
}

// Bursts come before movement, so a new particle already takes its first step in the update that
// spawned it. Switching the emitter off stops new bursts only; live particles carry on to their
// end.
void ParticleEmitter::Update(float dt) {
    Sprite::Update(dt);
    if (active) {
        // The timer must pass the rate, not just reach it, and the burst waits for the following
        // update. With a rate of 0.5 and steps of 0.25 the timer reads 0.25, 0.5, 0.75, and the
        // fourth update bursts.
        if (!(burstTimer > rate)) {
            burstTimer += dt;
        } else {
            // The search resumes from the last record filled instead of the start, so one burst
            // walks the pool at most once. When no dead record is left, the rest of the burst is
            // dropped.
            auto next = pool.begin();
            for (int i = 0; i < count; ++i) {
                next = std::find_if(next, pool.end(), [](const Particle& p) { return p.dead; });
                if (next == pool.end()) {
                    break;
                }
                Spawn(*next);
            }
            // Time beyond the rate is discarded, not carried into the next interval.
            burstTimer = 0.0f;
        }
    }
    for (Particle& p : pool) {
        if (p.dead) {
            continue;
        }
        p.acceleration.y = kGravity;
        // Velocity changes before position, so the new speed already counts: 2 upwards becomes
        // 1.2, and a step of 0.5 moves the particle 0.6.
        p.velocity += p.acceleration;
        p.position += p.velocity * dt;
        p.fade.timeLeft -= dt;
        // Exactly 0 still counts as alive. A lifetime of 1 with steps of 0.25 reaches alpha 0 on
        // the fourth update, and the fifth ends the particle without taking alpha below 0.
        if (p.fade.timeLeft < 0.0f) {
            p.fade.done = true;
        } else {
            p.color[3] += p.fade.rate * dt;
        }
        p.lifetime -= dt;
        if (p.fade.done) {
            // Frees the record for a later burst.
            p.dead = true;
        }
    }
}

// Walks the whole pool on each call, as no running count is kept.
int ParticleEmitter::LiveCount() const {
    return static_cast<int>(
        std::count_if(pool.begin(), pool.end(), [](const Particle& p) { return !p.dead; }));
}

void ParticleEmitter::Draw() {
    if (!setUp) {
        return;
    }
    MakeBuffers();
    WriteVertices();
    const GLuint program = Program();
    glUseProgram(program);
    // OpenGL silently ignores a uniform set at location -1, so a missing shader needs no separate
    // test in the loop.
    const GLint model = shader ? shader->model : -1;
    const GLint colour = shader ? shader->color : -1;
    const uint32_t drawn = DrawnTexture();
    for (const Particle& p : pool) {
        if (p.dead) {
            continue;
        }
        glBindVertexArray(vertexArray);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, drawn);
        // Translation times scale: particles never turn and ignore the entity's own matrix.
        Matrix4 matrix = Matrix4::Identity();
        // The matrix is stored by rows: scale on the diagonal, translation in the last column.
        // Size 2 at (5, 3) takes the point (0.5, 0.5) to (6, 4).
        matrix[0] = p.size.x;
        matrix[5] = p.size.y;
        matrix[10] = p.size.z;
        matrix[3] = p.position.x;
        matrix[7] = p.position.y;
        matrix[11] = p.position.z;
        // GL_TRUE has OpenGL transpose the rows into its own column order.
        glUniformMatrix4fv(model, 1, GL_TRUE, matrix.m);
        glUniform4fv(colour, 1, p.color);
        // Six indices make the quad's two triangles; the null pointer means offset 0 in the index
        // buffer bound to the vertex array.
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
    }
}

std::unique_ptr<Component> ParticleEmitter::Deserialize(const tinyxml2::XMLElement* element) {
    auto emitter = std::make_unique<ParticleEmitter>();
    // Has to come before the texture lookup, which uses the name read here. The result goes into a
    // new emitter; this one is left untouched.
    fields::Read(emitter->Fields(), *emitter, element);
    emitter->shader = DefaultShader();
    if (TextureManager::instance) {
        emitter->SetTexture(TextureManager::instance->Get(emitter->textureName));
    }
    return emitter;
}

std::unique_ptr<Component> ParticleEmitter::Create() {
    return std::make_unique<ParticleEmitter>();
}

std::unique_ptr<Component> ParticleEmitter::Clone() {
    auto copy = std::make_unique<ParticleEmitter>();
    copy->CopySpriteFrom(*this);
    // The burst timer is not carried over, so the copy starts its first interval from 0.
    copy->active = active;
    copy->rate = rate;
    copy->count = count;
    copy->speedMin = speedMin;
    copy->speedMax = speedMax;
    copy->angleMin = angleMin;
    copy->angleMax = angleMax;
    copy->sizeMin = sizeMin;
    copy->sizeMax = sizeMax;
    copy->timeMin = timeMin;
    copy->timeMax = timeMax;
    copy->randomRed = randomRed;
    copy->randomGreen = randomGreen;
    copy->randomBlue = randomBlue;
    copy->randomAlpha = randomAlpha;
    fields::Copy(Fields(), *this, *copy);
    return copy;
}

void ParticleEmitter::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

namespace {

// An array element has no member pointer of its own, so the table reaches each colour channel
// through this function. The cast is unchecked: the component passed in must be a ParticleEmitter.
template <int Index> float* Colour(Component& component) {
    return &static_cast<ParticleEmitter&>(component).color[Index];
}

} // namespace

fields::Table ParticleEmitter::Fields() const {
    using E = ParticleEmitter;
    // Static, so one array serves all emitters and outlives the call.
    static constexpr fields::Field kFields[] = {
        fields::Real<&E::rate>("rate", 0.0f, fields::range::kSeconds,
                               {.label = "EmitterRate: \t", .id = "##EmitterRate"}),
        fields::Int<&E::count>(
            "count", 0, fields::range::kCount,
            {.label = "CountEmitter: \t", .id = "##CountEmitter", .step = 1.0f, .fastStep = 100.0f}),
        fields::Real<&E::speedMin>("speedMin", 0.0f, fields::range::kSpeed,
                                   {.label = "Min Speed: ", .id = "##speedMin"}),
        fields::Real<&E::speedMax>("speedMax", 0.0f, fields::range::kSpeed,
                                   {.label = "Max Speed: ", .id = "##speedMax"}),
        fields::Real<&E::angleMin>("angleMin", 0.0f, fields::range::kAngle,
                                   {.label = "Min Angle: ", .id = "##AngleMin"}),
        fields::Real<&E::angleMax>("angleMax", 0.0f, fields::range::kAngle,
                                   {.label = "Max Angle: ", .id = "##AngleMax"}),
        fields::Real<&E::timeMin>("minTime", 0.0f, fields::range::kSeconds,
                                  {.label = "Min Time: \t", .id = "##Min Time"}),
        fields::Real<&E::timeMax>("MaxTime", 0.0f, fields::range::kSeconds,
                                  {.label = "Max Time: \t", .id = "##Max Time"}),
        fields::Real<&E::sizeMin>("minSize", 0.0f, fields::range::kSize,
                                  {.label = "Min Size: ", .id = "##sizeMin"}),
        fields::Real<&E::sizeMax>("maxSize", 0.0f, fields::range::kSize,
                                  {.label = "Max Size: ", .id = "##sizeMax"}),
        fields::BoolDigit<&E::active>("isActive", false, {.label = "Active:\t", .id = "##Active"}),
        fields::Name("EmitterID"),
        fields::String<&E::textureName>("TextureName", "Ground_Floor.png",
                                        {.label = "Texture:\t",
                                         .id = "##petextures",
                                         .widget = fields::Widget::TextureName,
                                         .changed = &Sprite::FollowTexture}),
        fields::RealAt("red", &Colour<0>, 1.0f, fields::range::kUnit,
                       {.label = "Colour: \t", .id = "##COLPE", .widget = fields::Widget::Colour}),
        fields::RealAt("green", &Colour<1>, 1.0f, fields::range::kUnit, fields::kSharesTheBox),
        fields::RealAt("blue", &Colour<2>, 1.0f, fields::range::kUnit, fields::kSharesTheBox),
        fields::RealAt("alpha", &Colour<3>, 1.0f, fields::range::kUnit, fields::kSharesTheBox),
        fields::Real<&E::randomRed>(
            "RandomRed", 0.0f, fields::range::kUnit,
            {.label = "Randomize Colour: \t", .id = "##RANDCOLPE", .widget = fields::Widget::Colour}),
        fields::Real<&E::randomGreen>("RandomGreen", 0.0f, fields::range::kUnit, fields::kSharesTheBox),
        fields::Real<&E::randomBlue>("RandomBlue", 0.0f, fields::range::kUnit, fields::kSharesTheBox),
        fields::Real<&E::randomAlpha>("RandomAlpha", 0.0f, fields::range::kUnit, fields::kSharesTheBox),
    };
    return kFields;
}
