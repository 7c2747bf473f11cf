// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/RenderScale.h"

#include "engine/Engine.h"

#include <algorithm>

namespace {

// Frames this much over the step on average are slow, not jitter around it.
constexpr float kSlowFactor = 1.02f;
// The frame's predicted work at the next step up must leave this share of the step free.
constexpr float kRoomFactor = 0.75f;
// Windows with room in a row before stepping up.
constexpr int kRoomyWindowsToRise = 2;
// The first window after a start or a reset is this short, so a machine far too slow for the full
// size is not played in slow motion for a whole second first.
constexpr float kFirstWindowSeconds = 0.25f;

} // namespace

float FixedRenderScale(RenderScale scale) {
    switch (scale) {
    case RenderScale::ThreeQuarters:
        return 0.75f;
    case RenderScale::Half:
        return 0.5f;
    default:
        return 1.0f;
    }
}

void RenderScaleGovernor::AddFrame(float interval, float work) {
    if (!(interval > 0.0f) || interval > kHitchSeconds) {
        return;
    }
    windowSeconds += interval;
    workSeconds += work > 0.0f && work < interval ? work : interval;
    ++frames;
    if (windowSeconds >= (decided ? 1.0f : kFirstWindowSeconds)) {
        decided = true;
        EndWindow();
    }
}

void RenderScaleGovernor::EndWindow() {
    const float meanInterval = windowSeconds / static_cast<float>(frames);
    const float meanWork = workSeconds / static_cast<float>(frames);
    windowSeconds = 0.0f;
    workSeconds = 0.0f;
    frames = 0;
    if (meanInterval > kFixedStep * kSlowFactor) {
        roomyWindows = 0;
        // At least one step down; further at once when the frame, shrunk with the pixels of a
        // smaller step, would only fit the step there (down to the floor when none fits). The
        // shrinking counts the whole frame as fill, so the guess errs towards too high a scale,
        // which the next window corrects.
        int target = std::min(step + 1, kStepCount - 1);
        while (target + 1 < kStepCount) {
            const float shrink = kSteps[target] / kSteps[step];
            if (meanInterval * shrink * shrink <= kFixedStep) {
                break;
            }
            ++target;
        }
        step = target;
        return;
    }
    if (step == 0) {
        return;
    }
    // The fill grows with the pixels, the square of the scale; the rest of the work is counted
    // as if it grew too, which errs towards staying down.
    const float growth = kSteps[step - 1] / kSteps[step];
    if (meanWork * growth * growth < kFixedStep * kRoomFactor) {
        if (++roomyWindows >= kRoomyWindowsToRise) {
            --step;
            roomyWindows = 0;
        }
    } else {
        roomyWindows = 0;
    }
}

void RenderScaleGovernor::Reset() {
    *this = RenderScaleGovernor{};
}
