// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/OffsetCalibration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The calibration loop's beat: 50 bpm, so that a quarter beat reaches past the setting's 300 ms.
constexpr double kBeat = 1.2;

// Presses on clicks k = first, first + 1, ... each `lag` seconds late.
std::vector<double> Steady(int first, int count, double lag) {
    std::vector<double> presses;
    for (int k = first; k < first + count; ++k) {
        presses.push_back(k * kBeat + lag);
    }
    return presses;
}

struct Case {
    std::string name;
    std::vector<double> presses;
    bool ready;
    int counted;
    int offsetMs;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back({"steady on the click", Steady(1, 20, 0.0), true, 16, 0});
    cases.push_back({"steady and late", Steady(1, 20, 0.120), true, 16, 120});
    cases.push_back({"steady and early", Steady(1, 20, -0.045), true, 16, -45});
    cases.push_back({"one short of enough", Steady(1, 19, 0.120), false, 15, 0});
    {
        // Uneven lags: the median, not the mean (which the 0.200s would pull up to 133).
        std::vector<double> presses = Steady(1, 4, 0.0);
        const double lags[] = {0.100, 0.110, 0.120, 0.200, 0.200, 0.100, 0.110, 0.120,
                               0.100, 0.110, 0.120, 0.200, 0.200, 0.100, 0.110, 0.120};
        for (int i = 0; i < 16; ++i) {
            presses.push_back((10 + i) * kBeat + lags[i]);
        }
        cases.push_back({"uneven: the middle two of sixteen", presses, true, 16, 115});
    }
    {
        // Presses half a beat and a third of a beat off are not counted; those at the edge are.
        std::vector<double> presses = Steady(1, 4, 0.0);
        std::vector<double> late = Steady(5, 16, 0.120);
        late.insert(late.begin() + 3, 9 * kBeat + 0.6);    // midway between clicks
        late.insert(late.begin() + 7, 13 * kBeat - 0.4);   // a third of a beat early
        late.insert(late.begin() + 9, 15 * kBeat + 0.31);  // just past a quarter beat
        late.insert(late.begin() + 11, 17 * kBeat + 0.29); // just inside: counted
        presses.insert(presses.end(), late.begin(), late.end());
        cases.push_back({"outliers left out", presses, true, 16, 120});
    }
    {
        // Early starts: presses before and between the first clicks while the player finds the
        // beat, all among the first four, which never count.
        std::vector<double> presses = {0.02, 0.31, 0.47, 0.88};
        const std::vector<double> steady = Steady(4, 16, 0.200);
        presses.insert(presses.end(), steady.begin(), steady.end());
        cases.push_back({"early starts", presses, true, 16, 200});
    }
    cases.push_back({"wireless headphones", Steady(1, 20, 0.280), true, 16, 280});
    cases.push_back({"a loop that wraps: times near 16 s and near 0",
                     [] {
                         std::vector<double> presses = Steady(26, 6, 0.080);
                         const std::vector<double> after = Steady(0, 14, 0.080);
                         presses.insert(presses.end(), after.begin(), after.end());
                         return presses;
                     }(),
                     true, 16, 80});
    cases.push_back({"nothing pressed", {}, false, 0, 0});
    return cases;
}

TEST(OffsetCalibrationTest, TheMedianLagOfTheCountedPresses) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const calibration::Proposal proposal = calibration::Propose(c.presses, kBeat);
        EXPECT_EQ(proposal.ready, c.ready);
        EXPECT_EQ(proposal.counted, c.counted);
        if (c.ready) {
            EXPECT_EQ(proposal.offsetMs, c.offsetMs);
        }
    }
}

TEST(OffsetCalibrationTest, NoBeatNoProposal) {
    const std::vector<double> presses = Steady(1, 20, 0.1);
    EXPECT_FALSE(calibration::Propose(presses, 0.0).ready);
}

} // namespace
