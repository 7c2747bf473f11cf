// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assets/Canvas.h" // Rng

#include <cstddef>
#include <vector>

namespace assets {

constexpr int kSampleRate = 44100;

// Frequency of a MIDI note number (69 = A 440 Hz).
float NoteHz(float midi);

// Sample count of a loop of `bars` 4/4 bars at `bpm`: rounded once, from the exact length, so
// the loop is exactly that long and layers of one tempo line up sample for sample.
size_t LoopFrames(double bpm, int bars = 8);

using Mono = std::vector<float>;

// A stereo loop. Anything written past its end wraps round to its start, so notes and echoes
// that ring over the bar line sound at the top of the next pass and the loop has no seam.
class Loop {
public:
    explicit Loop(size_t frameCount) : left(frameCount, 0.0f), right(frameCount, 0.0f) {}
    size_t Frames() const { return left.size(); }
    // Adds a mono sound at `start` (in frames), panned -1 (left) .. 1 (right).
    void Add(const Mono& sound, size_t start, float gain, float pan = 0.0f);
    void Mix(const Loop& other, float gain = 1.0f);
    // A feedback echo of `delayFrames`, run over the loop until its tail has wrapped in.
    void Echo(size_t delayFrames, float feedback, float wet, bool pingPong);
    float Peak() const;
    void Scale(float gain);
    // Removes any DC offset, as a loop: layers switch between silent and full volume in one
    // step, and an offset would thump each time.
    void BlockDc();

    std::vector<float> left;
    std::vector<float> right;
};

// A two-pole state-variable low-pass filter, enough for warm basses and pads.
class LowPass {
public:
    float Process(float in, float cutoffHz, float resonance);

private:
    float low = 0;
    float band = 0;
};

// Envelope: attack, decay to sustain, release after `hold` seconds; returns the gain at time t.
float Adsr(float t, float hold, float attack, float decay, float sustain, float release);

// Instruments. Each returns one note as mono samples; durations are in seconds.
namespace instrument {
Mono Kick(float punch = 1.0f);
Mono Snare(Rng& rng, float tone = 180.0f);
Mono HiHat(Rng& rng, bool open);
Mono Clap(Rng& rng);
Mono Shaker(Rng& rng);
Mono Tom(float hz, float length = 0.35f);
Mono Rim();
// Saw-and-square bass through a filter that closes as the note decays.
Mono Bass(float hz, float length, float brightness);
// A deep, round sine bass for the temple.
Mono SubBass(float hz, float length);
// Detuned saws, slow attack: chord pads.
Mono Pad(const std::vector<float>& hz, float length, float cutoff);
// Karplus-Strong plucked string (harp, oud, guitar).
Mono Pluck(Rng& rng, float hz, float length, float damping);
// Pulse-wave lead with vibrato.
Mono Lead(float hz, float length, float pulseWidth, float vibrato);
// A steam-organ (calliope) voice: sine partials with a fast tremolo.
Mono Organ(float hz, float length, float tremolo);
// Breathy flute: sine with noise and a slow vibrato.
Mono Flute(Rng& rng, float hz, float length);
// Two-operator FM bell.
Mono Bell(float hz, float length, float brightness);
// Brass-like saw with a swelling filter.
Mono Brass(float hz, float length);
} // namespace instrument

} // namespace assets
