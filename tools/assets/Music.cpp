// The music: for each level a base loop, layers that play over it in step, and a second
// section that a transition switches to; plus the menu loop. Every loop is 8 bars long.
#include "assets/Generator.h"
#include "assets/Synth.h"

#include <cmath>
#include <map>
#include <string>

namespace assets {

namespace {

// Loudest sample of a song's layers summed, so all layers playing together never clip.
constexpr float kTargetPeak = 0.89f;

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
                case DrumVoice::TomLow:
                    hit = instrument::Tom(90.0f, 0.4f);
                    break;
                case DrumVoice::TomHigh:
                    hit = instrument::Tom(190.0f, 0.2f);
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

// Broken chords in sixteenths or eighths.
void Arpeggio(Loop& loop, const Song& s, const std::vector<Chord>& chords, int octave, double step,
              Voice voice, float gain, float pan, uint64_t seed) {
    std::vector<NoteEvent> notes;
    const int order[8] = {0, 1, 2, 3, 2, 1, 0, 2};
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord& c = chords[bar];
        int i = 0;
        for (double b = 0; b < 4.0 - 1e-9; b += step, ++i) {
            const int idx = order[i % 8] % static_cast<int>(c.upper.size());
            notes.push_back({bar * 4.0 + b, step, c.root + 12 * octave + c.upper[idx]});
        }
    }
    Play(loop, s, notes, voice, gain, pan, seed);
}

Chord Ch(int root, std::vector<int> upper) {
    return {root, std::move(upper)};
}

const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kPhrygianDominant = {0, 1, 4, 5, 7, 8, 10};

std::vector<AudioClip> ToClips(std::vector<Loop> loops, bool shareLevel) {
    // Layers of one level share one gain; loops that play alone are levelled on their own.
    if (shareLevel) {
        Loop sum(loops.front().Frames());
        for (const Loop& l : loops) {
            sum.Mix(l);
        }
        const float gain = kTargetPeak / std::max(sum.Peak(), 1e-6f);
        for (Loop& l : loops) {
            l.Scale(gain);
        }
    } else {
        for (Loop& l : loops) {
            l.Scale(kTargetPeak / std::max(l.Peak(), 1e-6f));
        }
    }
    std::vector<AudioClip> clips;
    for (const Loop& l : loops) {
        AudioClip c;
        c.channels = 2;
        c.samples.resize(l.Frames() * 2);
        for (size_t i = 0; i < l.Frames(); ++i) {
            c.samples[2 * i] = l.left[i];
            c.samples[2 * i + 1] = l.right[i];
        }
        clips.push_back(std::move(c));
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
    Loop drums(s.frames);
    Drums(drums, s,
          {{DrumVoice::Kick, "x......x..x.....", "x......x..x.x.x.", 0.8f, 0},
           {DrumVoice::Snare, "....x.......x...", "....x.......x.xx", 0.55f, 0.05f},
           {DrumVoice::HatClosed, "x.x.x.x.x.x.x.xo", "", 0.3f, -0.35f},
           {DrumVoice::HatOpen, "..............x.", "", 0.2f, 0.35f}},
          0.12f, 102);
    Loop bass(s.frames);
    BassLine(bass, s, chords, "r--.r.o.r--.f.o.", BassKind::Synth, 0.55f);
    Loop lead(s.frames);
    const auto melody = Compose(103, chords, 45, kMinor, 64, 81,
                                {{{0, 1.5}, {1.5, 0.5}, {2, 1}, {3, 1}},
                                 {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2.5, 1.5}},
                                 {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 2}},
                                 {{0.5, 0.5}, {1, 1}, {2, 0.5}, {2.5, 0.5}, {3, 1}}});
    Play(lead, s, melody, Voice::Lead, 0.28f, 0.1f, 104);
    Arpeggio(lead, s, chords, 2, 0.5, Voice::Pluck, 0.18f, -0.4f, 105);
    lead.Echo(s.At(0.75), 0.35f, 0.35f, true);

