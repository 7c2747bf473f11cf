// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/Synth.h"

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

// One turn in radians. Phases are counted in cycles from 0 to 1 and multiplied by this only when a
// sine is taken.
constexpr double kTau = 6.283185307179586;

// A silent buffer, its length cut down to a whole number of frames. The instruments take their
// loop length from it, so seconds must not be negative.
Mono Empty(float seconds) {
    return Mono(static_cast<size_t>(seconds * kSampleRate), 0.0f);
}

float Noise(Rng& rng) {
    return rng.Unit() * 2.0f - 1.0f;
}

// Band-limited saw and square (polyBLEP), so high notes do not alias into a hiss.
float PolyBlep(double t, double dt) {
    // Just after the wrap: the correction climbs from -1 at t = 0 to 0 at t = dt. With dt = 0.01
    // and t = 0.005 it is 0.5 + 0.5 - 0.25 - 1 = -0.25, which turns a raw saw value of -0.99 into
    // -0.74.
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    // Just before the wrap: from 0 up to nearly +1, so the two sides meet halfway across the jump.
    // The two ranges stay apart only while dt is below 0.5.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}

// An oscillator whose phase carries over between calls. Every wave method reads the phase and then
// steps it, so call one of them once per output sample; a second call in the same sample would
// raise the pitch.
struct Osc {
    double phase = 0;
    float Saw(double hz) {
        const double dt = hz / kSampleRate;
        const float v = static_cast<float>(2.0 * phase - 1.0) - PolyBlep(phase, dt);
        Advance(dt);
        return v;
    }
    float Pulse(double hz, double width) {
        const double dt = hz / kSampleRate;
        float v = phase < width ? 1.0f : -1.0f;
        v += PolyBlep(phase, dt);
        // The falling edge sits at phase = width. Shifting by 1 - width moves it to 0, where
        // PolyBlep expects a jump; the sign is reversed because this edge goes down.
        double shifted = phase + (1.0 - width);
        shifted -= std::floor(shifted);
        v -= PolyBlep(shifted, dt);
        // A pulse of width w averages 2w - 1: take it out, or every narrow pulse carries DC.
        v -= static_cast<float>(2.0 * width - 1.0);
        Advance(dt);
        return v;
    }
    float Sine(double hz) {
        const float v = static_cast<float>(std::sin(kTau * phase));
        Advance(hz / kSampleRate);
        return v;
    }
    void Advance(double dt) {
        phase += dt;
        // Taking off the floor keeps the phase in 0..1, which PolyBlep and the width test rely on,
        // and it works for backward steps too.
        phase -= std::floor(phase);
    }
};

} // namespace

