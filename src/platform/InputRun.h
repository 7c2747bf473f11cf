// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

union SDL_Event;

// One input event of a recorded run: what the window received and in which frame.
struct RunEvent {
    enum class Kind {
        KeyDown,         // scancode, keycode, modifiers, repeat
        KeyUp,           // scancode, keycode, modifiers
        Text,            // the typed UTF-8 text
        MouseMotion,     // x, y, relative x, relative y, buttons held
        MouseButtonDown, // button, clicks, x, y
        MouseButtonUp,   // button, clicks, x, y
        MouseWheel,      // x, y, flipped (0 or 1)
        FocusGained,
        FocusLost,
    };

    int frame = 0;
    Kind kind = Kind::KeyDown;
    int values[5] = {};
    std::string text;

    bool operator==(const RunEvent& other) const;
};

// A run file: the level it was recorded on, its input events in order and the frame at which the
// recording ended. A simple text file, one event per line:
//
//   BRISKA run 1
//   level Resources/Levels/TOLVEN - City.xml      (absent: recorded from the usual start)
//   120 keydown 79 1073741903 0 0 # Right           (frame, kind, numbers; "#" starts a comment)
//   190 keyup 79 1073741903 0 # Right
//   end 600
struct RunFile {
    std::string levelFile;
    int endFrame = 0;
    std::vector<RunEvent> events;
};

// The file's text; key lines carry the key's name as a comment.
std::string FormatRunFile(const RunFile& run);
// Reads a run file's text. On a fault it returns false with one line naming the line and the fault.
bool ParseRunFile(const std::string& text, RunFile& run, std::string& error);
bool ReadRunFile(const std::string& path, RunFile& run, std::string& error);
// Written next to the old file and renamed over it, so a failed write never leaves half a run.
bool WriteRunFile(const std::string& path, const RunFile& run, std::string& error);

// The SDL scancode of a key by its name ("Right", "Space", "Escape"); -1 for an unknown name.
int ScancodeFromName(const std::string& name);
// Queues a press or release of the key as the window would receive it, for the next pump; a
// script driving a recording uses it. False when the event could not be queued.
bool QueueKey(int scancode, bool down, uint32_t windowId);

// Records the input events the window receives, or plays a run's events back into the window's
// event queue at their frames. The window system's pump calls it; frames count its pumps since
// the run was attached.
class InputRun {
public:
    enum class Mode { Record, Replay };

    InputRun(Mode runMode, RunFile recorded = {});
    ~InputRun();
    InputRun(const InputRun&) = delete;
    InputRun& operator=(const InputRun&) = delete;

    // The events a run holds: keyboard, text, mouse and the window's focus. Everything else
    // (quit, close, size) comes from the real window in both modes.
    static bool IsRunInput(const SDL_Event& event);
    // Recording: keeps a copy of the event, stamped with the current frame.
    void Record(const SDL_Event& event);
    // Replaying: pushes the events of the current frame into SDL's queue, for the same pump.
    void PushFrameEvents(uint32_t windowId);
    // The pump is done with this frame.
    void EndFrame() { ++frame; }

    bool Recording() const { return mode == Mode::Record; }
    bool Replaying() const { return mode == Mode::Replay; }

    Mode mode;
    RunFile run;
    int frame = 0;
    size_t nextEvent = 0;

    static InputRun* instance;
};