    // Section 2: the chorus, everything at once over a brighter progression.
    const std::vector<Chord> chorus = {Ch(41, {0, 4, 7, 11}), Ch(43, {0, 4, 7, 10}), Ch(48, {0, 4, 7, 11}),
                                       Ch(45, {0, 3, 7, 10}), Ch(41, {0, 4, 7, 11}), Ch(43, {0, 4, 7, 10}),
                                       Ch(40, {0, 4, 7, 10}), Ch(45, {0, 3, 7, 10})};
    Loop section(s.frames);
    Pads(section, s, chorus, 1, 2200, 0.45f);
    Drums(section, s,
          {{DrumVoice::Kick, "x...x...x...x...", "x...x...x.x.x.x.", 0.8f, 0},
           {DrumVoice::Clap, "....x.......x...", "....x.......xxxx", 0.5f, 0},
           {DrumVoice::HatClosed, "xxxxxxxxxxxxxxxx", "", 0.2f, -0.3f},
           {DrumVoice::HatOpen, "..x...x...x...x.", "", 0.22f, 0.3f}},
          0.08f, 106);
    BassLine(section, s, chorus, "r.o.r.o.r.o.f.o.", BassKind::Synth, 0.5f);
    Loop sectionLead(s.frames);
    const auto hook = Compose(107, chorus, 45, kMinor, 69, 86,
                              {{{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1.5, 1}, {3, 1}},
                               {{0, 1}, {1, 1}, {2, 0.5}, {2.5, 1.5}},
                               {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2, 1}, {3, 0.5}, {3.5, 0.5}}});
    Play(sectionLead, s, hook, Voice::Lead, 0.3f, 0.0f, 108);
    Arpeggio(sectionLead, s, chorus, 2, 0.25, Voice::Pluck, 0.14f, 0.4f, 109);
    sectionLead.Echo(s.At(0.75), 0.3f, 0.3f, true);
    section.Mix(sectionLead);

    auto layers = ToClips({base, drums, bass, lead}, true);
    layers.push_back(ToClips({section}, false).front());
    return layers;
}

// --- carnival, 134 bpm, C major: an oom-pah polka with a steam organ ------------------------

std::vector<AudioClip> CarnivalSong() {
    const Song s(134);
    const std::vector<Chord> chords = {Ch(36, {0, 4, 7}),     Ch(43, {0, 4, 7, 10}), Ch(43, {0, 4, 7, 10}),
                                       Ch(36, {0, 4, 7}),     Ch(36, {0, 4, 7}),     Ch(41, {0, 4, 7}),
                                       Ch(43, {0, 4, 7, 10}), Ch(36, {0, 4, 7})};
    Loop base(s.frames);
    // "Pah": organ chord stabs on the off-beats.
    for (int bar = 0; bar < 8; ++bar) {
        for (double b : {0.5, 1.5, 2.5, 3.5}) {
            for (int iv : chords[bar].upper) {
                base.Add(instrument::Organ(NoteHz(static_cast<float>(chords[bar].root + 24 + iv)),
                                           s.Seconds(0.35), 0.1f),
                         s.At(bar * 4 + b), 0.16f, iv % 2 ? 0.3f : -0.3f);
            }
        }
    }
    Drums(base, s, {{DrumVoice::Kick, "x...x...x...x...", "", 0.55f, 0}}, 0.0f, 201);
    Loop drums(s.frames);
    Drums(drums, s,
          {{DrumVoice::Snare, "....x.......x...", "....x.x.x.xxxxxx", 0.45f, 0.1f},
           {DrumVoice::HatClosed, "x.xxx.xxx.xxx.xx", "", 0.22f, -0.4f},
           {DrumVoice::Clap, "............x...", "", 0.3f, 0.0f},
           {DrumVoice::HatOpen, "x...............", "", 0.3f, 0.4f}},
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
    lead.Echo(s.At(0.5), 0.2f, 0.2f, true);

    const std::vector<Chord> chorus = {Ch(41, {0, 4, 7}),     Ch(36, {0, 4, 7}), Ch(43, {0, 4, 7, 10}),
                                       Ch(36, {0, 4, 7}),     Ch(41, {0, 4, 7}), Ch(36, {0, 4, 7}),
                                       Ch(43, {0, 4, 7, 10}), Ch(36, {0, 4, 7})};
    Loop section(s.frames);
    for (int bar = 0; bar < 8; ++bar) {
        for (double b : {0.5, 1.5, 2.5, 3.5}) {
            for (int iv : chorus[bar].upper) {
                section.Add(instrument::Organ(NoteHz(static_cast<float>(chorus[bar].root + 24 + iv)),
                                              s.Seconds(0.3), 0.1f),
                            s.At(bar * 4 + b), 0.13f, iv % 2 ? 0.3f : -0.3f);
            }
        }
    }
    Drums(section, s,
          {{DrumVoice::Kick, "x...x...x...x...", "", 0.6f, 0},
           {DrumVoice::Snare, "....x.......x.x.", "....x.x.x.xxxxxx", 0.45f, 0.1f},
           {DrumVoice::HatClosed, "xxxxxxxxxxxxxxxx", "", 0.18f, -0.4f},
           {DrumVoice::HatOpen, "x.......x.......", "", 0.22f, 0.4f}},
          0.0f, 205);
    BassLine(section, s, chorus, "r-..f-..r-..t-..", BassKind::Tuba, 0.45f);
    Loop sectionLead(s.frames);
    const auto brass =
        Compose(206, chorus, 48, kMajor, 60, 79,
                {{{0, 1}, {1, 1}, {2, 1.5}, {3.5, 0.5}}, {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2, 2}}});
    Play(sectionLead, s, brass, Voice::Brass, 0.22f, -0.2f, 207);
    const auto glock =
        Compose(208, chorus, 48, kMajor, 79, 96,
                {{{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1.5, 0.5}, {2, 0.5}, {2.5, 0.5}, {3, 0.5}, {3.5, 0.5}}});
    Play(sectionLead, s, glock, Voice::Bell, 0.12f, 0.4f, 209);
    sectionLead.Echo(s.At(0.75), 0.25f, 0.25f, true);
    section.Mix(sectionLead);

    auto layers = ToClips({base, drums, bass, lead}, true);
    layers.push_back(ToClips({section}, false).front());
    return layers;
}

