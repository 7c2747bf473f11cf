// SPDX-License-Identifier: GPL-3.0-or-later
// Sound effects: short mono sounds from the same synthesizer as the music.
#include "assets/Generator.h"
#include "assets/Synth.h"
#include "measure/Measure.h"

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

// Loudness of effects against the music, whose full mixes sit at -16 LUFS: the ones the player
// must hear over everything (the button click, the jump) as loud as the mix in their loudest
// 400 ms, the rest a little under it.
constexpr double kOverTheMixLufs = -16.0;
constexpr double kUnderTheMixLufs = -17.5;
// Highest true peak before encoding, with room for what Vorbis adds.
constexpr double kPeakLimitDb = -2.0;

measure::Signal ToSignal(const Mono& m) {
    measure::Signal s;
    s.channels = 1;
    s.rate = kSampleRate;
    s.samples = m;
    return s;
}

// Takes out any DC, fades the last 5 ms so the sound never stops on a click, and levels it by
// loudness, as far as its true peak allows.
AudioClip MonoClip(Mono m, double lufs) {
    const float r = 0.9994f;
    float previousIn = 0;
    float previousOut = 0;
    for (float& v : m) {
        const float out = v - previousIn + r * previousOut;
        previousIn = v;
        previousOut = out;
        v = out;
    }
    const size_t fade = std::min(m.size(), static_cast<size_t>(0.005 * kSampleRate));
    for (size_t i = 0; i < fade; ++i) {
        m[m.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    // 10 ms of silence after the fade, so what Vorbis smears past the end of a sound decays
    // before the file does.
    m.resize(m.size() + static_cast<size_t>(0.01 * kSampleRate), 0.0f);
    const measure::Signal s = ToSignal(m);
    const double gainDb =
        std::min(lufs - measure::MaxMomentaryLoudness(s), kPeakLimitDb - measure::TruePeakDb(s, false));
    const float gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
    AudioClip c;
    c.channels = 1;
    c.samples = std::move(m);
    for (float& v : c.samples) {
        v *= gain;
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
    return MonoClip(out, kOverTheMixLufs);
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
    return MonoClip(out, kUnderTheMixLufs);
}

// A rising bell chord: a checkpoint is reached.
AudioClip Reflect() {
    Mono out = Silence(1.1f);
    const float notes[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        AddAt(out, instrument::Bell(NoteHz(notes[i]), 0.9f, 0.8f), i * 0.07f, 0.5f);
    }
    return MonoClip(out, kUnderTheMixLufs);
}

// Three falling notes and a sigh: the level is lost.
AudioClip LevelLose() {
    Mono out = Silence(1.3f);
    const float notes[3] = {67, 63, 58};
    for (int i = 0; i < 3; ++i) {
        AddAt(out, instrument::Lead(NoteHz(notes[i]), i == 2 ? 0.6f : 0.2f, 0.5f, i == 2 ? 0.02f : 0.0f),
              i * 0.24f, 0.6f);
    }
    return MonoClip(out, kUnderTheMixLufs);
}

// A short two-tone click for menu buttons: bright partials and a slower decay carry it over the
// music without a loud peak.
AudioClip MenuSelect() {
    Mono out = Silence(0.15f);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const double hz = t < 0.04f ? 1320.0 : 1760.0;
        phase += hz / kSampleRate;
        const double p = kTau * phase;
        const float tone = static_cast<float>(std::sin(p) + 0.35 * std::sin(2 * p) + 0.2 * std::sin(3 * p));
        out[i] = tone * std::exp(-t * 16.0f) * (t < 0.002f ? t / 0.002f : 1.0f);
    }
    return MonoClip(out, kOverTheMixLufs);
}

// A filtered noise riser into a hit: the music moves to its next section.
AudioClip Transition() {
    // Long enough for the kick at 1.2 s to ring out.
    Mono out = Silence(1.7f);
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
    return MonoClip(out, kUnderTheMixLufs);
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
