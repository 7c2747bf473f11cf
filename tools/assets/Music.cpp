// SPDX-License-Identifier: GPL-3.0-or-later
// The music: for each level a base loop, layers that play over it in step, and a second
// section that a transition switches to; plus the menu loop. Every loop is 8 bars long.
#include "assets/Generator.h"
#include "assets/Synth.h"
#include "measure/Measure.h"

#include <cmath>
#include <map>
#include <string>

namespace assets {

namespace {

// Every level's full stack of layers sits at this loudness, the menu loop too.
constexpr double kTargetLufs = -16.0;
// Highest true peak of a stack before encoding: Vorbis adds a few tenths of a dB to the peaks,
// and the decoded stack must stay at or under -1 dBTP.
constexpr double kPeakLimitDb = -1.8;

struct Chord {
    int root;               // MIDI note of the bass root
    std::vector<int> upper; // intervals above the root for pads and melodies
};

struct Song {
    double bpm;
    size_t frames;
    explicit Song(double tempo) : bpm(tempo), frames(LoopFrames(tempo)) {}
    size_t At(double beat) const {
        return static_cast<size_t>(std::llround(beat * 60.0 / bpm * kSampleRate)) % frames;
    }
    float Seconds(double beats) const { return static_cast<float>(beats * 60.0 / bpm); }
};

// --- arranging helpers ----------------------------------------------------------------------

void Pads(Loop& loop, const Song& s, const std::vector<Chord>& chords, int octave, float cutoff, float gain) {
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        std::vector<float> hz;
        for (int iv : chords[bar].upper) {
            hz.push_back(NoteHz(static_cast<float>(chords[bar].root + 12 * octave + iv)));
        }
        loop.Add(instrument::Pad(hz, s.Seconds(3.9), cutoff), s.At(bar * 4.0), gain, 0.0f);
    }
}

struct DrumVoice {
    enum Kind { Kick, Snare, Clap, HatClosed, HatOpen, Shaker, Rim, TomLow, TomHigh } kind;
    std::string pattern; // 16 sixteenths per bar: 'x' hit, 'o' soft hit, '.' rest
    std::string fill;    // the pattern of bar 8, empty for the same
    float gain;
    float pan;
};

// Plays every voice over the 8 bars; `swing` delays the off-beat sixteenths.
void Drums(Loop& loop, const Song& s, const std::vector<DrumVoice>& voices, float swing, uint64_t seed) {
    Rng rng(seed);
    for (const DrumVoice& v : voices) {
        for (int bar = 0; bar < 8; ++bar) {
            const std::string& p = bar == 7 && !v.fill.empty() ? v.fill : v.pattern;
            for (size_t step = 0; step < p.size(); ++step) {
                if (p[step] == '.') {
                    continue;
                }
                const float vel = p[step] == 'o' ? 0.5f : 1.0f;
                const double beat = bar * 4.0 + step * 0.25 + (step % 2 ? swing * 0.25 : 0.0);
                Mono hit;
                switch (v.kind) {
                case DrumVoice::Kick:
                    hit = instrument::Kick();
                    break;
                case DrumVoice::Snare:
                    hit = instrument::Snare(rng);
                    break;
                case DrumVoice::Clap:
                    hit = instrument::Clap(rng);
                    break;
                case DrumVoice::HatClosed:
                    hit = instrument::HiHat(rng, false);
                    break;
                case DrumVoice::HatOpen:
                    hit = instrument::HiHat(rng, true);
                    break;
                case DrumVoice::Shaker:
                    hit = instrument::Shaker(rng);
                    break;
                case DrumVoice::Rim:
                    hit = instrument::Rim();
                    break;
                // Tuned clear of the temple's drone and the roots of its bass line.
                case DrumVoice::TomLow:
                    hit = instrument::Tom(110.0f, 0.4f);
                    break;
                case DrumVoice::TomHigh:
                    hit = instrument::Tom(230.0f, 0.2f);
                    break;
                }
                // Humanise the velocity a little, from the fixed seed.
                loop.Add(hit, s.At(beat), v.gain * vel * (0.9f + 0.1f * rng.Unit()), v.pan);
            }
        }
    }
}

enum class BassKind { Synth, Sub, Tuba };

// `pattern`: 16 steps per bar: 'r' root, 'o' octave up, 'f' fifth, 't' third, '-' hold, '.' rest.
void BassLine(Loop& loop, const Song& s, const std::vector<Chord>& chords, const std::string& pattern,
              BassKind kind, float gain) {
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord& c = chords[bar];
        for (size_t step = 0; step < pattern.size(); ++step) {
            const char k = pattern[step];
            if (k == '.' || k == '-') {
                continue;
            }
            size_t len = 1;
            while (step + len < pattern.size() && pattern[step + len] == '-') {
                ++len;
            }
            int note = c.root;
            if (k == 'o') {
                note += 12;
            } else if (k == 'f') {
                note += 7;
            } else if (k == 't') {
                note += c.upper.size() > 1 ? c.upper[1] : 4;
            }
            const float hz = NoteHz(static_cast<float>(note));
            const float len_s = s.Seconds(len * 0.25 * 0.9);
            Mono n = kind == BassKind::Synth ? instrument::Bass(hz, len_s, 0.6f)
                     : kind == BassKind::Sub ? instrument::SubBass(hz, len_s)
                                             : instrument::Brass(hz, len_s);
            loop.Add(n, s.At(bar * 4.0 + step * 0.25), gain, 0.0f);
        }
    }
}

