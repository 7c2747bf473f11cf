// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/Measure.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstdio>
#include <map>
#include <numeric>
#include <thread>

namespace measure {

namespace {

// Turns audio files into measurements of level, seam and beat, and into written complaints where a
// limit is broken. Analyse decodes every file once, adds tracks up into stacks, measures the loops
// on a few threads and then compares the effects with the quietest and loudest stack. MeasureLoop
// and MeasureEffect call the separate meters, which share interleaved float samples and, apart
// from the sample peak and the DC offset, a choice between a loop that wraps round its end and a
// sound in silence. FormatTables prints the finished rows as tables and leaves the problem lists
// to the caller.
constexpr double kPi = 3.141592653589793;

// One second-order filter section with its memory. The coefficients are already divided by a0, so
// the feedback terms are subtracted as they stand. z1 and z2 carry over from sample to sample, so
// each channel and each stage of a chain needs a Biquad of its own, fed in time order.
struct Biquad {
    BiquadCoefficients c;
    double z1 = 0;
    double z2 = 0;
    double Run(double x) {
        const double y = c.b0 * x + z1;
        z1 = c.b1 * x - c.a1 * y + z2;
        z2 = c.b2 * x - c.a2 * y;
        return y;
    }
};

// Second-order low- and high-pass sections (bilinear transform of the analogue prototypes).
BiquadCoefficients LowPass(double hz, double q, double rate) {
    // The angle of the corner frequency per sample; alpha sets the damping from q. The result is
    // in the order b0, b1, b2, a1, a2, and passes 0 Hz at a gain of exactly 1, since the b terms
    // and 1 + a1 + a2 both add up to (2 - 2 cos w) / a0.
    const double w = 2 * kPi * hz / rate;
    const double alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    const double cw = std::cos(w);
    return {(1 - cw) / 2 / a0, (1 - cw) / a0, (1 - cw) / 2 / a0, -2 * cw / a0, (1 - alpha) / a0};
}

// The mirror of LowPass: the numerator is zero at 0 Hz, so a constant offset is removed, and the
// gain is 1 at half the sample rate. With the same hz and q the two share their feedback terms.
BiquadCoefficients HighPass(double hz, double q, double rate) {
    const double w = 2 * kPi * hz / rate;
    const double alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    const double cw = std::cos(w);
    return {(1 + cw) / 2 / a0, -(1 + cw) / a0, (1 + cw) / 2 / a0, -2 * cw / a0, (1 - alpha) / a0};
}

// Picks one channel out of the interleaved samples: frame i of channel ch sits at i * channels +
// ch, so in stereo channel 1 is samples 1, 3, 5 and so on.
std::vector<double> Channel(const Signal& s, int ch) {
    std::vector<double> out(s.Frames());
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = s.samples[i * s.channels + ch];
    }
    return out;
}

// The stretches of frames a filter runs over, in order: a loop first runs over its last
// `warmFrames` (output dropped), so filters enter the loop in the state its end leaves them in.
struct Pass {
    size_t from;
    size_t to;
    bool keep;
};
std::vector<Pass> Passes(size_t frames, bool loop, size_t warmFrames) {
    std::vector<Pass> passes;
    if (loop) {
        // The min keeps the unsigned subtraction from wrapping when the loop is shorter than the
        // warm-up: 100 frames with a warm-up of 200 run 0 to 100 twice, first dropped, then kept.
        passes.push_back({frames - std::min(frames, warmFrames), frames, false});
    }
    passes.push_back({0, frames, true});
    return passes;
}

// Per frame, the K-weighted power summed over the channels (each channel weighs 1).
std::vector<double> KWeightedPower(const Signal& s, bool loop) {
    const size_t n = s.Frames();
    std::vector<double> power(n, 0.0);
    for (int ch = 0; ch < s.channels; ++ch) {
        // Fresh filters for each channel, so that no state leaks from one into the next, but
        // declared outside the pass loop: the warm-up works only because the kept pass goes on
        // with the state the dropped one left. Two seconds of warm-up are used for a loop.
        Biquad shelf{KWeightingShelf(s.rate)};
        Biquad high{KWeightingHighPass(s.rate)};
        const float* x = s.samples.data() + ch;
        const size_t stride = static_cast<size_t>(s.channels);
        double* out = power.data();
        for (const Pass& pass : Passes(n, loop, static_cast<size_t>(s.rate) * 2)) {
            for (size_t i = pass.from; i < pass.to; ++i) {
                const double y = high.Run(shelf.Run(x[i * stride]));
                if (pass.keep) {
                    out[i] += y * y;
                }
            }
        }
    }
    return power;
}

// Converts mean K-weighted power to LUFS. A power of 1 gives -0.691; zero power, which has no
// logarithm, gives -200, the value used for silence throughout this code.
double ToLufs(double meanPower) {
    return meanPower > 0 ? -0.691 + 10.0 * std::log10(meanPower) : -200.0;
}

// The result has one element more than the input, with p[0] = 0, so the sum over frames a up to
// but not including b is p[b] - p[a]. The loudness meters get each block's power by one
// subtraction instead of adding thousands of frames again.
std::vector<double> PrefixSums(const std::vector<double>& v) {
    std::vector<double> p(v.size() + 1, 0.0);
    for (size_t i = 0; i < v.size(); ++i) {
        p[i + 1] = p[i] + v[i];
    }
    return p;
}

} // namespace

// Reads a whole file into interleaved floats. On failure the output is an empty Signal, never a
// partly filled one: it is cleared at the start and again when fewer frames arrive than the header
// announced. The file is closed on each path after it was opened.
bool Decode(const std::string& path, Signal& out) {
    out = Signal{};
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        return false;
    }
    if (info.channels <= 0 || info.frames <= 0) {
        sf_close(f);
        return false;
    }
    out.channels = info.channels;
    out.rate = info.samplerate;
    out.samples.resize(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t got = sf_readf_float(f, out.samples.data(), info.frames);
    sf_close(f);
    if (got != info.frames) {
        out = Signal{};
        return false;
    }
    return true;
}

