// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// What the command line asks the game to do.
struct CommandLine {
    enum class Mode {
        Play,    // the game, from the start-up screens or straight at a level file
        Help,    // print the usage and end
        Version, // print the name and version and end
        Record,  // play and write every input event with its frame number to a run file
        Replay,  // play a run file back without the frame limiter
        Check,   // check level and archetype files and end
        Error,   // the arguments make no sense; error says why
    };

    Mode mode = Mode::Play;
    // The level file to start at; empty for the usual start (splash screen, menu).
    std::string levelFile;
    // Whether a level file was named at all: an empty name is a file that cannot be opened, not
    // the usual start.
    bool levelFileGiven = false;
    std::string runFile;
    // A recording played by this script instead of a person.
    std::string scriptFile;
    std::vector<std::string> checkFiles;
    // Replays keep the window hidden unless asked to show it.
    bool showWindow = false;
    std::string error;
};

// Reads the arguments after the program name. Never fails hard: bad arguments give Mode::Error.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text `briska --help` prints.
std::string UsageText();
