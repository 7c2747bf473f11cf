// SPDX-License-Identifier: GPL-3.0-or-later
// The measuring tool on signals whose answer is known, then on the committed music and effects:
// every loop 8 bars and seamless, every level's layers together loud enough, clear on the beat
// and clear of clipping, every effect at its level against the music.
#include "measure/Measure.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kRate = 44100;

measure::Signal Silence(int channels, size_t frames) {
    measure::Signal s;
    s.channels = channels;
    s.rate = kRate;
    s.samples.assign(frames * channels, 0.0f);
    return s;
}

void AddSine(measure::Signal& s, int channel, double hz, double amplitude, double phase, size_t from,
             size_t to) {
    for (size_t i = from; i < std::min(to, s.Frames()); ++i) {
        s.samples[i * s.channels + channel] +=
            static_cast<float>(amplitude * std::sin(2 * kPi * hz * static_cast<double>(i) / kRate + phase));
    }
}

// A decaying tone burst at `frame` in both channels: a kick at 60 Hz, a hat at 8 kHz.
void AddHit(measure::Signal& s, size_t frame, double hz, double amplitude) {
    const size_t length = static_cast<size_t>(0.08 * kRate);
    for (size_t k = 0; k < length; ++k) {
        const size_t at = (frame + k) % s.Frames();
        const double t = static_cast<double>(k) / kRate;
        // A 3 ms attack keeps a low hit's own click out of the bands above it.
        const double attack = std::min(1.0, t / 0.003);
        const double v = amplitude * attack * attack * std::sin(2 * kPi * hz * t) * std::exp(-t * 60.0);
        for (int ch = 0; ch < s.channels; ++ch) {
            s.samples[at * s.channels + ch] += static_cast<float>(v);
        }
    }
}

// 8 bars at `bpm`: `onBeat` hits on every beat and `offBeat` hits on the eighths between.
measure::Signal Groove(double bpm, double onHz, double onGain, double offHz, double offGain) {
    const size_t frames = static_cast<size_t>(std::llround(32 * 60.0 / bpm * kRate));
    measure::Signal s = Silence(2, frames);
    const double beat = static_cast<double>(frames) / 32;
    for (int k = 0; k < 32; ++k) {
        AddHit(s, static_cast<size_t>(std::llround(k * beat)), onHz, onGain);
        if (offGain > 0) {
            AddHit(s, static_cast<size_t>(std::llround((k + 0.5) * beat)), offHz, offGain);
        }
    }
    return s;
}

TEST(Measure, KWeightingMatchesThePublished48kHzCoefficients) {
    const measure::BiquadCoefficients shelf = measure::KWeightingShelf(48000);
    const measure::BiquadCoefficients high = measure::KWeightingHighPass(48000);
    struct Case {
        double got;
        double want;
    };
    for (const Case& c :
         {Case{shelf.b0, 1.53512485958697}, Case{shelf.b1, -2.69169618940638},
          Case{shelf.b2, 1.19839281085285}, Case{shelf.a1, -1.69065929318241},
          Case{shelf.a2, 0.73248077421585}, Case{high.b0, 1.0}, Case{high.b1, -2.0}, Case{high.b2, 1.0},
          Case{high.a1, -1.99004745483398}, Case{high.a2, 0.99007225036621}}) {
        EXPECT_NEAR(c.got, c.want, 1e-8);
    }
}