// Adds tracks sample by sample without limiting, so the sum may go beyond 1.0 and the peak meters
// can see it. An empty list, a null part or a difference in channels, rate or length gives an
// empty Signal, which Analyse recognises by its zero frames.
Signal Sum(const std::vector<const Signal*>& parts) {
    if (parts.empty() || !parts.front()) {
        return {};
    }
    Signal out = *parts.front();
    for (size_t k = 1; k < parts.size(); ++k) {
        const Signal* p = parts[k];
        if (!p || p->channels != out.channels || p->rate != out.rate ||
            p->samples.size() != out.samples.size()) {
            return {};
        }
        for (size_t i = 0; i < out.samples.size(); ++i) {
            out.samples[i] += p->samples[i];
        }
    }
    return out;
}

// The shelf and high-pass of the K-weighting, from the analogue parameters behind the 48 kHz
// coefficients, so the filter is the same at any sample rate.
BiquadCoefficients KWeightingShelf(double rate) {
    const double f0 = 1681.974450955533;
    const double gainDb = 3.999843853973347;
    const double q = 0.7071752369554196;
    // The tangent bends the corner frequency so that it lands in the right place after the
    // bilinear transform at this rate. vh is the gain at the top, 10^(4/20) or about 1.58; at 0 Hz
    // the numerator and denominator sums both come to 4 k² / a0, so low frequencies pass
    // unchanged.
    const double k = std::tan(kPi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

BiquadCoefficients KWeightingHighPass(double rate) {
    const double f0 = 38.13547087602444;
    const double q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    // The numerator is left at 1, -2, 1 without the division by a0, so the gain at half the rate
    // is a0 itself, about 1.005 at 48 kHz. Dividing it as in the shelf would lower each loudness
    // reading by about 0.04 dB.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// Gated loudness over blocks of 0.4 s that start every 0.1 s. The blocks are averaged as power and
// turned into LUFS only at the end, since a mean of decibel values would weigh quiet blocks too
// heavily.
double IntegratedLoudness(const Signal& s, bool loop) {
    const size_t n = s.Frames();
    if (n == 0) {
        return -200.0;
    }
    const std::vector<double> prefix = PrefixSums(KWeightedPower(s, loop));
    const size_t block = static_cast<size_t>(std::lround(0.4 * s.rate));
    const size_t step = static_cast<size_t>(std::lround(0.1 * s.rate));
    std::vector<double> blocks;
    if (loop) {
        // Every start a step apart, each block wrapping round the end as the loop plays on.
        for (size_t start = 0; start < n; start += step) {
            double sum = 0;
            // Gathers one block in pieces, going back to frame 0 at the end of the loop. At 48 kHz
            // a block is 19200 frames: in a loop of 48000 the start at 43200 takes 4800 frames to
            // the end and 14400 from the beginning. A loop shorter than a block is simply gone
            // round more than once.
            for (size_t left = block, at = start; left > 0;) {
                const size_t take = std::min(left, n - at);
                sum += prefix[at + take] - prefix[at];
                left -= take;
                at = 0;
            }
            blocks.push_back(sum / block);
        }
    } else if (n < block) {
        // A sound shorter than one block is divided by the full block length, as if silence filled
        // the rest.
        blocks.push_back(prefix[n] / block);
    } else {
        for (size_t start = 0; start + block <= n; start += step) {
            blocks.push_back((prefix[start + block] - prefix[start]) / block);
        }
    }
    // Mean power of the blocks louder than the threshold in LUFS, or 0 when none is, which ToLufs
    // turns into -200.
    auto gatedMean = [&](double threshold) {
        double sum = 0;
        size_t count = 0;
        for (double b : blocks) {
            if (ToLufs(b) > threshold) {
                sum += b;
                ++count;
            }
        }
        return count ? sum / count : 0.0;
    };
    // Two gates: the first drops blocks at or below -70 LUFS, the second those 10 dB or more under
    // the mean of what is left. With half the blocks at -20 and half at -40 the first mean is
    // about -23, the second threshold -33, and the result -20: pauses do not pull the loudness
    // down.
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0) {
        return -200.0;
    }
    return ToLufs(gatedMean(ToLufs(absolute) - 10.0));
}

// The loudest 0.4 s of a sound played once, with no gate. The sum is divided by the whole window
// even where it hangs over an end, so a steady sound lasting 0.1 s reads about 6 dB below its own
// level.
double MaxMomentaryLoudness(const Signal& s) {
    const size_t n = s.Frames();
    if (n == 0) {
        return -200.0;
    }
    const std::vector<double> prefix = PrefixSums(KWeightedPower(s, false));
    // Signed on purpose, because the first windows start before frame 0. At 48 kHz the first start
    // is 480 - 19200 = -18720, so that window holds only frames 0 to 479; a and b below clip each
    // window to the signal.
    const long block = std::lround(0.4 * s.rate);
    const long step = std::lround(0.01 * s.rate);
    double best = 0;
    // Windows slide from where only the first samples are inside to where only the last are.
    for (long start = step - block; start < static_cast<long>(n); start += step) {
        const size_t a = static_cast<size_t>(std::max(0L, start));
        const size_t b = static_cast<size_t>(std::min(static_cast<long>(n), start + block));
        best = std::max(best, (prefix[b] - prefix[a]) / block);
    }
    return ToLufs(best);
}

// Estimates the highest level the waveform reaches between samples by working out three points in
// each gap. The samples themselves count too, so the result is never below the plain sample peak.
// One peak runs on over all channels, which lets a loud channel spare work in the next.
double TruePeakDb(const Signal& s, bool loop) {
    // Twelve taps per phase of a Blackman-windowed sinc, each phase scaled to unity gain: the
    // three new points between every pair of samples.
    constexpr int kTaps = 12;
    constexpr int kBefore = 5; // taps x[i-5] .. x[i+6]
    double taps[3][kTaps];
    for (int p = 1; p <= 3; ++p) {
        double sum = 0;
        for (int k = 0; k < kTaps; ++k) {
            // The distance from the tap to the wanted point, in samples. Since p / 4 is a quarter,
            // a half or three quarters, t is never a whole number and the division by kPi * t
            // cannot meet zero; its largest size is 5.75, inside the window's half width of 6.5.
            const double t = (k - kBefore) - p / 4.0;
            const double sinc = std::sin(kPi * t) / (kPi * t);
            const double w = 0.42 + 0.5 * std::cos(kPi * t / 6.5) + 0.08 * std::cos(2 * kPi * t / 6.5);
            taps[p - 1][k] = sinc * w;
            sum += taps[p - 1][k];
        }
        for (double& v : taps[p - 1]) {
            v /= sum;
        }
    }
    double bound = 0;
    for (const auto& phase : taps) {
        double magnitude = 0;
        for (double v : phase) {
            magnitude += std::fabs(v);
        }
        bound = std::max(bound, magnitude);
    }
    const size_t n = s.Frames();
    double peak = 0;
    for (int ch = 0; ch < s.channels; ++ch) {
        // The channel with its neighbours past each end: the loop's other end, or silence.
        std::vector<double> x(n + kTaps, 0.0);
        for (size_t i = 0; i < n; ++i) {
            // Sample i is stored at i + 5, so the twelve values from x[i] on are samples i-5 to
            // i+6, just what the taps need, and even the last frame reads inside the padded array.
            x[i + kBefore] = s.samples[i * s.channels + ch];
        }
        if (loop) {
            // The five places before the first sample take the loop's last five, and the seven
            // after the end take its first seven. The test against n keeps a very short loop from
            // copying padding as if it were sound; places left over stay 0.
            for (int k = 0; k < kBefore && static_cast<size_t>(k) < n; ++k) {
                x[kBefore - 1 - k] = x[kBefore + n - 1 - k];
            }
            for (int k = 0; k < kTaps - kBefore && static_cast<size_t>(k) < n; ++k) {
                x[kBefore + n + k] = x[kBefore + k];
            }
        }
        // The samples go first so that the peak starts high and the test below can skip more
        // blocks.
        for (double v : x) {
            peak = std::max(peak, std::fabs(v));
        }
        // No point between samples exceeds the largest sample around it times the phase's
        // summed tap magnitudes, so stretches too quiet to beat the peak so far are skipped.
        constexpr size_t kBlock = 64;
        for (size_t start = 0; start < n; start += kBlock) {
            const size_t end = std::min(n, start + kBlock);
            double local = 0;
            // Looks eleven values past the block, as far as the taps of its last frame reach;
            // stopping at the block's own end would miss a loud sample there and break the bound.
            // With a bound of 2, a block whose largest value is 0.3 cannot beat a peak of 0.6 and
            // is skipped.
            for (size_t i = start; i < end + kTaps - 1 && i < x.size(); ++i) {
                local = std::max(local, std::fabs(x[i]));
            }
            if (local * bound <= peak) {
                continue;
            }
            for (size_t i = start; i < end; ++i) {
                const double* w = &x[i];
                for (const auto& phase : taps) {
                    double y = 0;
                    for (int k = 0; k < kTaps; ++k) {
                        y += w[k] * phase[k];
                    }
                    peak = std::max(peak, std::fabs(y));
                }
            }
        }
    }
    return peak > 0 ? 20.0 * std::log10(peak) : -200.0;
}

// The largest sample in dB relative to 1.0, so 0.5 reads about -6.0 and silence -200.
double SamplePeakDb(const Signal& s) {
    float peak = 0;
    for (float v : s.samples) {
        peak = std::max(peak, std::fabs(v));
    }
    return peak > 0 ? 20.0 * std::log10(peak) : -200.0;
}

// The channel mean furthest from zero, with its sign: means of 0.001 and -0.003 give -0.003.
// Channels are not averaged together, as opposite offsets would then cancel. Callers compare the
// absolute value.
double DcOffset(const Signal& s) {
    double worst = 0;
    for (int ch = 0; ch < s.channels; ++ch) {
        const std::vector<double> x = Channel(s, ch);
        const double mean = x.empty() ? 0.0 : std::accumulate(x.begin(), x.end(), 0.0) / x.size();
        if (std::fabs(mean) > std::fabs(worst)) {
            worst = mean;
        }
    }
    return worst;
}

Onsets OnsetStrength(const Signal& s, bool loop) {
    const size_t n = s.Frames();
    // Rounded up, so the last, incomplete hop has its place as well: the loop below writes at each
    // multiple of kHop under n.
    const size_t hops = (n + kHop - 1) / kHop;
    Onsets onsets{std::vector<double>(hops, 0.0), std::vector<double>(hops, 0.0),
                  std::vector<double>(hops, 0.0)};
    if (n == 0) {
        return onsets;
    }
    std::vector<double> mono(n, 0.0);
    double power = 0;
    for (size_t i = 0; i < n; ++i) {
        for (int ch = 0; ch < s.channels; ++ch) {
            mono[i] += s.samples[i * s.channels + ch];
        }
        mono[i] /= s.channels;
        power += mono[i] * mono[i];
    }
    // The level of the whole signal, by which the band powers are divided later, so that the
    // onsets do not depend on how loud the file is. Silence returns zeros here, before that
    // division.
    const double rms = std::sqrt(power / n);
    if (rms <= 0) {
        return onsets;
    }
    // Four bands split at 200, 800 and 3200 Hz by Linkwitz-Riley crossovers (two Butterworth
    // sections a side), each split passing what lies above it on to the next. Each band's power
    // is smoothed over 10 ms, compressed and differentiated every hop.
    const double rate = s.rate;
    const double q = 0.7071067811865476;
    // Both sides of a crossover have two sections with separate memory. The lambda's filters have
    // never run, so each Split starts from zero state.
    struct Split {
        Biquad low1, low2, high1, high2;
    };
    auto split = [&](double hz) {
        const Biquad low{LowPass(hz, q, rate)};
        const Biquad high{HighPass(hz, q, rate)};
        return Split{low, low, high, high};
    };
    Split lowSplit = split(200.0);
    Split midSplit = split(800.0);
    Split highSplit = split(3200.0);
    double p0 = 0, p1 = 0, p2 = 0, p3 = 0; // smoothed band powers, lowest first
    double c0 = 0, c1 = 0, c2 = 0, c3 = 0; // their compressed values at the last hop
    // The share of the gap to the newest power closed per sample; at 48 kHz about 1/480, which
    // gives the 10 ms.
    const double smooth = 1.0 - std::exp(-1.0 / (0.01 * rate));
    // Each band's amplitude to the power 0.6, as loudness grows with it: a hit 18 dB under
    // another counts a third as much, not a sliver (as on a linear scale) nor nearly as much
    // (as on a log scale).
    auto rise = [&](double bandPower, double& last) {
        // A power to the 0.3 is an amplitude to the 0.6. A band going from a tenth of the mean
        // power to the full mean power rises from about 0.50 to 1. Falls count as 0, but last
        // follows them down, so the next hit is measured from the level just before it.
        const double c = std::pow(bandPower / (rms * rms), 0.3);
        const double up = std::max(0.0, c - last);
        last = c;
        return up;
    };
    for (const Pass& pass : Passes(n, loop, static_cast<size_t>(rate))) {
        for (size_t i = pass.from; i < pass.to; ++i) {
            const double x = mono[i];
            // Each split sees what the one before let through: b0 is below 200 Hz, r1 the rest,
            // and so on up to b3 above 3200 Hz. All filters must run on every frame, also those
            // between hops and in the warm-up pass, or their state would skip time.
            const double b0 = lowSplit.low2.Run(lowSplit.low1.Run(x));
            const double r1 = lowSplit.high2.Run(lowSplit.high1.Run(x));
            const double b1 = midSplit.low2.Run(midSplit.low1.Run(r1));
            const double r2 = midSplit.high2.Run(midSplit.high1.Run(r1));
            const double b2 = highSplit.low2.Run(highSplit.low1.Run(r2));
            const double b3 = highSplit.high2.Run(highSplit.high1.Run(r2));
            p0 += (b0 * b0 - p0) * smooth;
            p1 += (b1 * b1 - p1) * smooth;
            p2 += (b2 * b2 - p2) * smooth;
            p3 += (b3 * b3 - p3) * smooth;
            if (i % kHop != 0) {
                continue;
            }
            // Called in the dropped pass too, since it sets the c values: without them a loop's
            // first hop would be compared with silence and show a hit that is not heard when the
            // loop repeats.
            const double lowRise = rise(p0, c0);
            const double highRise = rise(p1, c1) + rise(p2, c2) + rise(p3, c3);
            if (pass.keep) {
                onsets.full[i / kHop] = lowRise + highRise;
                onsets.low[i / kHop] = lowRise;
                onsets.high[i / kHop] = highRise;
            }
        }
    }
    return onsets;
}

namespace {

// In-place radix-2 FFT of a power-of-two length.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Puts the elements in bit-reversed order, with j counting in reversed bits beside i. For
    // length 8, element 1 changes places with 4 and 3 with 6; the test i < j makes each swap
    // happen once, as a second swap would undo it.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    // Joins transforms of half the length into ever longer ones, with w turning by one step per
    // element. The result is not scaled by the length.
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::acos(-1.0) / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

} // namespace

namespace {

// Ten milliseconds in frames, 441 at 44100 Hz, and at least 1 so that dividing by it is possible
// at very low rates.
size_t FluxHop(const Signal& s) {
    return std::max<size_t>(1, static_cast<size_t>(s.rate / 100));
}

} // namespace

// Sums, for each 10 ms step, how much each frequency bin has grown since the step before. It is a
// second view of the beat, without the band filters and smoothing of OnsetStrength, so that
// FluxBeatClarity can check the other clarity figures independently.
std::vector<double> SpectralFlux(const Signal& s, bool loop) {
    const size_t n = s.Frames();
    const size_t hop = FluxHop(s);
    const size_t hops = (n + hop - 1) / hop;
    std::vector<double> flux(hops, 0.0);
    if (n == 0) {
        return flux;
    }
    std::vector<double> mono(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        for (int ch = 0; ch < s.channels; ++ch) {
            mono[i] += s.samples[i * s.channels + ch];
        }
        mono[i] /= s.channels;
    }
    const double pi = std::acos(-1.0);
    std::vector<double> window(kFluxWindow);
    for (size_t i = 0; i < kFluxWindow; ++i) {
        window[i] = 0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / kFluxWindow);
    }
    const long length = static_cast<long>(n);
    auto sample = [&](long i) {
        if (loop) {
            // The remainder of a negative number is negative in C++, hence the second one: in a
            // loop of 1000 frames, i = -1 gives -1, then 999. Windows are centred on their step,
            // so the first ones do reach before frame 0.
            return mono[static_cast<size_t>(((i % length) + length) % length)];
        }
        return i >= 0 && i < length ? mono[static_cast<size_t>(i)] : 0.0;
    };
    std::vector<std::complex<double>> spectrum(kFluxWindow);
    // Only bins 0 to half the window are kept, because the spectrum of a real signal repeats
    // itself mirrored above that. The zeros stand for silence before a sound that does not loop.
    std::vector<double> last(kFluxWindow / 2 + 1, 0.0);
    std::vector<double> now(kFluxWindow / 2 + 1, 0.0);
    // A loop's first spectrum is compared with the one before it, across the wrap.
    const long first = loop ? -1 : 0;
    for (long h = first; h < static_cast<long>(hops); ++h) {
        const long centre = h * static_cast<long>(hop);
        for (size_t i = 0; i < kFluxWindow; ++i) {
            spectrum[i] =
                sample(centre - static_cast<long>(kFluxWindow / 2) + static_cast<long>(i)) * window[i];
        }
        Fft(spectrum);
        double rise = 0;
        for (size_t k = 0; k < now.size(); ++k) {
            // The logarithm compresses the magnitudes, so a rise in a quiet bin counts beside loud
            // ones; the 1 added inside keeps an empty bin at 0.
            now[k] = std::log1p(100.0 * std::abs(spectrum[k]));
            rise += std::max(0.0, now[k] - last[k]);
        }
        // The new spectrum becomes the one to compare with, and the old buffer is overwritten in
        // the next step. This must happen for step -1 as well, whose only use is to fill last.
        std::swap(now, last);
        if (h >= 0) {
            flux[static_cast<size_t>(h)] = rise;
        }
    }
    return flux;
}

namespace {

// The mean of the onsets at the beats over their mean at the off-beat eighths between, each the
// strongest value from `before` to `after` steps of `hop` frames around its grid point.
double OnBeatOverOffBeat(const std::vector<double>& onsets, size_t frames, int beats, double hop, bool round,
                         long before, long after) {
    if (onsets.empty() || beats <= 0) {
        return 0;
    }
    // Kept as a fraction so that the grid does not drift over the loop. At 48 kHz and 96 bpm a
    // beat is 30000 frames: with steps of 480, beat 1 falls at 62.5, rounds to 63, and with one
    // step either side the search covers 62 to 64.
    const double beat = static_cast<double>(frames) / beats;
    const long count = static_cast<long>(onsets.size());
    auto strongest = [&](double frame) {
        const long centre = round ? std::lround(frame / hop) : static_cast<long>(frame / hop);
        double best = 0;
        for (long k = centre - before; k <= centre + after; ++k) {
            // Wraps at both ends, so the search around beat 0 also sees the last steps of the
            // loop, where the start of an early hit may lie.
            best = std::max(best, onsets[static_cast<size_t>(((k % count) + count) % count)]);
        }
        return best;
    };
    double on = 0;
    double off = 0;
    for (int k = 0; k < beats; ++k) {
        on += strongest(k * beat);
        off += strongest((k + 0.5) * beat);
    }
    // Beats and off-beats are equal in number, so the sums have the same ratio as the means. With
    // nothing at all between the beats the ratio has no value, and 99.9, the cap of the normal
    // case, is given instead.
    if (off <= 0) {
        return on > 0 ? 99.9 : 0.0;
    }
    return std::min(99.9, on / off);
}

} // namespace

double FluxBeatClarity(const Signal& s, int beats) {
    return OnBeatOverOffBeat(SpectralFlux(s, true), s.Frames(), beats, static_cast<double>(FluxHop(s)), true,
                             1, 1);
}

double BeatClarity(const std::vector<double>& onsets, size_t frames, int beats) {
    // The strongest onset from 6 ms before a grid point to 23 ms after it: the smoothed
    // envelopes rise over the first milliseconds of a hit.
    return OnBeatOverOffBeat(onsets, frames, beats, static_cast<double>(kHop), false, 2, 8);
}

// Finds the period at which the onsets best repeat themselves, then gives it as a tempo. Fewer
// than 16 onsets, a rate that is not positive or an empty range of lags returns the Tempo as
// constructed.
Tempo EstimateTempo(const std::vector<double>& onsets, int rate) {
    Tempo result;
    const size_t count = onsets.size();
    if (count < 16 || rate <= 0) {
        return result;
    }
    const double mean = std::accumulate(onsets.begin(), onsets.end(), 0.0) / count;
    // Onsets are a hop or two wide; smoothed over a few hops, a period that falls between two
    // whole lags still peaks in one place, and the parabola finds it.
    std::vector<double> x(count, 0.0);
    const double kernel[7] = {1, 4, 9, 12, 9, 4, 1};
    for (size_t i = 0; i < count; ++i) {
        for (int k = -3; k <= 3; ++k) {
            const long j = static_cast<long>(i) + k;
            if (j >= 0 && j < static_cast<long>(count)) {
                // The weights add up to 40, so smoothing keeps the level. The mean is taken off
                // first, because a constant part would correlate equally at each lag and flatten
                // the peaks.
                x[i] += (onsets[static_cast<size_t>(j)] - mean) * kernel[k + 3] / 40.0;
            }
        }
    }
    auto autocorrelation = [&](long lag) {
        if (lag <= 0 || static_cast<size_t>(lag) >= count) {
            return 0.0;
        }
        double sum = 0;
        for (size_t t = 0; t + lag < count; ++t) {
            sum += x[t] * x[t + lag];
        }
        // Divided by the number of pairs that overlap, so long lags, which have fewer pairs, are
        // not at a disadvantage when compared with short ones.
        return sum / static_cast<double>(count - lag);
    };
    // The peak of the autocorrelation among integer lags [from, to], refined by a parabola.
    auto refine = [&](long best) {
        const double value = autocorrelation(best);
        const double before = autocorrelation(best - 1);
        const double after = autocorrelation(best + 1);
        const double curve = before - 2 * value + after;
        // The top of a parabola through three neighbouring values. With 0.8, 1.0 and 0.9 the curve
        // is -0.3 and the shift 0.5 * -0.1 / -0.3, about 0.17 towards the higher side. Where the
        // curve does not bend down there is no top, and the whole lag is kept.
        const double shift = curve < 0 ? 0.5 * (before - after) / curve : 0.0;
        return best + std::clamp(shift, -0.5, 0.5);
    };
    auto peak = [&](long from, long to) {
        long best = from;
        double bestValue = -1e300;
        for (long lag = from; lag <= to; ++lag) {
            const double v = autocorrelation(lag);
            if (v > bestValue) {
                bestValue = v;
                best = lag;
            }
        }
        return refine(best);
    };
    // A lag in hops and a tempo convert into each other by dividing this number. The lags searched
    // run from 300 down to 30 beats a minute, and no further than half the onsets, so that each
    // lag still has many pairs to average.
    const double hopsPerMinute = 60.0 * rate / kHop;
    const long half = static_cast<long>(count / 2);
    const long shortest = std::max(2L, static_cast<long>(hopsPerMinute / 300.0));
    const long longest = std::min(half, static_cast<long>(std::ceil(hopsPerMinute / 30.0)));
    if (shortest >= longest) {
        return result;
    }
    // A periodic signal peaks at every multiple of its period, about equally: the period is
    // the shortest peak within 10 % of the highest.
    std::vector<double> values(static_cast<size_t>(longest - shortest + 3));
    for (long lag = shortest - 1; lag <= longest + 1; ++lag) {
        values[static_cast<size_t>(lag - shortest + 1)] = autocorrelation(lag);
    }
    const double highest = *std::max_element(values.begin() + 1, values.end() - 1);
    long chosen = shortest;
    for (long lag = shortest; lag <= longest; ++lag) {
        const size_t k = static_cast<size_t>(lag - shortest + 1);
        if (values[k] >= 0.9 * highest && values[k] >= values[k - 1] && values[k] >= values[k + 1]) {
            chosen = lag;
            break;
        }
    }
    double period = refine(chosen);
    // The same period repeats at its multiples; the furthest one pins it down most closely.
    for (long m = 2; m * period <= half; m *= 2) {
        const long centre = std::lround(m * period);
        period = peak(std::max(1L, centre - 4), std::min(half, centre + 4)) / m;
    }
    result.strongest = hopsPerMinute / period;
    result.bpm = result.strongest;
    // Doubles or halves the tempo into the range from 70 up to but not including 140, since a loop
    // may repeat most strongly every half beat or every two beats: 48 and 192 both become 96. The
    // unfolded value stays in strongest.
    while (result.bpm < 70.0) {
        result.bpm *= 2;
    }
    while (result.bpm >= 140.0) {
        result.bpm /= 2;
    }
    return result;
}

// Runs the loop meters on one track or stack. The bpm must not be zero, as it is divided by: at 96
// bpm and 48 kHz, eight bars are 32 * 0.625 * 48000 = 960000 frames. Fewer than two frames have no
// step to measure, and only the lengths are filled in.
LoopReport MeasureLoop(const Signal& s, double bpm) {
    LoopReport r;
    const size_t n = s.Frames();
    r.frames = n;
    r.expectedFrames = kBars * 4.0 * 60.0 / bpm * s.rate;
    if (n < 2) {
        return r;
    }
    // The seam against the loop's own steps: its 99.9th percentile, and the steps at the other
    // bar lines, where a hit may start as sharply as the loop's first one does.
    std::vector<float> steps;
    steps.reserve(s.samples.size());
    for (int ch = 0; ch < s.channels; ++ch) {
        for (size_t i = 0; i + 1 < n; ++i) {
            steps.push_back(std::fabs(s.samples[(i + 1) * s.channels + ch] - s.samples[i * s.channels + ch]));
        }
    }
    auto at = steps.begin() + static_cast<long>(steps.size() * 999 / 1000);
    // Puts just the element at the 99.9 % place where sorting would, which is cheaper than a full
    // sort; the order of the others is lost, which does not matter here.
    std::nth_element(steps.begin(), at, steps.end());
    auto stepAround = [&](size_t frame) {
        double largest = 0;
        for (long d = -2; d <= 2; ++d) {
            // The length is added before the offset so that frame 0 with d = -2 stays positive.
            // For frame 0, before is the last frame, so this is the jump heard when the loop
            // starts again. Two frames either side allow for bar lines that fall between frames.
            const size_t j = static_cast<size_t>((static_cast<long>(frame + n) + d) % static_cast<long>(n));
            const size_t before = (j + n - 1) % n;
            for (int ch = 0; ch < s.channels; ++ch) {
                largest =
                    std::max(largest, static_cast<double>(std::fabs(s.samples[j * s.channels + ch] -
                                                                    s.samples[before * s.channels + ch])));
            }
        }
        return largest;
    };
    double reference = *at;
    for (int bar = 1; bar < kBars; ++bar) {
        reference =
            std::max(reference, stepAround(static_cast<size_t>(std::llround(bar * double(n) / kBars))));
    }
    // How many times larger the step at the seam is than the reference: 0.06 against 0.05 gives
    // 1.2. A reference of 0 gives 0.
    r.seam = reference > 0 ? stepAround(0) / reference : 0.0;
    const Onsets onsets = OnsetStrength(s, true);
    r.tempo = EstimateTempo(onsets.full, s.rate);
    const int beats = kBars * 4;
    r.clarity = BeatClarity(onsets.full, n, beats);
    r.clarityLow = BeatClarity(onsets.low, n, beats);
    r.clarityHigh = BeatClarity(onsets.high, n, beats);
    r.clarityFlux = FluxBeatClarity(s, beats);
    r.peakDb = SamplePeakDb(s);
    r.truePeakDb = TruePeakDb(s, true);
    r.lufs = IntegratedLoudness(s, true);
    r.dc = DcOffset(s);
    return r;
}

EffectReport MeasureEffect(const Signal& s) {
    EffectReport r;
    const size_t n = s.Frames();
    r.frames = n;
    if (n == 0) {
        return r;
    }
    r.peakDb = SamplePeakDb(s);
    r.truePeakDb = TruePeakDb(s, false);
    r.momentaryLufs = MaxMomentaryLoudness(s);
    r.dc = DcOffset(s);
    for (int ch = 0; ch < s.channels; ++ch) {
        // The loudest channel in the very last frame. A sound that stops there drops to silence in
        // one step, so a high value is heard as a click.
        r.endLevel =
            std::max(r.endLevel, static_cast<double>(std::fabs(s.samples[(n - 1) * s.channels + ch])));
    }
    return r;
}

// Built at the first call and then kept, so the reference stays valid for the whole run. Each
// level gives two stacks that share drums, bass and lead, the second with the section track in
// place of the base. FormatTables finds a stack's tempo by its name, so names must differ.
const std::vector<Stack>& Stacks() {
    static const std::vector<Stack> stacks = [] {
        struct Level {
            const char* name;
            double bpm;
            const char* base;
            const char* drums;
            const char* bass;
            const char* lead;
            const char* section;
        };
        const Level levels[] = {
            {"City", 96, "01.Base_Loop_96bpm.ogg", "02.Drums_Loop_96bpm.ogg", "03.Bass_Loop_96bpm.ogg",
             "04.Lead_Loop_96bpm.ogg", "05.Section2_Loop_96bpm.ogg"},
            {"Carnival", 134, "Carnival_Base_Loop_134bpm.ogg", "Carnival_Drums_Loop_134bpm.ogg",
             "Carnival_Bass_Loop_134bpm.ogg", "Carnival_Lead_Loop_134bpm.ogg",
             "Carnival_Section2_Loop_134bpm.ogg"},
            {"Gold", 118, "Gold_Base_Loop_118bpm.ogg", "Gold_Drums_Loop_118bpm.ogg",
             "Gold_Bass_Loop_118bpm.ogg", "Gold_Lead_Loop_118bpm.ogg", "Gold_Section2_Loop_118bpm.ogg"},
        };
        std::vector<Stack> out;
        for (const Level& l : levels) {
            out.push_back({l.name, l.bpm, {l.base, l.drums, l.bass, l.lead}});
            out.push_back({std::string(l.name) + " Section2", l.bpm, {l.section, l.drums, l.bass, l.lead}});
        }
        out.push_back({"Menu", 100, {"Menu_Loop_100bpm.ogg"}});
        return out;
    }();
    return stacks;
}

// The flag marks effects that must also be heard over the loudest stack; the others are only kept
// from being too loud.
const std::vector<Effect>& Effects() {
    static const std::vector<Effect> effects = {
        {"MenuSFX_Select.wav", true}, {"placeholder_JUMP.ogg", true}, {"placeholder_damaged.ogg", false},
        {"playerReflect.ogg", false}, {"levelose.ogg", false},        {"Transition_Riser.ogg", false},
    };
    return effects;
}

double TempoOfName(const std::string& name) {
    // The digits between the last '_' and "bpm.".
    const size_t end = name.rfind("bpm.");
    if (end == std::string::npos) {
        return 0.0;
    }
    // Walks back over the digits, so "01.Base_Loop_96bpm.ogg" gives 96. A name with no digits
    // there, or with something other than '_' before them, gives 0, which Analyse reports:
    // "_96.5bpm." stops at the point and fails in this way. The test for start == 0 guards the
    // look at the character before.
    size_t start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) {
        --start;
    }
    if (start == end || start == 0 || name[start - 1] != '_') {
        return 0.0;
    }
    return std::stod(name.substr(start, end - start));
}