// Equal temperament around note 69 at 440 Hz: twelve steps double the pitch, so 57 gives 220 Hz.
float NoteHz(float midi) {
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

size_t LoopFrames(double bpm, int bars) {
    // Four beats to a bar: 2 bars at 120 bpm are 2 * 4 * 60 / 120 = 4 seconds. Rounding, not
    // truncating, keeps the length within half a frame of the exact time. bpm must not be zero.
    return static_cast<size_t>(std::llround(bars * 4.0 * 60.0 / bpm * kSampleRate));
}

// Mixes a mono sound in, wrapping at the loop's end so that a tail carries on from the beginning.
// A sound longer than the loop folds over itself, and a start past the end wraps as well.
void Loop::Add(const Mono& sound, size_t start, float gain, float pan) {
    const size_t n = Frames();
    if (n == 0) {
        return;
    }
    // Equal-power pan.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * static_cast<float>(kTau / 2);
    // The angle runs from 0 (left only) to a quarter turn (right only). At the centre both gains
    // are about 0.707, whose squares add up to 1.
    const float gl = std::cos(angle) * gain;
    const float gr = std::sin(angle) * gain;
    for (size_t i = 0; i < sound.size(); ++i) {
        const size_t at = (start + i) % n;
        left[at] += sound[i] * gl;
        right[at] += sound[i] * gr;
    }
}

void Loop::Mix(const Loop& other, float gain) {
    // Stops at the shorter loop: extra frames in other are dropped, not wrapped round.
    for (size_t i = 0; i < std::min(Frames(), other.Frames()); ++i) {
        left[i] += other.left[i] * gain;
        right[i] += other.right[i] * gain;
    }
}

void Loop::Echo(size_t delayFrames, float feedback, float wet, bool pingPong) {
    const size_t n = Frames();
    // A delay strictly between 0 and n means from is never i, so no frame feeds on itself, and i +
    // n - delayFrames below cannot drop under zero.
    if (delayFrames == 0 || delayFrames >= n) {
        return;
    }
    std::vector<float> el(n, 0.0f);
    std::vector<float> er(n, 0.0f);
    // Three passes: the echo tail that runs past the end feeds back in at the start.
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            // For i below delayFrames this reaches back to the loop's end, where el and er still
            // hold the previous pass; later frames read values already written in this pass.
            const size_t from = (i + n - delayFrames) % n;
            if (pingPong) {
                // Each repeat changes sides: a sound on the left returns on the right at 0.5, then
                // on the left at 0.5 * feedback. Without ping-pong the repeats stay on their side
                // at 1, feedback, feedback squared and so on, all scaled by wet at the end.
                el[i] = right[from] * 0.5f + er[from] * feedback;
                er[i] = left[from] * 0.5f + el[from] * feedback;
            } else {
                el[i] = left[from] + el[from] * feedback;
                er[i] = right[from] + er[from] * feedback;
            }
        }
    }
    // The dry signal is changed only now, because every pass above reads it as its source.
    for (size_t i = 0; i < n; ++i) {
        left[i] += el[i] * wet;
        right[i] += er[i] * wet;
    }
}

float Loop::Peak() const {
    float peak = 0;
    for (size_t i = 0; i < Frames(); ++i) {
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    }
    return peak;
}

void Loop::BlockDc() {
    const size_t n = Frames();
    // A first-order high-pass near 4 Hz, run once round the loop to settle and then again for
    // real, so the seam sees the state its own end leaves.
    const float r = 0.9994f;
    for (std::vector<float>* channel : {&left, &right}) {
        std::vector<float>& x = *channel;
        float previousIn = 0;
        float previousOut = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t i = 0; i < n; ++i) {
                const float in = x[i];
                // A constant input cancels against previousIn, and what is left of the output
                // shrinks by r each frame. previousIn has to be kept apart because x[i - 1] is
                // already overwritten in the second pass.
                const float out = in - previousIn + r * previousOut;
                previousIn = in;
                previousOut = out;
                if (pass == 1) {
                    x[i] = out;
                }
            }
        }
    }
}

void Loop::Scale(float gain) {
    for (size_t i = 0; i < Frames(); ++i) {
        left[i] *= gain;
        right[i] *= gain;
    }
}

// A state-variable filter that keeps low and band from call to call, so each signal needs its own
// instance, fed one sample at a time. The coefficients are worked out on every call, which lets
// callers sweep the cutoff. Several instruments subtract the result from the input to keep the
// highs instead.
float LowPass::Process(float in, float cutoffHz, float resonance) {
    const float f =
        2.0f * std::sin(static_cast<float>(kTau / 2) * std::min(cutoffHz, 16000.0f) / kSampleRate);
    // Resonance works backwards, as damping: 0 gives full damping of 1, and the clamp at 0.95
    // leaves at least 0.05.
    const float q = 1.0f - std::clamp(resonance, 0.0f, 0.95f);
    // The order matters: low moves using the old band, high is taken from the new low, and band
    // then moves by that high.
    low += f * band;
    const float high = in - low - q * band;
    band += f * high;
    return low;
}

