// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// A script that plays a level instead of a person, for recording runs without one. One step a
// line, taken in order: each waits for its condition, then presses or releases keys.
//
//   press Right                  no condition: at once
//   at x 1200 tap Space          when the player's x has reached 1200 (x< for "at most")
//   after 30 release Right       30 frames after the previous step
//   at frame 900 press Left      from frame 900 of the run on
//   at beat 8 tap Space          when the music is on beat 8 of its 32-beat loop (a bar is 4 beats)
//   at beat 2.5 of 8 tap Space   the same, counting the beats in groups of 8 (every two bars)
//   end 6000                     give up at this frame (default 12000, about 3 minutes)
//
// Keys are SDL's names ("Right", "Left", "Space", "Up", "Down", "Escape"; a name with a space in
// quotes: "Left Shift"); "tap" holds the key for kTapFrames frames. "#" starts a comment. Frame
// numbers (of "at frame", "after" and "end") are 0 to kMostScriptFrames.
struct RunScript {
    enum class Condition { None, XAtLeast, XAtMost, AfterFrames, AtFrame, AtBeat };
    enum class Action { Press, Release, Tap };

    struct Step {
        int line = 0;
        Condition condition = Condition::None;
        float value = 0.0f;
        float modulus = 32.0f; // beats of the group an "at beat" counts in
        Action action = Action::Press;
        int scancode = 0;
        std::string key;
    };

    std::vector<Step> steps;
    int endFrame = 12000;
};

// Frames a tapped key stays down.
constexpr int kTapFrames = 4;
// The longest run a script or a run file may ask for: about 46 hours of frames, far beyond any
// level, and small enough that every frame count stays well inside an int.
constexpr int kMostScriptFrames = 10'000'000;

// Reads a script's text; on a fault false and one line naming the line, the value and the fault.
bool ParseRunScript(const std::string& text, RunScript& script, std::string& error);
// Reads a script file through the game's file check (a regular file of at most
// files::kMostTextBytes); false with the reason otherwise.
bool ReadRunScript(const std::string& path, RunScript& script, std::string& error);

// Walks a script frame by frame.
class RunScriptPlayer {
public:
    explicit RunScriptPlayer(RunScript runScript) : script(std::move(runScript)) {}

    // What the world looks like before a frame.
    struct World {
        int frame = 0;
        bool hasPlayer = false;
        float playerX = 0.0f;
        float musicBeat = 0.0f; // beats since the start of the loop
    };
    struct KeyEvent {
        int scancode;
        bool down;
        bool operator==(const KeyEvent& other) const = default;
    };

    // The keys to press and release before this frame.
    std::vector<KeyEvent> Step(const World& world);
    bool Done() const { return next >= script.steps.size() && pendingReleases.empty(); }
    // The script line of the step it waits for, 0 when all are done.
    int WaitingLine() const { return next < script.steps.size() ? script.steps[next].line : 0; }

    RunScript script;

private:
    size_t next = 0;
    int lastStepFrame = 0;
    struct Release {
        int frame;
        int scancode;
    };
    std::vector<Release> pendingReleases;
};