struct NoteEvent {
    double beat;
    double length;
    int midi;
};

// A melody over the chords: chord tones on the beat, scale steps between, a motif in bars
// 1-2 that returns in bars 5-6, and an ending on the key note.
std::vector<NoteEvent> Compose(uint64_t seed, const std::vector<Chord>& chords, int key,
                               const std::vector<int>& scale, int low, int high,
                               const std::vector<std::vector<std::pair<double, double>>>& rhythms) {
    Rng rng(seed);
    auto inScale = [&](int midi) {
        const int pc = ((midi - key) % 12 + 12) % 12;
        for (int s : scale) {
            if (s == pc) {
                return true;
            }
        }
        return false;
    };
    auto isChordTone = [&](int midi, const Chord& c) {
        const int pc = ((midi - c.root) % 12 + 12) % 12;
        for (int iv : c.upper) {
            if (iv % 12 == pc) {
                return true;
            }
        }
        return false;
    };
    std::vector<NoteEvent> out;
    int previous = (low + high) / 2;
    auto bar = [&](int b, const std::vector<std::pair<double, double>>& rhythm) {
        for (const auto& [start, length] : rhythm) {
            const Chord& c = chords[b];
            int pick = previous;
            const bool strong = std::fmod(start, 1.0) == 0.0;
            if (strong) {
                // The nearest chord tone above or below, chosen by the seed.
                int up = previous;
                while (!isChordTone(up, c) && up < high) {
                    ++up;
                }
                int down = previous;
                while (!isChordTone(down, c) && down > low) {
                    --down;
                }
                pick = rng.Unit() < 0.5f ? up : down;
                if (!isChordTone(pick, c)) {
                    pick = isChordTone(up, c) ? up : down;
                }
            } else {
                const int dir = previous > high - 3  ? -1
                                : previous < low + 3 ? 1
                                                     : (rng.Unit() < 0.5f ? -1 : 1);
                const int steps = rng.Unit() < 0.7f ? 1 : 2;
                pick = previous;
                for (int k = 0; k < steps; ++k) {
                    do {
                        pick += dir;
                    } while (!inScale(pick));
                }
            }
            pick = std::clamp(pick, low, high);
            out.push_back({b * 4.0 + start, length, pick});
            previous = pick;
        }
    };
    const size_t r = rhythms.size();
    bar(0, rhythms[0]);
    bar(1, rhythms[1 % r]);
    const size_t motifEnd = out.size();
    bar(2, rhythms[2 % r]);
    bar(3, rhythms[3 % r]);
    for (size_t i = 0; i < motifEnd; ++i) {
        NoteEvent n = out[i];
        n.beat += 16.0;
        out.push_back(n);
    }
    previous = out.back().midi;
    bar(6, rhythms[2 % r]);
    // Last bar: land on the key note nearest the last pitch and hold it.
    int home = key;
    while (home + 12 <= previous + 6) {
        home += 12;
    }
    while (home > high) {
        home -= 12;
    }
    out.push_back({28.0, 1.5, previous});
    out.push_back({30.0, 2.0, home});
    return out;
}