// Envelope level at time t for a note held for hold seconds, all in seconds except sustain, which
// is a level. It reaches 0 at hold + release, so the held instruments make their buffers at least
// that much longer than the note.
float Adsr(float t, float hold, float attack, float decay, float sustain, float release) {
    float level;
    if (t < attack) {
        level = t / attack;
    } else if (t < attack + decay) {
        level = 1.0f - (1.0f - sustain) * (t - attack) / decay;
    } else {
        level = sustain;
    }
    if (t > hold) {
        // Release from wherever the note was when it was let go.
        const float atHold = Adsr(hold, hold + 1.0f, attack, decay, sustain, release);
        level = atHold * std::max(0.0f, 1.0f - (t - hold) / release);
    }
    return level;
}

namespace instrument {

Mono Kick(float punch) {
    Mono out = Empty(0.45f);
    double phase = 0;
    double clickPhase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // The body falls to 57 Hz, which small speakers still hint at through its harmonics;
        // a 3 kHz click of a few milliseconds marks the hit where every speaker plays.
        const double hz = 57.0 + 100.0 * punch * std::exp(-t * 30.0);
        // The falling pitch is summed into a phase step by step, since multiplying the current hz
        // by t would bend the sweep. With punch 1 it starts at 157 Hz and is near 62 Hz after 0.1
        // s.
        phase += hz / kSampleRate;
        clickPhase += 3000.0 / kSampleRate;
        const float body = static_cast<float>(std::sin(kTau * phase)) * std::exp(-t * 8.0f);
        const float click =
            static_cast<float>(std::sin(kTau * clickPhase)) * std::exp(-t / 0.0015f) * 0.7f * punch;
        // tanh rounds off the sum, so body and click together stay within -1..1.
        out[i] = std::tanh((body + click) * 1.6f);
    }
    return out;
}

Mono Snare(Rng& rng, float tone) {
    Mono out = Empty(0.3f);
    Osc osc;
    LowPass lp;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float n = Noise(rng);
        // Noise minus its own low-passed copy leaves the highs. The tone added below fades faster
        // than this noise, so the hit ends as a hiss.
        const float hp = n - lp.Process(n, 1200.0f, 0.0f);
        out[i] = hp * std::exp(-t * 18.0f) * 0.8f + osc.Sine(tone) * std::exp(-t * 30.0f) * 0.5f;
    }
    return out;
}

// Open and closed hats share the same filtered noise; only length and decay rate differ.
Mono HiHat(Rng& rng, bool open) {
    Mono out = Empty(open ? 0.35f : 0.06f);
    LowPass lp;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float n = Noise(rng);
        const float hp = n - lp.Process(n, 7000.0f, 0.2f);
        out[i] = hp * std::exp(-t * (open ? 9.0f : 70.0f)) * 0.6f;
    }
    return out;
}

Mono Clap(Rng& rng) {
    Mono out = Empty(0.25f);
    LowPass lp;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float n = Noise(rng);
        const float band = lp.Process(n, 1800.0f, 0.6f);
        // Three quick slaps, then the tail.
        const float slap = std::fmod(t, 0.011f) < 0.004f && t < 0.033f ? 1.0f : 0.0f;
        out[i] = band * (slap * 0.9f + std::exp(-t * 20.0f) * 0.6f);
    }
    return out;
}

Mono Shaker(Rng& rng) {
    Mono out = Empty(0.07f);
    LowPass lp;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float n = Noise(rng);
        const float hp = n - lp.Process(n, 5000.0f, 0.0f);
        // A quick 3 ms attack: a slow one smears the shaker across the grid.
        const float env = t < 0.003f ? t / 0.003f : std::exp(-(t - 0.003f) * 55.0f);
        out[i] = hp * env * 0.4f;
    }
    return out;
}

Mono Tom(float hz, float length) {
    Mono out = Empty(length);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // The pitch starts at 1.6 times hz and settles to hz: a 100 Hz tom begins at 160 Hz and is
        // near 105 Hz after 0.1 s.
        phase += hz * (1.0 + 0.6 * std::exp(-t * 25.0)) / kSampleRate;
        out[i] = static_cast<float>(std::sin(kTau * phase)) * std::exp(-t * 9.0f);
    }
    return out;
}