TEST(Measure, LoudnessOfTonesAndTheGate) {
    // A full-scale 997 Hz tone in one channel reads -3.01 LUFS; in both at half scale, 3 dB more
    // than half scale in one. Silence after a tone is gated out rather than averaged in (3 dB
    // less): only the three blocks that overlap the tone's end count, at 3/4, 1/2 and 1/4.
    measure::Signal left = Silence(2, 5 * kRate);
    AddSine(left, 0, 997, 1.0, 0, 0, left.Frames());
    measure::Signal both = Silence(2, 5 * kRate);
    AddSine(both, 0, 997, 0.5, 0, 0, both.Frames());
    AddSine(both, 1, 997, 0.5, 0, 0, both.Frames());
    measure::Signal thenSilence = Silence(2, 10 * kRate);
    AddSine(thenSilence, 0, 997, 0.1, 0, 0, 5 * kRate);
    struct Case {
        const char* name;
        const measure::Signal* signal;
        bool loop;
        double lufs;
    };
    for (const Case& c : {Case{"left", &left, false, -3.01}, Case{"left as a loop", &left, true, -3.01},
                          Case{"both at half", &both, false, -6.02},
                          Case{"tone then silence", &thenSilence, false, -23.14}}) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(measure::IntegratedLoudness(*c.signal, c.loop), c.lufs, 0.02);
    }
    // A short burst: its loudest 400 ms window holds all of it, a quarter of the window.
    measure::Signal burst = Silence(1, kRate / 10);
    AddSine(burst, 0, 997, 1.0, 0, 0, burst.Frames());
    EXPECT_NEAR(measure::MaxMomentaryLoudness(burst), -3.01 - 6.02, 0.1);
}

TEST(Measure, TruePeakFindsThePeakBetweenSamples) {
    // A quarter-rate sine a half sample off its crest: every sample at 0.707, the wave at 0.9.
    measure::Signal s = Silence(2, kRate);
    AddSine(s, 1, kRate / 4.0, 0.9, kPi / 4, 0, s.Frames());
    EXPECT_NEAR(measure::SamplePeakDb(s), 20 * std::log10(0.9 * std::sqrt(0.5)), 0.01);
    EXPECT_NEAR(measure::TruePeakDb(s, true), 20 * std::log10(0.9), 0.1);
    // A quiet stretch far from the peak does not hide a louder one later in the file.
    measure::Signal late = Silence(1, kRate);
    AddSine(late, 0, 1000, 0.05, 0, 0, kRate / 2);
    AddSine(late, 0, kRate / 4.0, 0.5, kPi / 4, kRate / 2 + 1000, kRate / 2 + 1100);
    EXPECT_NEAR(measure::TruePeakDb(late, false), 20 * std::log10(0.5), 0.2);
}

TEST(Measure, DcOffsetIsTheWorstChannelsMean) {
    measure::Signal s = Silence(2, 4410);
    AddSine(s, 0, 441, 0.5, 0, 0, s.Frames());
    for (size_t i = 0; i < s.Frames(); ++i) {
        s.samples[i * 2 + 1] = -0.01f;
    }
    EXPECT_NEAR(measure::DcOffset(s), -0.01, 1e-6);
}

TEST(Measure, BeatClarityAndTempoOfGrooves) {
    struct Case {
        const char* name;
        double bpm;
        double onHz, onGain, offHz, offGain;
        double minClarity, maxClarity;         // full band
        double minLowClarity, maxLowClarity;   // below 200 Hz
        double minHighClarity, maxHighClarity; // above 200 Hz
        double strongest;                      // bpm of the strongest period
    };
    const Case cases[] = {
        // Kicks on the beats, quiet hats between: clear overall and below 200 Hz.
        {"kick on the beat", 118, 60, 0.8, 8000, 0.1, 2.0, 99.9, 10.0, 99.9, 0.0, 99.9, 118},
        // Loud kicks on the off-beats under quiet beat hats: the beat is lost, most of all low.
        {"kick off the beat", 96, 8000, 0.1, 60, 0.8, 0.0, 0.8, 0.0, 0.2, 0.0, 99.9, 96},
        // Hats on the beats and thumps as loud between: a small speaker hears the hats' beat,
        // a subwoofer the thumps' off-beat.
        {"hats on the beat, thumps between", 100, 8000, 0.3, 60, 0.3, 0.0, 99.9, 0.0, 0.2, 2.0, 99.9, 200},
        {"even eighths", 134, 60, 0.5, 60, 0.5, 0.85, 1.15, 0.85, 1.15, 0.85, 1.15, 268},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const measure::Signal s = Groove(c.bpm, c.onHz, c.onGain, c.offHz, c.offGain);
        const measure::LoopReport r = measure::MeasureLoop(s, c.bpm);
        EXPECT_GE(r.clarity, c.minClarity);
        EXPECT_LE(r.clarity, c.maxClarity);
        EXPECT_GE(r.clarityLow, c.minLowClarity);
        EXPECT_LE(r.clarityLow, c.maxLowClarity);
        EXPECT_GE(r.clarityHigh, c.minHighClarity);
        EXPECT_LE(r.clarityHigh, c.maxHighClarity);
        EXPECT_NEAR(r.tempo.strongest, c.strongest, 0.02);
        EXPECT_NEAR(r.tempo.bpm, c.bpm, 0.02) << "folded by octaves";
        EXPECT_EQ(r.frames, static_cast<size_t>(std::llround(r.expectedFrames)));
    }
}

