// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Clock.h"

#include <chrono>
#include <thread>

// Reads the standard steady clock as whole nanoseconds, turns the gap between two readings into
// float seconds, and sleeps only for positive durations.
void Clock::SleepNanoseconds(int64_t nanoseconds) {
    if (nanoseconds > 0) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
    }
}

int64_t SteadyClock::NowNanoseconds() {
    // Without the leading :: this would call the member itself and recurse without end.
    return ::NowNanoseconds();
}

float SecondsBetween(int64_t fromNanoseconds, int64_t toNanoseconds) {
    const double difference = static_cast<double>(toNanoseconds - fromNanoseconds);
    return static_cast<float>(difference) / 1e9f;
}

int64_t NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
