// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One setting of the player's: its name in "settings.xml" and in code, the value a player who
// never changed it gets, its range and how far one press on the Options screen moves it. A
// setting with choices takes only those values, in that order (a render scale of 100, 75, 50
// and 0 for automatic); otherwise every value of the range counts. A new setting is one row.
struct SettingRow {
    const char* name;
    int defaultValue;
    int minimum;
    int maximum;
    int step;
    std::span<const int> choices = {};
};

namespace setting {

inline constexpr const char* kMusicVolume = "MusicVolume";     // per cent
inline constexpr const char* kEffectsVolume = "EffectsVolume"; // per cent
inline constexpr const char* kFullScreen = "FullScreen";       // 1 full screen, 0 a window
// Milliseconds the sound reaches the player late (positive) or early; the obstacles wait for it.
inline constexpr const char* kAudioOffset = "AudioOffset";
// Per cent of the window's size the scene is drawn at, 0 for automatic (machines without a GPU).
inline constexpr const char* kRenderScale = "RenderScale";
// 0 spins out each frame exactly, 1 sleeps most of the wait (power saving, with vsync if offered).
inline constexpr const char* kFramePacing = "FramePacing";
// 0 never, 1 always, 2 automatic: a marker at the screen's edge flashes on the beat until the
// player has finished a level.
inline constexpr const char* kBeatPulse = "BeatPulse";
inline constexpr int kRenderScales[] = {100, 75, 50, 0};
inline constexpr int kBeatPulseOff = 0;
inline constexpr int kBeatPulseOn = 1;
inline constexpr int kBeatPulseAuto = 2;

// The game's settings. The defaults keep the game as it always was: full volume, full screen,
// no offset, the scene at the window's size and the exact limiter. The beat pulse's automatic
// default draws nothing where no progress was read (recorded runs, the checker, the tests).
inline constexpr SettingRow kTable[] = {
    {kMusicVolume, 100, 0, 100, 10},
    {kEffectsVolume, 100, 0, 100, 10},
    {kFullScreen, 1, 0, 1, 1},
    {kAudioOffset, 0, -300, 300, 5},
    {kRenderScale, 100, 0, 100, 1, kRenderScales},
    {kFramePacing, 0, 0, 1, 1},
    {kBeatPulse, kBeatPulseAuto, 0, 2, 1},
};

} // namespace setting

// The player's settings, read from and written to "settings.xml". A missing file means the
// defaults; a file that cannot be read or parsed, or a value that is not a number of its range,
// is named in one line on standard error and the defaults stand for what could not be read.
// Loading never writes: a broken file stays as it is until the player changes a setting.
class Settings {
public:
    // Called after a value changed, with the setting's name and its new value.
    using Listener = std::function<void(std::string_view name, int value)>;

    explicit Settings(std::span<const SettingRow> rows = setting::kTable);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The value, or 0 for a name the table lacks.
    int Get(std::string_view name) const;
    // Clamps the value into the setting's range (or onto its nearest choice) and keeps it. When
    // it differs from the old one the file is written (if a path is set) and the listener runs.
    // False for a name the table lacks.
    bool Set(std::string_view name, int value);
    // One step up (direction > 0) or down: the next choice, or the value moved by the step.
    bool Step(std::string_view name, int direction);
    // The table's row of that name, or null.
    const SettingRow* Find(std::string_view name) const;
    const std::span<const SettingRow>& Rows() const { return rows; }

    // Every value back to its default, without writing or calling the listener.
    void ResetToDefaults();
    // Reads the file at the path and remembers the path for later writes. Returns false when the
    // file exists but could not be read whole (it was reported).
    bool Load(const std::string& filePath);
    // The file's text for the values now.
    std::string ToXml() const;
    // Writes the file atomically; false (reported) when it cannot be written.
    bool Save() const;

    std::string path; // where Save writes; empty: nothing is written
    Listener changed;

    static Settings* instance;

private:
    int Clamped(const SettingRow& row, int value) const;

    std::span<const SettingRow> rows;
    std::vector<int> values;
};
