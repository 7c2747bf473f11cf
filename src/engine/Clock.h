// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The monotonic clock the main loop reads; tests replace it to drive the frame limiter.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t NowNanoseconds() = 0;
    // Gives the thread up for about this long (the scheduler may wake it later); the power-saving
    // limiter sleeps through most of a frame's wait with it.
    virtual void SleepNanoseconds(int64_t nanoseconds);
};

class SteadyClock : public Clock {
public:
    int64_t NowNanoseconds() override;
};

// Seconds between two clock readings, rounded the way the whole engine measures time:
// nanoseconds as double, then to float, divided by 1e9 as float.
float SecondsBetween(int64_t fromNanoseconds, int64_t toNanoseconds);

// Nanoseconds of the process-wide steady clock; used for the per-system timings.
int64_t NowNanoseconds();
