// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CommandLine.h"
#include "RunScript.h"

#include <string>

struct LevelInfo;

// Tempo of a level file that is not in the level table.
constexpr int kUntabledLevelTempo = 120;
// The level number kept while a level file outside the table is played: no table entry, so the
// start-up screens' timers stay still and a reload request reports itself instead of loading
// another file.
constexpr int kUntabledLevelNumber = 0;

// The table entry whose file is this path (compared as files, so "./Resources/..." matches), or
// null. Of two entries with one file, the one that initialises its entities wins.
const LevelInfo* FindLevelInfoForFile(const std::string& path);

// The folder the editor's file dialogs open in when the game starts at this level file.
std::string LevelFolder(const std::string& path);

// Switches the running game to the level file at once: a table file as its level number does
// (tempo, camera offset, cursor), any other at 120 bpm. Returns the level number now current.
int StartAtLevelFile(const std::string& path);

// Tells, frame by frame, whether the level being played asked for its exit: a level request
// made while it is loaded. Read from the level manager's fields after each frame, so requests
// made through RequestLevel and by setting the fields directly both count.
class LevelExitWatch {
public:
    enum class Outcome {
        Playing,  // nothing asked, or a reload of the same level
        Finished, // the level asked for its exit (the next level, the end screen)
        Left,     // the level was left for a menu (the pause menu's quit)
    };

    // startLevel: the level number the played level runs under. wholeGame: the run starts at the
    // start-up screens and is finished when the end screen is asked for.
    LevelExitWatch(int startLevel, bool wholeGame) : start(startLevel), whole(wholeGame) {}

    // levelNumber and changeRequest are the level manager's after a frame.
    Outcome Check(int levelNumber, bool changeRequest);
    // The same for the level manager's level this frame; playing while there is none.
    Outcome CheckCurrent();
    // The level number asked for when the outcome was decided.
    int RequestedLevel() const { return requested; }

private:
    int start;
    bool whole;
    int requested = 0;
};

class Engine;
struct RunFile;

// Plays the run's events back into the created game, frame after frame without the limiter,
// until the level asks for its exit (status 0) or the recording ends, the level is left or the
// game quits first (a line on standard error, status 1).
int PlayBack(Engine& engine, const RunFile& run, int startLevel, bool wholeGame);

// Plays, records or replays as the command line says; returns the process's exit status.
int RunFromCommandLine(const CommandLine& commandLine);

// The player's x and the music's beat at this frame, for a script deciding its next key.
RunScriptPlayer::World LookAtWorld(int frame);