namespace {

// Runs job(0) .. job(count - 1) on a few threads; each job writes only its own slot.
template <typename F> void ForEach(size_t count, F&& job) {
    // At most four threads and no more than there are jobs; the clamp also covers a reported
    // hardware count of 0. The calling thread is one of them, so one fewer is started.
    const size_t threads = std::min<size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (size_t t = 0; t + 1 < threads; ++t) {
        pool.emplace_back([&] {
            // The atomic counter hands each index to exactly one thread, whichever is free, so a
            // long job does not hold up the others. The lambda uses this function's locals by
            // reference, which is why all threads are joined before it returns.
            for (size_t i; (i = next++) < count;) {
                job(i);
            }
        });
    }
    for (size_t i; (i = next++) < count;) {
        job(i);
    }
    for (std::thread& t : pool) {
        t.join();
    }
}

// The format must hold exactly one conversion for a double. Text beyond 63 characters is cut off.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The cells must stay in the order of the header in FormatTables. The strongest period is shown in
// beats: a loop of 96 bpm that repeats most strongly at 48 a minute gives 2.00.
std::string LoopLine(const Row& row, double bpm) {
    const LoopReport& r = row.loop;
    return "| " + row.name + " | " + std::to_string(r.frames) + " | " +
           Format("%+.1f", static_cast<double>(r.frames) - r.expectedFrames) + " | " +
           Format("%.2f", r.seam) + " | " + Format("%.2f", r.tempo.bpm) + " | " +
           Format("%.2f", bpm / r.tempo.strongest) + " | " + Format("%.2f", r.clarity) + " | " +
           Format("%.2f", r.clarityLow) + " | " + Format("%.2f", r.clarityHigh) + " | " +
           Format("%.2f", r.clarityFlux) + " | " + Format("%.1f", r.peakDb) + " | " +
           Format("%.1f", r.truePeakDb) + " | " + Format("%.1f", r.lufs) + " | " + Format("%.4f", r.dc) +
           " |\n";
}

} // namespace

