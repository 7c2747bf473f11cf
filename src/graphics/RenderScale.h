// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What share of the window's size the scene is drawn at before it is scaled up to the window.
// Full draws straight at the window's size, as the game always has; Auto lets the frames decide.
enum class RenderScale { Full, ThreeQuarters, Half, Auto };

// The fixed fraction of a setting; Auto has none (its governor decides) and gives 1.
float FixedRenderScale(RenderScale scale);

// Chooses the automatic render scale from the frames as they are measured. Over each second of
// frames (the first quarter of a second after a start) it steps down when the frames took longer
// than the step on average (the game would be running in slow motion), as far at once as the
// pixels say the frame needs, and steps up when the frame's work, grown by the pixels the next step
// up adds, would still leave a quarter of the step free, two seconds running. The gap between the
// two rules keeps the scale from flickering between neighbouring steps.
class RenderScaleGovernor {
public:
    // The steps, largest first; the last one is the floor.
    static constexpr int kStepCount = 5;
    static constexpr float kSteps[kStepCount] = {1.0f, 0.875f, 0.75f, 0.625f, 0.5f};
    // A frame this long is a hitch (a level load, a stall) and says nothing about the scale.
    static constexpr float kHitchSeconds = 0.25f;

    // interval: seconds between the starts of this frame and the one before; work: seconds the
    // frame worked before the limiter's wait (the whole interval when that is unknown).
    void AddFrame(float interval, float work);
    float Scale() const { return kSteps[step]; }
    // Back to the full size, with nothing measured.
    void Reset();

    int step = 0;

private:
    void EndWindow();

    float windowSeconds = 0.0f;
    float workSeconds = 0.0f;
    int frames = 0;
    int roomyWindows = 0;
    bool decided = false; // a window has ended since the start or the last reset
};
