// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Turns a real output device's readings of a looping channel into the position the player hears.
//
// The mixer moves a source's offset only when it runs, in steps of one device period (21 to
// 46 ms here), and the offset runs ahead of the speakers by the device latency (about 47 ms).
// Beats timed on the raw offset would fire early and jitter by a period. This follows the
// readings minus their latency, advances with the steady clock between mixer steps, leans
// towards every fresh reading and never goes back except where the track loops.
class HeardPosition {
public:
    // Forgets everything; the next reading starts a new track from that reading.
    void Reset();

    // offset: seconds into the track where the mixer last left the source, in [0, length);
    // latency: how far the output lags that offset; now: steady-clock seconds.
    // Returns the heard position in seconds, in [0, length).
    double Update(double offset, double latency, double length, double now);

    // Readings further off the estimate than this are taken as they are (a restart or a stall).
    static constexpr double kResyncSeconds = 0.1;
    // Share of a fresh reading's error corrected at once; the rest is spread over later steps.
    static constexpr double kCorrectionGain = 0.25;
    // The estimate may run ahead of the last reading by at most about two device periods: if the
    // mixer stops producing readings (a stalled device), the heard position stops too.
    static constexpr double kMaxAheadSeconds = 0.1;

private:
    bool started = false;
    double lastOffset = 0.0;
    int64_t loops = 0;
    double estimate = 0.0; // heard seconds since the first reading, loops unwrapped
    double estimateAt = 0.0;
    double returned = 0.0; // the largest value handed out, unwrapped
};