std::vector<std::string> LoopProblems(const LoopReport& r, double bpm, bool stack) {
    std::vector<std::string> out;
    if (std::fabs(static_cast<double>(r.frames) - r.expectedFrames) > 1.0) {
        out.push_back("not 8 bars: " + std::to_string(r.frames) + " frames, 8 bars are " +
                      Format("%.1f", r.expectedFrames));
    }
    if (std::fabs(r.dc) > kMaxDc) {
        out.push_back("DC offset " + Format("%.4f", r.dc));
    }
    if (r.seam > kMaxSeam) {
        out.push_back("a step at the seam " + Format("%.2f", r.seam) + " times the loop's largest");
    }
    // A single track is judged only on length, offset and seam. Loudness, clipping and beat depend
    // on what plays together, and a lead alone need not carry the beat.
    if (!stack) {
        return out;
    }
    if (r.truePeakDb > kMaxTruePeakDb) {
        out.push_back("clips: true peak " + Format("%+.2f", r.truePeakDb) + " dBTP");
    }
    if (r.clarity < kMinClarity || r.clarityLow < kMinClarity || r.clarityHigh < kMinClarity) {
        out.push_back("beat unclear: " + Format("%.2f", r.clarity) + " (below 200 Hz " +
                      Format("%.2f", r.clarityLow) + ", above " + Format("%.2f", r.clarityHigh) + ")");
    }
    if (r.clarityFlux < kMinFluxClarity) {
        out.push_back("beat unclear by plain spectral flux: " + Format("%.2f", r.clarityFlux));
    }
    if (std::fabs(r.lufs - kTargetLufs) > kLufsTolerance) {
        out.push_back("loudness " + Format("%.1f", r.lufs) + " LUFS");
    }
    // Compares the folded tempo, so a stack's nominal bpm has to lie from 70 to under 140, as
    // those in Stacks do; one of 150 would be measured as 75 and reported.
    if (std::fabs(r.tempo.bpm - bpm) > kTempoTolerance) {
        out.push_back("tempo " + Format("%.2f", r.tempo.bpm) + " bpm");
    }
    return out;
}