// --- gold temple, 118 bpm, E Phrygian dominant: drums, drone and a flute ---------------------

std::vector<AudioClip> GoldSong() {
    const Song s(118);
    const std::vector<Chord> chords = {Ch(40, {0, 4, 7}), Ch(41, {0, 4, 7}), Ch(40, {0, 4, 7}),
                                       Ch(38, {0, 3, 7}), Ch(40, {0, 4, 7}), Ch(41, {0, 4, 7}),
                                       Ch(43, {0, 4, 7}), Ch(40, {0, 4, 7})};
    Loop base(s.frames);
    // A drone on E and B under the whole loop, plus an oud-like plucked ostinato.
    for (int bar = 0; bar < 8; bar += 2) {
        base.Add(instrument::Pad({NoteHz(40), NoteHz(47), NoteHz(52)}, s.Seconds(7.8), 900), s.At(bar * 4.0),
                 0.5f, 0);
    }
    {
        Rng rng(301);
        const int figure[8] = {0, 1, 0, 4, 0, 1, 7, 4};
        for (int bar = 0; bar < 8; ++bar) {
            for (int i = 0; i < 8; ++i) {
                if (i == 5) {
                    continue;
                }
                const int note = chords[bar].root + 12 + figure[i];
                base.Add(instrument::Pluck(rng, NoteHz(static_cast<float>(note)), 0.5f, 0.994f),
                         s.At(bar * 4 + i * 0.5), 0.3f, -0.25f);
            }
        }
    }
    Drums(base, s, {{DrumVoice::TomLow, "x.....x...x.....", "", 0.6f, 0}}, 0.0f, 302);
    Loop drums(s.frames);
    // A goblet-drum rhythm: low "doum", high "tek" and shakers in between.
    Drums(drums, s,
          {{DrumVoice::TomLow, "x..x..x...x..x..", "x..x..x...x.xxxx", 0.4f, 0},
           {DrumVoice::TomHigh, "..x...x.x...x.x.", "", 0.35f, 0.25f},
           {DrumVoice::Rim, "....x.......x...", "", 0.3f, -0.2f},
           {DrumVoice::Shaker, "xxxxxxxxxxxxxxxx", "", 0.5f, -0.45f}},
          0.05f, 303);
    Loop bass(s.frames);
    BassLine(bass, s, chords, "r-----.rr-----.f", BassKind::Sub, 0.55f);
    Loop lead(s.frames);
    const auto tune = Compose(304, chords, 40, kPhrygianDominant, 64, 83,
                              {{{0, 1.5}, {1.5, 0.5}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
                               {{0, 2}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
                               {{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1.5, 0.5}, {2, 2}}});
    Play(lead, s, tune, Voice::Flute, 0.3f, 0.15f, 305);
    lead.Echo(s.At(1.5), 0.3f, 0.3f, true);

    const std::vector<Chord> chorus = {Ch(41, {0, 4, 7}), Ch(40, {0, 4, 7}), Ch(38, {0, 3, 7}),
                                       Ch(40, {0, 4, 7}), Ch(41, {0, 4, 7}), Ch(43, {0, 4, 7}),
                                       Ch(41, {0, 4, 7}), Ch(40, {0, 4, 7})};
    Loop section(s.frames);
    Pads(section, s, chorus, 1, 1600, 0.4f);
    Drums(section, s,
          {{DrumVoice::Kick, "x.....x...x.....", "", 0.6f, 0},
           {DrumVoice::TomLow, "x..x..x...x..x..", "x..x..x...x.xxxx", 0.35f, 0},
           {DrumVoice::TomHigh, "..x.x.x.x.x.x.x.", "", 0.3f, 0.25f},
           {DrumVoice::Clap, "....x.......x...", "", 0.35f, 0},
           {DrumVoice::Shaker, "xxxxxxxxxxxxxxxx", "", 0.45f, -0.45f}},
          0.05f, 306);
    BassLine(section, s, chorus, "r-.r..r-.r..f-..", BassKind::Sub, 0.5f);
    Loop sectionLead(s.frames);
    const auto chant = Compose(307, chorus, 40, kPhrygianDominant, 64, 86,
                               {{{0, 0.5}, {0.5, 0.5}, {1, 1}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
                                {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 1}, {3, 1}}});
    Play(sectionLead, s, chant, Voice::Flute, 0.3f, 0.0f, 308);
    Arpeggio(sectionLead, s, chorus, 3, 1.0, Voice::Bell, 0.1f, 0.45f, 309);
    sectionLead.Echo(s.At(0.75), 0.3f, 0.3f, true);
    section.Mix(sectionLead);

    auto layers = ToClips({base, drums, bass, lead}, true);
    layers.push_back(ToClips({section}, false).front());
    return layers;
}

// --- menu, 100 bpm, F major: calm pads and a harp ---------------------------------------------

std::vector<AudioClip> MenuSong() {
    const Song s(100);
    const std::vector<Chord> chords = {Ch(41, {0, 4, 7, 11}), Ch(40, {0, 3, 7, 10}), Ch(38, {0, 3, 7, 10}),
                                       Ch(36, {0, 4, 7, 11}), Ch(41, {0, 4, 7, 11}), Ch(40, {0, 3, 7, 10}),
                                       Ch(38, {0, 3, 7, 10}), Ch(43, {0, 4, 7, 10})};
    Loop loop(s.frames);
    Pads(loop, s, chords, 1, 1200, 0.5f);
    Arpeggio(loop, s, chords, 2, 0.5, Voice::Pluck, 0.22f, 0.3f, 401);
    Drums(loop, s,
          {{DrumVoice::Kick, "x.........x.....", "", 0.45f, 0},
           {DrumVoice::Rim, "....x.......x...", "", 0.2f, 0.2f},
           {DrumVoice::Shaker, "..x...x...x...x.", "", 0.35f, -0.4f}},
          0.1f, 402);
    BassLine(loop, s, chords, "r-------r---f---", BassKind::Sub, 0.4f);
    const auto tune =
        Compose(403, chords, 41, kMajor, 65, 81, {{{0, 2}, {2, 1}, {3, 1}}, {{0, 1.5}, {1.5, 0.5}, {2, 2}}});
    Loop bells(s.frames);
    Play(bells, s, tune, Voice::Bell, 0.22f, -0.1f, 404);
    bells.Echo(s.At(0.75), 0.4f, 0.4f, true);
    loop.Mix(bells);
    return ToClips({loop}, false);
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
    };
}

} // namespace assets
