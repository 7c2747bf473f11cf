// Sound effects: short mono sounds from the same synthesizer as the music.
#include "assets/Generator.h"
#include "assets/Synth.h"

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

constexpr double kTau = 6.283185307179586;

// Square and clipped waves overshoot once Vorbis has cut their highest partials, so they are
// smoothed first and every effect is levelled with headroom.
void Soften(Mono& m, float cutoffHz) {
    LowPass lp;
    for (float& v : m) {
        v = lp.Process(v, cutoffHz, 0.0f);
    }
}

AudioClip MonoClip(Mono m, float peak = 0.7f) {
    float top = 1e-6f;
    for (float v : m) {
        top = std::max(top, std::fabs(v));
    }
    AudioClip c;
    c.channels = 1;
    c.samples = std::move(m);
    for (float& v : c.samples) {
        v *= peak / top;
    }
    return c;
}

Mono Silence(float seconds) {
    return Mono(static_cast<size_t>(seconds * kSampleRate), 0.0f);
}

void AddAt(Mono& out, const Mono& in, float atSeconds, float gain) {
    const size_t start = static_cast<size_t>(atSeconds * kSampleRate);
    for (size_t i = 0; i < in.size() && start + i < out.size(); ++i) {
        out[start + i] += in[i] * gain;
    }
}

// A square blip sliding up: the jump.
AudioClip Jump() {
    Mono out = Silence(0.2f);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const double hz = 280.0 + 900.0 * (t / 0.2f) * (t / 0.2f) + 400.0 * t;
        phase += hz / kSampleRate;
        const float sq = std::fmod(phase, 1.0) < 0.5 ? 1.0f : -1.0f;
        out[i] = sq * 0.5f * std::exp(-t * 9.0f) * (t < 0.003f ? t / 0.003f : 1.0f);
    }
    Soften(out, 5000.0f);
    return MonoClip(out);
}

// Crunch and a falling buzz: hurt.
AudioClip Damaged() {
    Mono out = Silence(0.45f);
    Rng rng(501);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const double hz = 420.0 * std::exp(-t * 4.0) + 60.0;
        phase += hz / kSampleRate;
        const float saw = static_cast<float>(2.0 * std::fmod(phase, 1.0) - 1.0);
        const float noise = (rng.Unit() * 2 - 1) * std::exp(-t * 25.0f);
        out[i] = std::tanh((saw * 0.6f + noise) * 2.5f) * std::exp(-t * 5.0f);
    }
    Soften(out, 4000.0f);
    return MonoClip(out);
}

// A rising bell chord: a checkpoint is reached.
AudioClip Reflect() {
    Mono out = Silence(1.1f);
    const float notes[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        AddAt(out, instrument::Bell(NoteHz(notes[i]), 0.9f, 0.8f), i * 0.07f, 0.5f);
    }
    return MonoClip(out);
}

// Three falling notes and a sigh: the level is lost.
AudioClip LevelLose() {
    Mono out = Silence(1.3f);
    const float notes[3] = {67, 63, 58};
    for (int i = 0; i < 3; ++i) {
        AddAt(out, instrument::Lead(NoteHz(notes[i]), i == 2 ? 0.6f : 0.2f, 0.5f, i == 2 ? 0.02f : 0.0f),
              i * 0.24f, 0.6f);
    }
    return MonoClip(out);
}

// A short two-tone click for menu buttons.
AudioClip MenuSelect() {
    Mono out = Silence(0.12f);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const double hz = t < 0.04f ? 880.0 : 1320.0;
        phase += hz / kSampleRate;
        out[i] = static_cast<float>(std::sin(kTau * phase)) * std::exp(-t * 30.0f) *
                 (t < 0.002f ? t / 0.002f : 1.0f);
    }
    return MonoClip(out, 0.6f);
}

// A filtered noise riser into a hit: the music moves to its next section.
AudioClip Transition() {
    Mono out = Silence(1.6f);
    Rng rng(502);
    LowPass lp;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float rise = std::min(1.0f, t / 1.2f);
        const float env = t < 1.2f ? rise * rise : std::exp(-(t - 1.2f) * 12.0f);
        out[i] = lp.Process(rng.Unit() * 2 - 1, 300.0f + 6000.0f * rise, 0.6f) * env * 0.6f;
    }
    AddAt(out, instrument::Kick(1.2f), 1.2f, 0.8f);
    AddAt(out, instrument::Bell(NoteHz(81), 0.4f, 1.0f), 1.2f, 0.3f);
    return MonoClip(out);
}

} // namespace

std::vector<SoundGroup> EffectAssets() {
    auto one = [](const char* name, AudioClip (*make)()) {
        return SoundGroup{{name}, false, [make] { return std::vector<AudioClip>{make()}; }};
    };
    return {
        one("placeholder_JUMP.ogg", Jump),     one("placeholder_damaged.ogg", Damaged),
        one("playerReflect.ogg", Reflect),     one("levelose.ogg", LevelLose),
        one("MenuSFX_Select.wav", MenuSelect), one("Transition_Riser.ogg", Transition),
    };
}

} // namespace assets