enum class Voice { Lead, Pluck, Organ, Flute, Bell, Brass };

void Play(Loop& loop, const Song& s, const std::vector<NoteEvent>& notes, Voice voice, float gain, float pan,
          uint64_t seed) {
    Rng rng(seed);
    for (const NoteEvent& n : notes) {
        const float hz = NoteHz(static_cast<float>(n.midi));
        const float len = s.Seconds(n.length * 0.92);
        Mono m;
        switch (voice) {
        case Voice::Lead:
            m = instrument::Lead(hz, len, 0.3f, 0.008f);
            break;
        case Voice::Pluck:
            m = instrument::Pluck(rng, hz, len + 0.4f, 0.996f);
            break;
        case Voice::Organ:
            m = instrument::Organ(hz, len, 0.25f);
            break;
        case Voice::Flute:
            m = instrument::Flute(rng, hz, len);
            break;
        case Voice::Bell:
            m = instrument::Bell(hz, 1.2f, 1.0f);
            break;
        case Voice::Brass:
            m = instrument::Brass(hz, len);
            break;
        }
        loop.Add(m, s.At(n.beat), gain, pan);
    }
}

// Broken chords in sixteenths or eighths; notes between the beats sound at `offBeat` of the
// gain, so the arpeggio leans on the beat.
void Arpeggio(Loop& loop, const Song& s, const std::vector<Chord>& chords, int octave, double step,
              Voice voice, float gain, float pan, uint64_t seed, float offBeat = 0.45f) {
    std::vector<NoteEvent> onBeat;
    std::vector<NoteEvent> between;
    const int order[8] = {0, 1, 2, 3, 2, 1, 0, 2};
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord& c = chords[bar];
        int i = 0;
        for (double b = 0; b < 4.0 - 1e-9; b += step, ++i) {
            const int idx = order[i % 8] % static_cast<int>(c.upper.size());
            const NoteEvent n{bar * 4.0 + b, step, c.root + 12 * octave + c.upper[idx]};
            (std::fmod(b, 1.0) == 0.0 ? onBeat : between).push_back(n);
        }
    }
    Play(loop, s, onBeat, voice, gain, pan, seed);
    Play(loop, s, between, voice, gain * offBeat, pan, seed + 1);
}

Chord Ch(int root, std::vector<int> upper) {
    return {root, std::move(upper)};
}

const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kPhrygianDominant = {0, 1, 4, 5, 7, 8, 10};

measure::Signal ToSignal(const Loop& l) {
    measure::Signal s;
    s.channels = 2;
    s.rate = kSampleRate;
    s.samples.resize(l.Frames() * 2);
    for (size_t i = 0; i < l.Frames(); ++i) {
        s.samples[2 * i] = l.left[i];
        s.samples[2 * i + 1] = l.right[i];
    }
    return s;
}

