// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Tween.h"

// Start fixes a constant rate and keeps a pointer to the caller's float, which must stay alive
// while Step adds to it.
void Tween::Start(float& value, float from, float to, float duration) {
    value = from;
    target = &value;
    if (duration <= 0.0f) {
        // No time to move in: a rate would divide by zero.
        value = to;
        rate = 0.0f;
        timeLeft = 0.0f;
        done = true;
        return;
    }
    rate = (to - from) / duration;
    timeLeft = duration;
    done = false;
}

void Tween::Start(float& value, float to, float duration) {
    Start(value, value, to, duration);
}

void Tween::Step(float dt) {
    if (done) {
        return;
    }
    timeLeft -= dt;
    // The step that overruns is dropped whole: at duration 1 and dt 0.4, two steps cover 80 per
    // cent and the third only sets done.
    if (timeLeft < 0.0f) {
        done = true;
        return;
    }
    if (target) {
        *target += rate * dt;
    }
}