Mono Rim() {
    Mono out = Empty(0.05f);
    Osc a;
    Osc b;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        out[i] = (a.Sine(1700) * 0.5f + b.Pulse(820, 0.5) * 0.3f) * std::exp(-t * 90.0f);
    }
    return out;
}

Mono Bass(float hz, float length, float brightness) {
    Mono out = Empty(length + 0.08f);
    Osc saw;
    Osc sub;
    LowPass lp;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float env = Adsr(t, length, 0.005f, 0.15f, 0.7f, 0.06f);
        // The cutoff is a multiple of the note, so low and high notes keep a similar tone. With
        // brightness 0.5 it opens at 5.5 times hz and closes towards 1.5 times.
        const float cutoff = hz * (1.5f + brightness * 8.0f * std::exp(-t * 10.0f));
        const float raw = saw.Saw(hz) * 0.6f + sub.Pulse(hz / 2, 0.5) * 0.4f;
        out[i] = lp.Process(raw, cutoff, 0.3f) * env;
    }
    return out;
}

Mono SubBass(float hz, float length) {
    Mono out = Empty(length + 0.1f);
    Osc s;
    Osc h;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float env = Adsr(t, length, 0.01f, 0.2f, 0.8f, 0.1f);
        // The envelope comes after tanh, so the drive and its added harmonics stay the same while
        // the note fades.
        out[i] = std::tanh((s.Sine(hz) + h.Sine(hz * 2) * 0.25f) * 1.3f) * env;
    }
    return out;
}

// Plays a chord with three slightly detuned saws per note; a 200 Hz note sounds at 198.8, 200 and
// 201.4 Hz. hz needs at least one entry, because the sum is divided by the number of voices.
Mono Pad(const std::vector<float>& hz, float length, float cutoff) {
    Mono out = Empty(length + 0.6f);
    const float detune[3] = {-0.006f, 0.0f, 0.007f};
    std::vector<Osc> oscs(hz.size() * 3);
    // Spread starting phases so the voices do not all start on one click.
    for (size_t k = 0; k < oscs.size(); ++k) {
        oscs[k].phase = (k * 0.37) - std::floor(k * 0.37);
    }
    LowPass lp;
    Osc lfo;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        float v = 0;
        for (size_t n = 0; n < hz.size(); ++n) {
            for (int d = 0; d < 3; ++d) {
                v += oscs[n * 3 + d].Saw(hz[n] * (1.0f + detune[d]));
            }
        }
        v /= static_cast<float>(hz.size() * 3);
        const float env = Adsr(t, length, 0.25f, 0.3f, 0.85f, 0.55f);
        out[i] = lp.Process(v, cutoff * (1.0f + 0.15f * lfo.Sine(0.3)), 0.2f) * env;
    }
    return out;
}

// A plucked string: a ring of noise one period long is read round and round, and each pass
// averages neighbouring samples, so the highs die first. Damping below 1 shortens the ring
// further. hz must be above zero.
Mono Pluck(Rng& rng, float hz, float length, float damping) {
    Mono out = Empty(length);
    // The period is a whole number of samples, so the pitch is approximate, more so for high
    // notes. At least 2 keeps a distinct neighbour to average with.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(kSampleRate / hz));
    std::vector<float> line(period);
    for (float& s : line) {
        s = Noise(rng);
    }
    size_t at = 0;
    float previous = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float current = line[at];
        const float next = line[(at + 1) % period];
        line[at] = (current + next) * 0.5f * damping;
        out[i] = current * 0.7f + previous * 0.3f;
        previous = current;
        at = (at + 1) % period;
    }
    // A short fade at the end so a cut note does not click.
    const size_t fade = std::min<size_t>(out.size(), 400);
    for (size_t i = 0; i < fade; ++i) {
        // Counts back from the end: the last sample is multiplied by 0, the one before by 1 /
        // fade. A sound shorter than 400 samples fades over its whole length.
        out[out.size() - 1 - i] *= static_cast<float>(i) / fade;
    }
    return out;
}