// Plain flux hears every onset nearly alike, however soft: quiet hats between loud kicks pull it
// down from the kicks alone towards even eighths.
TEST(Measure, PlainFluxClarityOfGrooves) {
    struct Case {
        const char* name;
        double bpm;
        double onHz, onGain, offHz, offGain;
        double minFlux, maxFlux;
    };
    const Case cases[] = {
        {"kick on the beat, silence between", 118, 60, 0.8, 60, 0.0, 5.0, 99.9},
        {"kick on the beat, quiet hats between", 118, 60, 0.8, 8000, 0.1, 1.2, 2.5},
        {"kick off the beat", 96, 8000, 0.1, 60, 0.8, 0.0, 0.9},
        {"even eighths", 134, 60, 0.5, 60, 0.5, 0.9, 1.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const measure::LoopReport r =
            measure::MeasureLoop(Groove(c.bpm, c.onHz, c.onGain, c.offHz, c.offGain), c.bpm);
        EXPECT_GE(r.clarityFlux, c.minFlux);
        EXPECT_LE(r.clarityFlux, c.maxFlux);
    }
}

TEST(Measure, SeamOfALoopThatWrapsAndOfOneCutMidWave) {
    // 8 bars at 120 bpm; 441 Hz fits a whole number of cycles into the loop, 440.3 Hz does not.
    for (const auto& [hz, seamless] : {std::pair{441.0, true}, std::pair{440.3, false}}) {
        SCOPED_TRACE(hz);
        measure::Signal s = Silence(2, 705600);
        AddSine(s, 0, hz, 0.5, 0, 0, s.Frames());
        AddSine(s, 1, hz, 0.5, 1.0, 0, s.Frames());
        const double seam = measure::MeasureLoop(s, 120).seam;
        if (seamless) {
            EXPECT_LE(seam, 1.01);
        } else {
            EXPECT_GT(seam, 3.0);
        }
    }
}

TEST(Measure, AOneShotCutOffEndsOnAClick) {
    measure::Signal cut = Silence(1, 4410);
    AddSine(cut, 0, 1000, 0.5, 1.5, 0, cut.Frames());
    measure::Signal faded = cut;
    for (size_t i = 0; i < 221; ++i) {
        faded.samples[faded.Frames() - 1 - i] *= static_cast<float>(i) / 221;
    }
    EXPECT_GT(measure::MeasureEffect(cut).endLevel, 0.1);
    EXPECT_LE(measure::MeasureEffect(faded).endLevel, measure::kMaxEndLevel);
}

TEST(Measure, TempoInTheName) {
    EXPECT_EQ(measure::TempoOfName("Gold_Base_Loop_118bpm.ogg"), 118);
    EXPECT_EQ(measure::TempoOfName("01.Base_Loop_96bpm.ogg"), 96);
    EXPECT_EQ(measure::TempoOfName("Transition_Riser.ogg"), 0);
    EXPECT_EQ(measure::TempoOfName("Loop96bpm.ogg"), 0);
}

std::vector<std::string> Listed(const char* list) {
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.LoadFile(list), tinyxml2::XML_SUCCESS) << list;
    std::vector<std::string> names;
    for (auto* e = doc.FirstChildElement("Audio"); e; e = e->NextSiblingElement("Audio")) {
        names.push_back(e->Attribute("AudioName") ? e->Attribute("AudioName") : "");
    }
    return names;
}

