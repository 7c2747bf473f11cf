// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Measures the music loops and effects the way a player hears them: where the beat is, how
// loud a level's layers are together, whether anything clips or carries a DC offset.
#include <cstddef>
#include <string>
#include <vector>

namespace measure {

// Decoded samples, interleaved when stereo.
struct Signal {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;
    size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Decodes a sound file with libsndfile; false (and an empty signal) when it cannot.
bool Decode(const std::string& path, Signal& out);
// The sum of equally long signals of one channel count, as layers played together at full
// volume; empty when they do not match.
Signal Sum(const std::vector<const Signal*>& parts);

// Coefficients of one biquad section, normalised so that a0 = 1.
struct BiquadCoefficients {
    double b0, b1, b2, a1, a2;
};
// The two stages of the K-weighting filter at a sample rate: the head's high shelf, then the
// high-pass that discounts the lowest frequencies.
BiquadCoefficients KWeightingShelf(double rate);
BiquadCoefficients KWeightingHighPass(double rate);

// Integrated loudness in LUFS: K-weighted, 400 ms blocks every 100 ms, gated at -70 LUFS and
// 10 LU under the ungated level. A loop's blocks wrap round its end, as it plays.
double IntegratedLoudness(const Signal& s, bool loop);
// The loudest 400 ms window (momentary loudness), with silence around a one-shot sound; how
// loud a short effect is against the music.
double MaxMomentaryLoudness(const Signal& s);
// Largest magnitude of the signal reconstructed at four times its rate, in dB (dBTP).
double TruePeakDb(const Signal& s, bool loop);
// Largest sample magnitude in dBFS.
double SamplePeakDb(const Signal& s);
// The mean of the channel whose mean is furthest from zero.
double DcOffset(const Signal& s);

// Onset strength (rectified rise of compressed band envelopes) every kHop frames, over the full
// band, below 200 Hz alone, where kicks and basses carry the beat on big speakers, and above
// 200 Hz alone, all that laptop and phone speakers play.
constexpr size_t kHop = 128;
struct Onsets {
    std::vector<double> full;
    std::vector<double> low;
    std::vector<double> high;
};
Onsets OnsetStrength(const Signal& s, bool loop);

// Plain spectral flux, the textbook onset measure, to hold the beat against beside ours: every
// 10 ms the summed rise of every bin's log magnitude, log(1 + 100 |X|), between Hann-windowed
// spectra of kFluxWindow frames centred there; one full band with no weighting, so a soft note
// anywhere in the spectrum counts nearly as much as a drum.
constexpr size_t kFluxWindow = 2048;
std::vector<double> SpectralFlux(const Signal& s, bool loop);
// Its beat clarity: the mean flux at the beats over the mean at the off-beat eighths, each the
// strongest value within a hop of the grid point.
double FluxBeatClarity(const Signal& s, int beats);

// Beat clarity of a loop of `beats` equal beats: the mean onset strength at the beats over the
// mean at the off-beat eighths between them. 1 means the off-beats hit as hard as the beats.
double BeatClarity(const std::vector<double>& onsets, size_t frames, int beats);

struct Tempo {
    double bpm = 0;       // the strongest period folded by octaves into [70, 140) bpm
    double strongest = 0; // the strongest period itself, in bpm
};
// The strongest period of the onsets' autocorrelation between 30 and 300 bpm, refined on its
// multiples up to half the signal.
Tempo EstimateTempo(const std::vector<double>& onsets, int rate);

struct LoopReport {
    size_t frames = 0;
    double expectedFrames = 0; // 8 bars of 4 beats at the tempo
    double seam = 0;           // the step across the wrap over the loop's largest steps (see kMaxSeam)
    Tempo tempo;
    double clarity = 0;
    double clarityLow = 0;  // below 200 Hz
    double clarityHigh = 0; // above 200 Hz
    double clarityFlux = 0; // by plain spectral flux, full band
    double peakDb = 0;
    double truePeakDb = 0;
    double lufs = 0;
    double dc = 0;
};
LoopReport MeasureLoop(const Signal& s, double bpm);

struct EffectReport {
    size_t frames = 0;
    double peakDb = 0;
    double truePeakDb = 0;
    double momentaryLufs = 0; // max momentary loudness
    double dc = 0;
    double endLevel = 0; // magnitude of the last frame: anything but silence ends on a click
};
EffectReport MeasureEffect(const Signal& s);

// The layers that play together in a level: the base (or the second section that replaces
// it after the transition) with drums, bass and lead.
struct Stack {
    std::string name;
    double bpm;
    std::vector<std::string> tracks;
};
const std::vector<Stack>& Stacks();

// Effects and whether each must stand out over a full mix (the button click, the jump).
struct Effect {
    std::string name;
    bool overTheMix;
};
const std::vector<Effect>& Effects();

// What breaks the limits below: a stack of layers is held to all of them, a single track only
// to its length, its seam and its DC offset.
std::vector<std::string> LoopProblems(const LoopReport& r, double bpm, bool stack);

// Every committed sound measured: each file decoded once, each stack summed from its tracks.
struct Row {
    std::string name;
    LoopReport loop;
    std::vector<std::string> problems; // empty when the row meets the limits below
};
struct EffectRow {
    std::string name;
    EffectReport effect;
    double overQuietest = 0; // max momentary loudness less the quietest full mix's loudness
    double overLoudest = 0;  // and less the loudest
    std::vector<std::string> problems;
};
struct Analysis {
    std::vector<Row> tracks;
    std::vector<Row> stacks;
    std::vector<EffectRow> effects;
    std::vector<std::string> problems; // files that are missing or do not decode
};
// Measures every track of `musicNames` (their tempo from their names), every stack and every
// effect, reading files from `folder` (ending in '/').
Analysis Analyse(const std::string& folder, const std::vector<std::string>& musicNames);
// The analysis as Markdown tables.
std::string FormatTables(const Analysis& a);

// The tempo in a music file's name ("..._96bpm.ogg"), 0 without one.
double TempoOfName(const std::string& name);

// Limits the committed music and effects are held to.
constexpr int kBars = 8;
constexpr double kMaxTruePeakDb = -1.0;
constexpr double kMaxDc = 0.002;
constexpr double kMinClarity = 2.0;
// By plain spectral flux a mix's cymbals and pads count for as much as its drums, so the beat
// reads lower than by ours; at 1.8 it is still the strongest onset of the bar by a clear margin.
constexpr double kMinFluxClarity = 1.8;
constexpr double kTargetLufs = -16.0;
constexpr double kLufsTolerance = 2.0;
// No effect more than this over the music it plays over.
constexpr double kMaxEffectOverMusic = 3.0;
// The click and the jump no quieter than this under the full mix (in 400 ms windows, so a
// 0.1 s click at this level is some 5 dB over the music while it sounds).
constexpr double kMinAudibleUnderMusic = -1.0;
// A step across the seam no larger than this many times the loop's own largest steps (its
// 99.9th percentile and the steps at its other bar lines); Vorbis adds a little at a file's ends.
constexpr double kMaxSeam = 1.5;
// Tempo found in the onsets against the tempo in the name.
constexpr double kTempoTolerance = 0.1;
// A one-shot's last frame at most this far from silence.
constexpr double kMaxEndLevel = 0.001;

} // namespace measure