Mono Lead(float hz, float length, float pulseWidth, float vibrato) {
    Mono out = Empty(length + 0.12f);
    Osc osc;
    Osc lfo;
    LowPass lp;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // Vibrato fades in, as a singer's would.
        const float depth = vibrato * std::min(1.0f, t / 0.3f);
        const float f = hz * (1.0f + depth * lfo.Sine(5.5));
        const float env = Adsr(t, length, 0.01f, 0.1f, 0.75f, 0.1f);
        // The filter follows the plain hz, not the wavering f, so vibrato moves the pitch but not
        // the cutoff.
        out[i] = lp.Process(osc.Pulse(f, pulseWidth), hz * 6.0f, 0.1f) * env;
    }
    return out;
}

Mono Organ(float hz, float length, float tremolo) {
    Mono out = Empty(length + 0.05f);
    Osc p1;
    Osc p2;
    Osc p3;
    Osc p4;
    Osc lfo;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float env = Adsr(t, length, 0.008f, 0.05f, 0.9f, 0.05f);
        // Swings between 1 - tremolo and 1, so tremolo only ever lowers the level: 0.3 gives 0.7
        // to 1.
        const float trem = 1.0f - tremolo * (0.5f + 0.5f * lfo.Sine(7.0));
        const float v =
            p1.Sine(hz) + p2.Sine(hz * 2) * 0.5f + p3.Sine(hz * 3) * 0.3f + p4.Sine(hz * 4) * 0.15f;
        // 1.95 is the sum of the four partials' weights, 1 + 0.5 + 0.3 + 0.15, which keeps v
        // within -1..1.
        out[i] = v / 1.95f * env * trem;
    }
    return out;
}

Mono Flute(Rng& rng, float hz, float length) {
    Mono out = Empty(length + 0.15f);
    Osc osc;
    Osc over;
    Osc lfo;
    LowPass breath;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float env = Adsr(t, length, 0.06f, 0.1f, 0.85f, 0.15f);
        const float f = hz * (1.0f + 0.006f * std::min(1.0f, t / 0.4f) * lfo.Sine(5.0));
        // Breath is noise low-passed an octave above the note, so it follows the pitch. It shares
        // the note's envelope.
        const float air = breath.Process(Noise(rng), hz * 2, 0.5f) * 0.25f;
        out[i] = (osc.Sine(f) + over.Sine(f * 2) * 0.12f + air) * env;
    }
    return out;
}

Mono Bell(float hz, float length, float brightness) {
    Mono out = Empty(length);
    Osc carrier;
    Osc mod;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float index = brightness * 3.0f * std::exp(-t * 4.0f);
        const float m = mod.Sine(hz * 3.5) * index;
        // The push stays in the phase and adds up from sample to sample, so it bends the carrier's
        // frequency. As index decays the bell settles into a plain sine. The wrap is repeated here
        // because the phase is changed outside Advance.
        carrier.phase += m / 40.0;
        carrier.phase -= std::floor(carrier.phase);
        out[i] = carrier.Sine(hz) * std::exp(-t * 3.0f) * (t < 0.002f ? t / 0.002f : 1.0f);
    }
    return out;
}

Mono Brass(float hz, float length) {
    Mono out = Empty(length + 0.1f);
    Osc a;
    Osc b;
    LowPass lp;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float env = Adsr(t, length, 0.04f, 0.15f, 0.8f, 0.08f);
        // The filter opens from hz to nearly 6 times hz over the first 80 ms, giving the swelling
        // start, then eases to 5.6 times at the sustain level of 0.8.
        const float cutoff = hz * (1.0f + 5.0f * std::min(1.0f, t / 0.08f) * (0.6f + 0.4f * env));
        // The second saw is 0.4% sharp, so the two drift in and out of step: at 250 Hz they beat
        // once a second.
        out[i] = lp.Process(a.Saw(hz) * 0.6f + b.Saw(hz * 1.004f) * 0.4f, cutoff, 0.25f) * env;
    }
    return out;
}

} // namespace instrument

} // namespace assets
