// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The editor's performance chart: four timings sampled about once a second, as seconds.
struct PerformanceStats {
    static constexpr int kHistory = 60;
    // The chart's vertical scale: 0 to 20 ms.
    static constexpr float kScaleMax = 0.02f;

    // What one sample reads from the systems.
    struct Readings {
        float drawTime = 0.0f;
        float entityTime = 0.0f;
        float collisionTime = 0.0f;
        int spritesDrawn = 0;
    };

    // One system's last update, as seconds and as a share of the real time between frames.
    struct SystemShare {
        std::string name;
        float seconds = 0.0f;
        float share = 0.0f;
    };

    // Adds dt to the timer; once it passes one second, takes a sample into the last slot and
    // shifts every history one place towards the front, so the last slot repeats the newest
    // sample until the next one. The frame time is the renderer's measured time between frames
    // (dt, the fixed step, only where nothing measured it); the systems' shares and the draw
    // scale are read from the engine and the renderer at the same moment.
    void Sample(float dt, const Readings& readings);
    // The "Performance" window: four overlapping plot lines over one chart, for a display of
    // width x height pixels; its close button clears `open`.
    void Draw(float width, float height, bool& open);

    float sampleTimer = 0.0f;
    float frameTimes[kHistory] = {};
    float drawTimes[kHistory] = {};
    float entityTimes[kHistory] = {};
    float collisionTimes[kHistory] = {};
    std::string overlay = "FPS: ";
    // Of the newest sample.
    std::vector<SystemShare> shares;
    float drawScale = 1.0f;
};
