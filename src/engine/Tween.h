// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Moves one float linearly towards a goal over a duration, one frame step at a time.
struct Tween {
    // Stores from into the value, then moves it towards to over duration seconds. A duration
    // of 0 or less puts the value at the goal at once and the tween is done.
    void Start(float& value, float from, float to, float duration);
    // The same from the value's current content.
    void Start(float& value, float to, float duration);
    // Spends dt: the value moves by rate × dt while time is left; once the time runs out the
    // tween is done and the value stays where the last whole step put it.
    void Step(float dt);

    float* target = nullptr; // not owned
    float rate = 0.0f;       // units per second
    bool done = false;
    float timeLeft = 0.0f; // seconds
};
