// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

// What the player has done in one level.
struct LevelProgress {
    bool finished = false;
    int bestMilliseconds = 0; // level start to exit, of the quickest finished run
    int fewestRespawns = 0;   // of the finished run with the fewest
};

// The player's record of finished levels, kept in "progress.xml", and the totals of the run
// being played (levels finished one after another since the last visit to the menus).
class Progress {
public:
    Progress();
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Reads the file and remembers the path for later writes. A missing file is an empty record.
    // A damaged one is named in one line on standard error and renamed to "<path>.bad", so the
    // next write cannot replace what the player had with nothing; the record starts empty.
    // Returns false for a damaged file.
    bool Load(const std::string& filePath);
    // The level finished after that many milliseconds with that many respawns: the best time
    // and the fewest respawns are each kept, the run's totals grow and the file is written.
    void Finish(int level, int milliseconds, int respawns);
    // The record of that level number (not finished when there is none).
    LevelProgress Of(int level) const;
    // Whether any level was ever finished.
    bool AnyFinished() const;
    // The game opened How to play by itself once: kept, so it never does again.
    void MarkHowToPlaySeen();
    // A new run starts: the totals go back to 0.
    void StartRun();
    // The file's text for the record now.
    std::string ToXml() const;
    bool Save() const;

    std::map<int, LevelProgress> levels;
    bool howToPlaySeen = false; // a file without it was written before it existed: not seen
    // The player's own record was read (the game itself); false where the defaults stand in for
    // it (recorded runs, the checker, the tests), which show no first-start help.
    bool playerRecord = false;
    int runMilliseconds = 0;
    int runRespawns = 0;
    int runLevels = 0;
    std::string path; // where Save writes; empty: nothing is written

    static Progress* instance;
};

// "1:13.2": minutes, seconds and tenths; hours run on as minutes.
std::string FormatPlayTime(int milliseconds);