// The folder is put straight before each name, so it has to end with its separator. Problems with
// single files go into the analysis itself, those found by measuring into the row concerned, and a
// file that cannot be used does not stop the rest.
Analysis Analyse(const std::string& folder, const std::vector<std::string>& musicNames) {
    Analysis a;
    // Every file once, however many stacks it is part of.
    std::vector<std::string> names = musicNames;
    for (const Stack& stack : Stacks()) {
        names.insert(names.end(), stack.tracks.begin(), stack.tracks.end());
    }
    for (const Effect& effect : Effects()) {
        names.push_back(effect.name);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<Signal> signals(names.size());
    // Chars rather than bools, because a vector of bool packs several flags into one byte and
    // threads writing neighbouring flags would disturb each other.
    std::vector<char> decoded(names.size(), 0);
    ForEach(names.size(), [&](size_t i) { decoded[i] = Decode(folder + names[i], signals[i]); });
    std::map<std::string, const Signal*> byName;
    for (size_t i = 0; i < names.size(); ++i) {
        if (decoded[i]) {
            // Points into signals, which must not change size from here on. Jobs hold these
            // pointers too.
            byName[names[i]] = &signals[i];
        } else {
            a.problems.push_back("cannot decode \"" + names[i] + "\"");
        }
    }
    auto load = [&](const std::string& name) -> const Signal* {
        const auto found = byName.find(name);
        return found == byName.end() ? nullptr : found->second;
    };

    struct Job {
        std::string name;
        double bpm;
        bool stack;
        // A stack owns its sum, and its signal pointer stays null: a pointer to the sum inside the
        // job would go stale when the jobs vector moves its elements. The measuring step picks one
        // of the two by the stack flag.
        Signal sum; // a stack's tracks added up
        const Signal* signal;
    };
    std::vector<Job> jobs;
    for (const std::string& name : musicNames) {
        const Signal* s = load(name);
        const double bpm = TempoOfName(name);
        if (s && bpm <= 0) {
            a.problems.push_back("no tempo in the name \"" + name + "\"");
        } else if (s) {
            jobs.push_back({name, bpm, false, {}, s});
        }
    }
    for (const Stack& stack : Stacks()) {
        std::vector<const Signal*> parts;
        for (const std::string& track : stack.tracks) {
            parts.push_back(load(track));
        }
        // A missing track was already reported as undecodable, so its stacks are passed over
        // without a second message.
        if (std::find(parts.begin(), parts.end(), nullptr) != parts.end()) {
            continue;
        }
        Job job{stack.name, stack.bpm, true, Sum(parts), nullptr};
        if (job.sum.Frames() == 0) {
            a.problems.push_back("the tracks of " + stack.name + " differ in length or channels");
            continue;
        }
        jobs.push_back(std::move(job));
    }
    // Sized before the threads start, so each job writes to its own row without a lock and the
    // rows keep the order of the jobs.
    std::vector<Row> rows(jobs.size());
    ForEach(jobs.size(), [&](size_t i) {
        const Job& job = jobs[i];
        rows[i].name = job.name;
        rows[i].loop = MeasureLoop(job.stack ? job.sum : *job.signal, job.bpm);
        rows[i].problems = LoopProblems(rows[i].loop, job.bpm, job.stack);
    });
    for (size_t i = 0; i < jobs.size(); ++i) {
        (jobs[i].stack ? a.stacks : a.tracks).push_back(std::move(rows[i]));
    }

    // Starting values at the far ends, so that the first stack replaces them; they remain if there
    // is no stack, and effects are then compared with 0 and -200.
    double quietest = 0;
    double loudest = -200;
    for (const Row& row : a.stacks) {
        quietest = std::min(quietest, row.loop.lufs);
        loudest = std::max(loudest, row.loop.lufs);
    }
    for (const Effect& effect : Effects()) {
        const Signal* s = load(effect.name);
        if (!s) {
            continue;
        }
        EffectRow row{effect.name, MeasureEffect(*s), 0, 0, {}};
        // With stacks from -16 to -13 LUFS, an effect at -12 is 4 dB over the quietest and 1 dB
        // over the loudest. The upper limit uses the quietest, where an effect stands out most,
        // and the lower limit the loudest, where it is most easily buried.
        row.overQuietest = row.effect.momentaryLufs - quietest;
        row.overLoudest = row.effect.momentaryLufs - loudest;
        if (std::fabs(row.effect.dc) > kMaxDc) {
            row.problems.push_back("DC offset " + Format("%.4f", row.effect.dc));
        }
        if (row.effect.endLevel > kMaxEndLevel) {
            row.problems.push_back("ends on a click: last frame at " + Format("%.3f", row.effect.endLevel));
        }
        if (row.effect.truePeakDb > kMaxTruePeakDb) {
            row.problems.push_back("clips: true peak " + Format("%+.2f", row.effect.truePeakDb) + " dBTP");
        }
        if (row.overQuietest > kMaxEffectOverMusic) {
            row.problems.push_back(Format("%.1f", row.overQuietest) + " dB over the quietest mix");
        }
        if (effect.overTheMix && row.overLoudest < kMinAudibleUnderMusic) {
            row.problems.push_back(Format("%.1f", -row.overLoudest) + " dB under the loudest mix");
        }
        a.effects.push_back(std::move(row));
    }
    return a;
}

std::string FormatTables(const Analysis& a) {
    const std::string header = " | Frames | Off 8 bars | Seam | Tempo | Strongest period (beats) | Clarity | "
                               "Clarity < 200 Hz | Clarity > 200 Hz | Clarity, plain flux | "
                               "Peak dBFS | True peak dBTP | LUFS | DC |\n"
                               "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    std::string out = "| Track" + header;
    for (const Row& row : a.tracks) {
        // The tempo is not kept in a row, so it is read from the track's name again; stacks look
        // theirs up in Stacks by name.
        out += LoopLine(row, TempoOfName(row.name));
    }
    out += "\n| Level stack" + header;
    for (const Row& row : a.stacks) {
        double bpm = 0;
        for (const Stack& s : Stacks()) {
            bpm = s.name == row.name ? s.bpm : bpm;
        }
        out += LoopLine(row, bpm);
    }
    out += "\n| Effect | Frames | Max momentary LUFS | Over the quietest mix | Over the loudest mix | "
           "True peak dBTP | DC | Last frame |\n|---|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const EffectRow& row : a.effects) {
        const EffectReport& e = row.effect;
        out += "| " + row.name + " | " + std::to_string(e.frames) + " | " + Format("%.1f", e.momentaryLufs) +
               " | " + Format("%+.1f", row.overQuietest) + " | " + Format("%+.1f", row.overLoudest) + " | " +
               Format("%.1f", e.truePeakDb) + " | " + Format("%.4f", e.dc) + " | " +
               Format("%.4f", e.endLevel) + " |\n";
    }
    return out;
}

} // namespace measure
