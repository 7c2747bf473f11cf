// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/OffsetCalibration.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace calibration {

// Reduces a list of press times to one offset in milliseconds. It keeps no state: callers pass the
// whole list again after each press, and offsetMs stays 0 until enough presses count.
Proposal Propose(std::span<const double> pressTimes, double beatSeconds) {
    Proposal proposal;
    // Written as a negation so that a NaN beat is refused along with zero and negative ones.
    if (!(beatSeconds > 0.0)) {
        return proposal;
    }
    std::vector<double> lags;
    // The first presses are skipped by position, whether or not they would have counted.
    for (size_t i = kIgnoredPresses; i < pressTimes.size() && static_cast<int>(lags.size()) < kCountedPresses;
         ++i) {
        const double t = pressTimes[i];
        if (!std::isfinite(t)) {
            continue;
        }
        // With a beat of 1.2, a press at 4.9 is nearest to click 4 at 4.8 and lags 0.1; one at 4.7
        // gives -0.1. A press at 5.2 lags 0.4, beyond the quarter beat of 0.3, and is left out.
        const double lag = t - std::round(t / beatSeconds) * beatSeconds;
        if (std::abs(lag) > beatSeconds * 0.25) {
            continue;
        }
        lags.push_back(lag);
    }
    proposal.counted = static_cast<int>(lags.size());
    proposal.ready = proposal.counted >= kCountedPresses;
    if (!proposal.ready) {
        return proposal;
    }
    std::sort(lags.begin(), lags.end());
    const size_t middle = lags.size() / 2;
    const double median = lags.size() % 2 ? lags[middle] : (lags[middle - 1] + lags[middle]) * 0.5;
    const long milliseconds = std::lround(median * 1000.0);
    proposal.offsetMs = static_cast<int>(
        std::clamp(milliseconds, -static_cast<long>(kLargestOffsetMs), static_cast<long>(kLargestOffsetMs)));
    return proposal;
}

} // namespace calibration
