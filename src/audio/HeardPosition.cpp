// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/HeardPosition.h"

#include <algorithm>
#include <cmath>

void HeardPosition::Reset() {
    *this = HeardPosition();
}

double HeardPosition::Update(double offset, double latency, double length, double now) {
    if (length <= 0.0) {
        return 0.0;
    }
    if (!started) {
        started = true;
        lastOffset = offset;
        estimate = std::max(0.0, offset - latency);
        estimateAt = now;
        returned = estimate;
        return std::fmod(returned, length);
    }

    // The game never seeks, so an offset that went down means the source looped.
    if (offset < lastOffset) {
        ++loops;
    }
    const bool fresh = offset != lastOffset;
    lastOffset = offset;
    const double measured = static_cast<double>(loops) * length + offset - latency;
    const double sinceLast = std::max(0.0, now - estimateAt);

    double predicted = estimate + sinceLast;
    if (fresh) {
        // The mixer step happened somewhere since the last reading, on average half that time
        // ago. Correcting only part of the error keeps the period's jitter out of the clock.
        const double error = measured + std::min(sinceLast, kMaxAheadSeconds) / 2.0 - predicted;
        if (std::fabs(error) > kResyncSeconds) {
            predicted = measured;
        } else {
            predicted += error * kCorrectionGain;
        }
    }
    predicted = std::min(predicted, measured + kMaxAheadSeconds);
    estimate = predicted;
    estimateAt = now;

    returned = std::max(returned, estimate);
    return std::fmod(std::max(0.0, returned), length);
}