float FromDb(double db) {
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

Loop Sum(const std::vector<const Loop*>& parts, const std::vector<float>& gains) {
    Loop sum(parts.front()->Frames());
    for (size_t i = 0; i < parts.size(); ++i) {
        sum.Mix(*parts[i], gains[i]);
    }
    return sum;
}

struct Level {
    double lufs;
    double truePeakDb;
};
Level Measure(const Loop& l) {
    const measure::Signal s = ToSignal(l);
    return {measure::IntegratedLoudness(s, true), measure::TruePeakDb(s, true)};
}

// The gain in dB that brings `part` (on top of `fixed`, when there is one) to the target loudness
// without a true peak over the limit. Alone, loudness and peak follow the gain exactly; on top
// of other layers they only grow with it, and regula falsi finds the gain in a few tries.
double GainFor(const Loop* fixed, const Loop& part) {
    if (!fixed) {
        const Level level = Measure(part);
        return std::min(kTargetLufs - level.lufs, kPeakLimitDb - level.truePeakDb);
    }
    auto excess = [&](double db) {
        const Level level = Measure(Sum({fixed, &part}, {1.0f, FromDb(db)}));
        return std::max(level.lufs - kTargetLufs, level.truePeakDb - kPeakLimitDb);
    };
    double low = -40.0;
    double high = 20.0;
    double fLow = excess(low);
    double fHigh = excess(high);
    if (fLow >= 0 || fHigh <= 0) {
        return fLow >= 0 ? low : high;
    }
    int side = 0;
    for (int step = 0; step < 12 && high - low > 0.01; ++step) {
        const double mid = (low * fHigh - high * fLow) / (fHigh - fLow);
        const double fMid = excess(mid);
        if (fMid > 0) {
            high = mid;
            fHigh = fMid;
            // Illinois: halve the stale end's weight, so one end cannot stick.
            fLow *= side == -1 ? 0.5 : 1.0;
            side = -1;
        } else {
            low = mid;
            fLow = fMid;
            fHigh *= side == 1 ? 0.5 : 1.0;
            side = 1;
        }
    }
    return low;
}

AudioClip ToClip(const Loop& l) {
    AudioClip c;
    c.channels = 2;
    c.samples.resize(l.Frames() * 2);
    for (size_t i = 0; i < l.Frames(); ++i) {
        c.samples[2 * i] = l.left[i];
        c.samples[2 * i + 1] = l.right[i];
    }
    return c;
}

// The layers of a level, levelled for the way they play: base, drums, bass and lead share one
// gain that brings all four together to the target; the second section, which replaces the base
// after the transition, gets the gain that brings it and the other three to the target too.
std::vector<AudioClip> LevelSong(Loop base, Loop drums, Loop bass, Loop lead, Loop section) {
    for (Loop* l : {&base, &drums, &bass, &lead, &section}) {
        l->BlockDc();
    }
    const Loop all = Sum({&base, &drums, &bass, &lead}, {1, 1, 1, 1});
    const float shared = FromDb(GainFor(nullptr, all));
    for (Loop* l : {&base, &drums, &bass, &lead}) {
        l->Scale(shared);
    }
    const Loop others = Sum({&drums, &bass, &lead}, {1, 1, 1});
    section.Scale(FromDb(GainFor(&others, section)));
    std::vector<AudioClip> clips;
    for (const Loop* l : {&base, &drums, &bass, &lead, &section}) {
        clips.push_back(ToClip(*l));
    }
    return clips;
}

// --- night city, 96 bpm, A minor: a slow neon groove ----------------------------------------

std::vector<AudioClip> CitySong() {
    const Song s(96);
    const std::vector<Chord> chords = {Ch(45, {0, 3, 7, 10}), Ch(41, {0, 4, 7, 11}), Ch(48, {0, 4, 7, 11}),
                                       Ch(43, {0, 4, 7, 9}),  Ch(45, {0, 3, 7, 10}), Ch(41, {0, 4, 7, 11}),
                                       Ch(38, {0, 3, 7, 10}), Ch(40, {0, 4, 7, 10})};
    Loop base(s.frames);
    Pads(base, s, chords, 1, 1400, 0.8f);
    Drums(base, s,
          {{DrumVoice::Kick, "x.......x.......", "", 0.6f, 0},
           {DrumVoice::Rim, "....x.......x...", "", 0.25f, 0.3f}},
          0.12f, 101);
    // Kick on 1 and 3, snare on 2 and 4; the hats whisper into each beat. Nothing starts on the
    // off-beat eighths, where a plain onset count would hear a second beat.
    Loop drums(s.frames);
    Drums(drums, s,
          {{DrumVoice::Kick, "x.......x.......", "x.......x...x.o.", 0.8f, 0},
           {DrumVoice::Snare, "....x.......x...", "....x.......x.oo", 0.55f, 0.05f},
           {DrumVoice::HatClosed, "x..ox..ox..ox..o", "", 0.14f, -0.35f},
           {DrumVoice::HatOpen, "..............o.", "", 0.1f, 0.35f}},
          0.12f, 102);
    Loop bass(s.frames);
    BassLine(bass, s, chords, "r--.r--.r--.f---", BassKind::Synth, 0.55f);
    Loop lead(s.frames);
    const auto melody = Compose(103, chords, 45, kMinor, 64, 81,
                                {{{0, 1}, {1, 1}, {2, 1}, {3, 1}},
                                 {{0, 1}, {1, 1}, {2, 2}},
                                 {{0, 2}, {2, 1}, {3, 1}},
                                 {{1, 1}, {2, 1}, {3, 1}}});
    Play(lead, s, melody, Voice::Lead, 0.28f, 0.1f, 104);
    Arpeggio(lead, s, chords, 2, 1.0, Voice::Pluck, 0.18f, -0.4f, 105);
    lead.Echo(s.At(1.0), 0.3f, 0.3f, true);

    // Section 2, in place of the base: the same chords, brighter, with an arpeggio on the beats and
    // a four-to-the-floor kick under the clap.
    Loop section(s.frames);
    Pads(section, s, chords, 1, 2600, 0.6f);
    Loop sparkle(s.frames);
    Arpeggio(sparkle, s, chords, 2, 1.0, Voice::Pluck, 0.16f, 0.4f, 109, 0.5f);
    sparkle.Echo(s.At(1.0), 0.25f, 0.25f, true);
    section.Mix(sparkle);
    Drums(section, s,
          {{DrumVoice::Kick, "x...x...x...x...", "", 0.55f, 0},
           {DrumVoice::Clap, "....x.......x...", "", 0.35f, 0}},
          0.08f, 106);
    return LevelSong(base, drums, bass, lead, section);
}

// --- carnival, 134 bpm, C major: an oom-pah polka with a steam organ ------------------------

void OrganStabs(Loop& loop, const Song& s, const std::vector<Chord>& chords, int octave, float length,
                float gain) {
    // "Pah": organ chord stabs on the off-beats.
    for (int bar = 0; bar < 8; ++bar) {
        for (double b : {0.5, 1.5, 2.5, 3.5}) {
            for (int iv : chords[bar].upper) {
                loop.Add(instrument::Organ(NoteHz(static_cast<float>(chords[bar].root + 12 * octave + iv)),
                                           s.Seconds(length), 0.1f),
                         s.At(bar * 4 + b), gain, iv % 2 ? 0.3f : -0.3f);
            }
        }
    }
}

std::vector<AudioClip> CarnivalSong() {
    const Song s(134);
    const std::vector<Chord> chords = {Ch(36, {0, 4, 7}),     Ch(43, {0, 4, 7, 10}), Ch(43, {0, 4, 7, 10}),
                                       Ch(36, {0, 4, 7}),     Ch(36, {0, 4, 7}),     Ch(41, {0, 4, 7}),
                                       Ch(43, {0, 4, 7, 10}), Ch(36, {0, 4, 7})};
    Loop base(s.frames);
    OrganStabs(base, s, chords, 2, 0.35f, 0.12f);
    Drums(base, s, {{DrumVoice::Kick, "x...x...x...x...", "", 0.55f, 0}}, 0.0f, 201);
    Loop drums(s.frames);
    Drums(drums, s,
          {{DrumVoice::Snare, "....x.......x...", "....x...x...x.oo", 0.45f, 0.1f},
           {DrumVoice::HatClosed, "x.o.x.o.x.o.x.o.", "", 0.12f, -0.4f},
           {DrumVoice::Clap, "............x...", "", 0.3f, 0.0f},
           {DrumVoice::HatOpen, "x...............", "", 0.2f, 0.4f}},
          0.0f, 202);
    Loop bass(s.frames);
    // "Oom": a tuba on the beats, root and fifth.
    BassLine(bass, s, chords, "r-..f-..r-..f-..", BassKind::Tuba, 0.5f);
    Loop lead(s.frames);
    const auto tune = Compose(203, chords, 48, kMajor, 67, 88,
                              {{{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1.5, 0.5}, {2, 1}, {3, 1}},
                               {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
                               {{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1.5, 0.5}, {2, 0.5}, {2.5, 0.5}, {3, 1}}});
    Play(lead, s, tune, Voice::Organ, 0.45f, 0.0f, 204);
    lead.Echo(s.At(1.0), 0.2f, 0.2f, true);

    // Section 2: the stabs an octave higher and shorter, a glockenspiel on the beats and the
    // kick doubled on every beat.
    Loop section(s.frames);
    OrganStabs(section, s, chords, 3, 0.25f, 0.08f);
    Loop glock(s.frames);
    const auto bells = Compose(208, chords, 48, kMajor, 79, 96,
                               {{{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {{0, 1}, {1, 1}, {2, 2}}});
    Play(glock, s, bells, Voice::Bell, 0.12f, 0.4f, 209);
    glock.Echo(s.At(1.0), 0.25f, 0.25f, true);
    section.Mix(glock);
    Drums(section, s, {{DrumVoice::Kick, "x...x...x...x...", "", 0.55f, 0}}, 0.0f, 205);
    return LevelSong(base, drums, bass, lead, section);
}

// --- gold temple, 118 bpm, E Phrygian dominant: drums, drone and a flute ---------------------

std::vector<AudioClip> GoldSong() {
    const Song s(118);
    const std::vector<Chord> chords = {Ch(40, {0, 4, 7}), Ch(41, {0, 4, 7}), Ch(40, {0, 4, 7}),
                                       Ch(38, {0, 3, 7}), Ch(40, {0, 4, 7}), Ch(41, {0, 4, 7}),
                                       Ch(43, {0, 4, 7}), Ch(40, {0, 4, 7})};
    Loop base(s.frames);
    // A drone on E and B an octave over the bass, which moves to F and D under it, plus an
    // oud-like plucked ostinato on the beats.
    for (int bar = 0; bar < 8; bar += 2) {
        base.Add(instrument::Pad({NoteHz(52), NoteHz(59)}, s.Seconds(7.8), 900), s.At(bar * 4.0), 0.45f, 0);
    }
    {
        Rng rng(301);
        const int figure[8] = {0, 1, 0, 4, 0, 1, 7, 4};
        for (int bar = 0; bar < 8; ++bar) {
            for (int i = 0; i < 8; ++i) {
                if (i % 2) {
                    continue;
                }
                const int note = chords[bar].root + 12 + figure[i];
                base.Add(instrument::Pluck(rng, NoteHz(static_cast<float>(note)), 0.5f, 0.994f),
                         s.At(bar * 4 + i * 0.5), i % 2 ? 0.16f : 0.3f, -0.25f);
            }
        }
    }
    Drums(base, s, {{DrumVoice::TomLow, "x.......x.......", "", 0.6f, 0}}, 0.0f, 302);
    Loop drums(s.frames);
    // A goblet-drum rhythm on a steady kick: low "doum" on 1 and 3, high "tek" on 2 and 4, soft
    // teks leading into the beats, and shakers under everything; the off-beat eighths stay
    // empty so the beat is the strongest onset in every band.
    Drums(drums, s,
          {{DrumVoice::Kick, "x...x...x...x...", "", 0.55f, 0},
           {DrumVoice::TomLow, "x.......x.......", "x.......x...x..o", 0.4f, 0},
           {DrumVoice::TomHigh, "...ox..o...ox..o", "", 0.35f, 0.25f},
           {DrumVoice::Rim, "....x.......x...", "", 0.2f, -0.2f},
           {DrumVoice::Shaker, "xo.oxo.oxo.oxo.o", "", 0.2f, -0.45f}},
          0.05f, 303);
    Loop bass(s.frames);
    BassLine(bass, s, chords, "r-----..r---f---", BassKind::Sub, 0.55f);
    Loop lead(s.frames);
    const auto tune = Compose(304, chords, 40, kPhrygianDominant, 64, 83,
                              {{{0, 1}, {1, 1}, {2, 1}, {3, 1}},
                               {{0, 2}, {2, 1}, {3, 1}},
                               {{0, 1}, {1, 1}, {2, 2}}});
    Play(lead, s, tune, Voice::Flute, 0.3f, 0.15f, 305);
    lead.Echo(s.At(1.0), 0.3f, 0.3f, true);

    // Section 2: pads on the same chords instead of the drone, bells on the beats, a kick and a
    // clap to lift it.
    Loop section(s.frames);
    Pads(section, s, chords, 1, 1600, 0.4f);
    Loop bells(s.frames);
    Arpeggio(bells, s, chords, 3, 1.0, Voice::Bell, 0.1f, 0.45f, 309);
    bells.Echo(s.At(1.0), 0.3f, 0.3f, true);
    section.Mix(bells);
    Drums(section, s,
          {{DrumVoice::Kick, "x...x...x...x...", "", 0.45f, 0},
           {DrumVoice::Clap, "....x.......x...", "", 0.3f, 0}},
          0.05f, 306);
    return LevelSong(base, drums, bass, lead, section);
}

// --- menu, 100 bpm, F major: calm pads and a harp ---------------------------------------------

std::vector<AudioClip> MenuSong() {
    const Song s(100);
    const std::vector<Chord> chords = {Ch(41, {0, 4, 7, 11}), Ch(40, {0, 3, 7, 10}), Ch(38, {0, 3, 7, 10}),
                                       Ch(36, {0, 4, 7, 11}), Ch(41, {0, 4, 7, 11}), Ch(40, {0, 3, 7, 10}),
                                       Ch(38, {0, 3, 7, 10}), Ch(43, {0, 4, 7, 10})};
    Loop loop(s.frames);
    Pads(loop, s, chords, 1, 1200, 0.5f);
    Arpeggio(loop, s, chords, 2, 1.0, Voice::Pluck, 0.22f, 0.3f, 401);
    Drums(loop, s,
          {{DrumVoice::Kick, "x.......x.......", "", 0.45f, 0},
           {DrumVoice::Rim, "....x.......x...", "", 0.2f, 0.2f},
           {DrumVoice::Shaker, "...o...o...o...o", "", 0.25f, -0.4f}},
          0.1f, 402);
    BassLine(loop, s, chords, "r-------r---f---", BassKind::Sub, 0.4f);
    const auto tune =
        Compose(403, chords, 41, kMajor, 65, 81, {{{0, 2}, {2, 1}, {3, 1}}, {{0, 1}, {1, 1}, {2, 2}}});
    Loop bells(s.frames);
    Play(bells, s, tune, Voice::Bell, 0.22f, -0.1f, 404);
    bells.Echo(s.At(1.0), 0.4f, 0.4f, true);
    loop.Mix(bells);
    loop.BlockDc();
    loop.Scale(FromDb(GainFor(nullptr, loop)));
    return {ToClip(loop)};
}

// --- calibration, 50 bpm: a click on every beat and nothing else ------------------------------

// The audio-offset calibration times the player's presses against these clicks: each one starts
// exactly on its beat, the rim's edge marking the start and a kick under it for small speakers.
std::vector<AudioClip> CalibrationClicks() {
    const Song s(50);
    Loop loop(s.frames);
    Drums(loop, s,
          {{DrumVoice::Rim, "x...x...x...x...", "", 0.6f, 0},
           {DrumVoice::Kick, "x...x...x...x...", "", 0.35f, 0}},
          0.0f, 701);
    loop.BlockDc();
    loop.Scale(FromDb(GainFor(nullptr, loop)));
    return {ToClip(loop)};
}

} // namespace

std::vector<SoundGroup> MusicAssets() {
    return {
        {{"01.Base_Loop_96bpm.ogg", "02.Drums_Loop_96bpm.ogg", "03.Bass_Loop_96bpm.ogg",
          "04.Lead_Loop_96bpm.ogg", "05.Section2_Loop_96bpm.ogg"},
         true,
         CitySong},
        {{"Carnival_Base_Loop_134bpm.ogg", "Carnival_Drums_Loop_134bpm.ogg", "Carnival_Bass_Loop_134bpm.ogg",
          "Carnival_Lead_Loop_134bpm.ogg", "Carnival_Section2_Loop_134bpm.ogg"},
         true,
         CarnivalSong},
        {{"Gold_Base_Loop_118bpm.ogg", "Gold_Drums_Loop_118bpm.ogg", "Gold_Bass_Loop_118bpm.ogg",
          "Gold_Lead_Loop_118bpm.ogg", "Gold_Section2_Loop_118bpm.ogg"},
         true,
         GoldSong},
        {{"Menu_Loop_100bpm.ogg"}, true, MenuSong},
        {{"Calibration_Click_50bpm.ogg"}, true, CalibrationClicks},
    };
}

} // namespace assets