// The committed files, each decoded once: every track, every level's stack of layers and every
// effect within its limits (the rows of the README's table).
TEST(Measure, CommittedMusicAndEffectsMeetTheirLimits) {
    const std::vector<std::string> music = Listed("Resources/Audio/AudioList.xml");
    const measure::Analysis a = measure::Analyse("Resources/Audio/", music);
    for (const std::string& p : a.problems) {
        ADD_FAILURE() << p;
    }
    // Every listed track plays in some stack, so none escapes the stack limits.
    std::set<std::string> stacked;
    for (const measure::Stack& s : measure::Stacks()) {
        stacked.insert(s.tracks.begin(), s.tracks.end());
    }
    for (const std::string& name : music) {
        // The calibration's clicks are a metronome, not music: nothing is layered over them.
        if (name.rfind("Calibration_", 0) == 0) {
            continue;
        }
        EXPECT_TRUE(stacked.count(name)) << name << " is in no level's stack";
    }
    std::set<std::string> effects;
    for (const measure::Effect& e : measure::Effects()) {
        effects.insert(e.name);
    }
    for (const std::string& name : Listed("Resources/Audio/SFXList.xml")) {
        EXPECT_TRUE(effects.count(name)) << name << " is not measured";
    }
    for (const measure::Stack& s : measure::Stacks()) {
        EXPECT_TRUE(std::any_of(a.stacks.begin(), a.stacks.end(),
                                [&](const measure::Row& r) { return r.name == s.name; }))
            << s.name << " was not measured";
    }
    for (const auto* rows : {&a.tracks, &a.stacks}) {
        for (const measure::Row& row : *rows) {
            for (const std::string& p : row.problems) {
                ADD_FAILURE() << row.name << ": " << p;
            }
        }
    }
    for (const measure::EffectRow& row : a.effects) {
        for (const std::string& p : row.problems) {
            ADD_FAILURE() << row.name << ": " << p;
        }
    }
}

// The limits themselves: a report that meets them, then each one broken in turn.
TEST(Measure, EachLimitIsEnforcedOnAStack) {
    measure::LoopReport good;
    good.frames = 882000;
    good.expectedFrames = 882000;
    good.seam = 0.5;
    good.tempo = {96.0, 96.0};
    good.clarity = 3;
    good.clarityLow = 3;
    good.clarityHigh = 3;
    good.clarityFlux = 2.5;
    good.peakDb = -1.5;
    good.truePeakDb = -1.2;
    good.lufs = -16.2;
    good.dc = 0.0005;
    EXPECT_TRUE(measure::LoopProblems(good, 96, true).empty());
    struct Case {
        const char* name;
        void (*spoil)(measure::LoopReport&);
        bool trackToo; // a single track is held to it as well
    };
    const Case cases[] = {
        {"a frame short of 8 bars", [](measure::LoopReport& r) { r.frames -= 2; }, true},
        {"DC", [](measure::LoopReport& r) { r.dc = -0.003; }, true},
        {"seam", [](measure::LoopReport& r) { r.seam = 2.0; }, true},
        {"clips", [](measure::LoopReport& r) { r.truePeakDb = -0.8; }, false},
        {"beat unclear", [](measure::LoopReport& r) { r.clarity = 1.9; }, false},
        {"beat unclear below 200 Hz", [](measure::LoopReport& r) { r.clarityLow = 1.9; }, false},
        {"beat unclear on small speakers", [](measure::LoopReport& r) { r.clarityHigh = 1.9; }, false},
        {"beat unclear by plain flux", [](measure::LoopReport& r) { r.clarityFlux = 1.7; }, false},
        {"too loud", [](measure::LoopReport& r) { r.lufs = -13.5; }, false},
        {"too quiet", [](measure::LoopReport& r) { r.lufs = -18.5; }, false},
        {"tempo", [](measure::LoopReport& r) { r.tempo.bpm = 96.2; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        measure::LoopReport r = good;
        c.spoil(r);
        EXPECT_EQ(measure::LoopProblems(r, 96, true).size(), 1u);
        EXPECT_EQ(measure::LoopProblems(r, 96, false).size(), c.trackToo ? 1u : 0u);
    }
}

} // namespace
