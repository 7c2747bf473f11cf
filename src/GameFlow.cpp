// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameFlow.h"

#include "Game.h"
#include "RunScript.h"
#include "audio/AudioSystem.h"
#include "editor/Editor.h"
#include "engine/Engine.h"
#include "engine/FileCheck.h"
#include "engine/Message.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "graphics/EntityNames.h"
#include "platform/InputRun.h"
#include "platform/WindowsSystem.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <system_error>

namespace {

// Runs the game in one of three ways: plain play, recording the input into a run file, or playing
// such a file back and judging the result. RunFromCommandLine checks the level file, and the
// chosen mode then creates the engine, moves it to its starting level and drives the frames. The
// engine has to exist first, because the level switch and the exit watch work through the systems'
// static instances. Recording and replaying use frame-stepped sound, so a frame number means the
// same music time in both, and LevelExitWatch decides after each frame whether the run is over.
constexpr int kMainMenuLevel = level::kMainMenu;
constexpr int kLevelSelectionLevel = level::kLevelSelection;
constexpr int kEndScreenLevel = level::kEndScreen;

std::filesystem::path Normalised(const std::string& path) {
    std::error_code error;
    // Resolves links and dots as far as the path exists and accepts a tail that does not. The
    // error-code form does not throw for file system errors; on one, the path is tidied as text
    // alone.
    std::filesystem::path normal = std::filesystem::weakly_canonical(path, error);
    if (error) {
        normal = std::filesystem::path(path).lexically_normal();
    }
    return normal;
}

// The level file a play, record or replay starts at, checked before any window opens.
bool CheckLevelFile(const std::string& path, bool given = false) {
    // An empty path that was not given on the command line means the normal start-up and passes.
    // An empty path that was given goes to the file check like any other.
    const std::string why = path.empty() && !given ? std::string() : files::Problem(path);
    if (why.empty()) {
        return true;
    }
    std::cerr << "briska: cannot open level file \"" << files::Printable(path) << "\": " << why << std::endl;
    return false;
}

// A recording is written at its end; a run file that cannot be written is told before playing.
bool CheckRunFileWritable(const std::string& path) {
    const std::string why = files::WriteProblem(path);
    if (why.empty()) {
        return true;
    }
    std::cerr << "Record: \"" << files::Printable(path) << "\": cannot write: " << why << std::endl;
    return false;
}

// The level number a run is played under, after the game has been created.
int StartRun(const std::string& levelFile) {
    // Without a file the game stays on the level it was created with, and that number becomes the
    // start the exit watch compares with; 1 stands in when there is no level manager.
    if (levelFile.empty()) {
        return LevelManager::instance ? LevelManager::instance->levelNumber : 1;
    }
    return StartAtLevelFile(levelFile);
}

int Play(const CommandLine& commandLine) {
    GameOptions options;
    // This is the one mode that turns the player's files on; recordings and replays keep the
    // default settings, so a player's volume or offset cannot change a run.
    options.playerFiles = true;
    std::unique_ptr<Engine> engine = CreateGame(options);
    if (!commandLine.levelFile.empty()) {
        StartAtLevelFile(commandLine.levelFile);
    }
    RunGame(*engine, options);
    return 0;
}

int RecordScripted(const CommandLine& commandLine) {
    RunScript script;
    std::string error;
    // The script and the run file are both checked before the game is created, so a bad path ends
    // with status 1 before any frame is played.
    if (!ReadRunScript(commandLine.scriptFile, script, error)) {
        std::cerr << "Record: \"" << files::Printable(commandLine.scriptFile) << "\": " << error << std::endl;
        return 1;
    }
    if (!CheckRunFileWritable(commandLine.runFile)) {
        return 1;
    }

    GameOptions options;
    options.hiddenWindow = true;
    options.frameSteppedAudio = true;
    std::unique_ptr<Engine> engine = CreateGame(options);
    const int start = StartRun(commandLine.levelFile);
    LevelExitWatch watch(start, commandLine.levelFile.empty());
    RunFile recorded;
    // The level file is stored in the run, so a replay can find its level without being told it
    // again.
    recorded.levelFile = commandLine.levelFile;
    InputRun recorder(InputRun::Mode::Record, recorded);
    RunScriptPlayer player(script);
    const uint32_t windowId = WindowsSystem::instance ? WindowsSystem::instance->WindowId() : 0;
    bool finished = false;
    int frame = 0;
    for (; frame < script.endFrame; ++frame) {
        // The script decides from the world as the previous frame left it, and its keys are queued
        // before the update so that this frame can handle them.
        for (const RunScriptPlayer::KeyEvent& key : player.Step(LookAtWorld(frame))) {
            QueueKey(key.scancode, key.down, windowId);
        }
        engine->UpdateSystems();
        const LevelExitWatch::Outcome outcome = watch.CheckCurrent();
        if (outcome == LevelExitWatch::Outcome::Finished) {
            finished = true;
            break;
        }
        if (outcome == LevelExitWatch::Outcome::Left || !engine->running) {
            break;
        }
    }
    // A break leaves frame at the last updated frame, but running out of frames leaves it one
    // past. With an end of 600, an exit at 250 stores 250, and a run that never exits stores 599
    // instead of 600.
    recorder.run.endFrame = std::min(frame, script.endFrame - 1);
    engine->DestroySystems();
    if (!WriteRunFile(commandLine.runFile, recorder.run, error)) {
        std::cerr << "Record: \"" << commandLine.runFile << "\": " << error << std::endl;
        return 1;
    }
    // The run file is already written here, so an unfinished script leaves its recording behind as
    // well as returning status 1.
    if (!finished) {
        std::cerr << "Record: the level did not ask for its exit by frame " << recorder.run.endFrame
                  << (player.WaitingLine()
                          ? "; the script waits at line " + std::to_string(player.WaitingLine())
                          : std::string())
                  << std::endl;
        return 1;
    }
    std::cout << "Record: the level asked for its exit at frame " << recorder.run.endFrame << " ("
              << recorder.run.endFrame * kFixedStep << " s); wrote \"" << commandLine.runFile << "\""
              << std::endl;
    return 0;
}

int Record(const CommandLine& commandLine) {
    if (!commandLine.scriptFile.empty()) {
        return RecordScripted(commandLine);
    }
    if (!CheckRunFileWritable(commandLine.runFile)) {
        return 1;
    }
    // Recorded on the clock a replay uses: the music advances exactly one frame per update.
    GameOptions options;
    options.frameSteppedAudio = true;
    std::unique_ptr<Engine> engine = CreateGame(options);
    const int start = StartRun(commandLine.levelFile);
    LevelExitWatch watch(start, commandLine.levelFile.empty());

    RunFile recorded;
    recorded.levelFile = commandLine.levelFile;
    InputRun recorder(InputRun::Mode::Record, recorded);
    bool finished = false;
    int lastFrame = -1;
    // The hook captures this function's locals by reference, so it may run only while RunGame
    // below is still on the stack.
    engine->afterFrame = [&]() {
        // Takes the recorder's counter minus one as the frame that just ended: a counter of 251
        // gives 250.
        lastFrame = recorder.frame - 1;
        if (watch.CheckCurrent() == LevelExitWatch::Outcome::Finished) {
            finished = true;
            engine->running = false;
        }
    };
    // The options are left out because RunGame reads just hiddenWindow from them, and its default
    // shows the window as a live recording needs.
    RunGame(*engine);

    // lastFrame is still -1 when the game closed before any frame ended; the file then gets 0, not
    // a negative frame.
    recorder.run.endFrame = lastFrame < 0 ? 0 : lastFrame;
    std::string error;
    if (!WriteRunFile(commandLine.runFile, recorder.run, error)) {
        std::cerr << "Record: \"" << commandLine.runFile << "\": " << error << std::endl;
        return 1;
    }
    std::cout << "Record: wrote " << recorder.run.events.size() << " events over "
              << recorder.run.endFrame + 1 << " frames to \"" << commandLine.runFile << "\"; "
              << (finished ? "the level asked for its exit at frame " + std::to_string(recorder.run.endFrame)
                           : std::string("the game ended before the level asked for its exit"))
              << std::endl;
    // Unlike a scripted recording, a live one that the player ends early still counts as a
    // success.
    return 0;
}

int Replay(const CommandLine& commandLine) {
    RunFile run;
    std::string error;
    if (!ReadRunFile(commandLine.runFile, run, error)) {
        std::cerr << "Replay: \"" << files::Printable(commandLine.runFile) << "\": " << error << std::endl;
        return 1;
    }
    // A level file on the command line overrides the one stored in the run. If both are empty, the
    // run is a whole game from the start-up screens.
    const std::string levelFile = commandLine.levelFile.empty() ? run.levelFile : commandLine.levelFile;
    if (!CheckLevelFile(levelFile)) {
        return 1;
    }

    GameOptions options;
    options.hiddenWindow = !commandLine.showWindow;
    options.frameSteppedAudio = true;
    std::unique_ptr<Engine> engine = CreateGame(options);
    const int start = StartRun(levelFile);
    // PlayBack drives the frames itself and does not pass through RunGame, so a visible replay has
    // to show its window here.
    if (commandLine.showWindow && WindowsSystem::instance) {
        WindowsSystem::instance->ShowFullScreen();
    }

    const int status = PlayBack(*engine, run, start, levelFile.empty());
    engine->DestroySystems();
    return status;
}

} // namespace

// The player's x and the music's beat, for a script deciding its next key.
RunScriptPlayer::World LookAtWorld(int frame) {
    RunScriptPlayer::World world;
    world.frame = frame;
    // The beat is nested here as well because the tempo comes from the entity manager; without
    // one, only the frame number is filled in.
    if (EntityManager* entities = EntityManager::instance) {
        if (Entity* player = entities->FindByName(entity_name::kPlayer)) {
            if (Transform* transform = player->FindTransform()) {
                world.hasPlayer = true;
                world.playerX = transform->position.x;
            }
        }
        if (AudioSystem::instance) {
            // Seconds times beats per minute over 60 gives beats, which then wrap every 32. At 120
            // bpm, 20 seconds are 40 beats, and the script sees beat 8.
            const float beats =
                AudioSystem::instance->GetMusicTime() * static_cast<float>(entities->tempo) / 60.0f;
            world.musicBeat = std::fmod(beats, 32.0f);
        }
    }
    return world;
}

const LevelInfo* FindLevelInfoForFile(const std::string& path) {
    const std::filesystem::path wanted = Normalised(path);
    const LevelInfo* match = nullptr;
    // Tries each level number from 0 to 99 and skips those without an entry, so a table number of
    // 100 or more would not be found here.
    for (int level = 0; level < 100; ++level) {
        const LevelInfo* info = FindLevelInfo(level);
        if (!info || Normalised(info->file) != wanted) {
            continue;
        }
        // The first match is kept unless a later one initialises its entities and the kept one
        // does not.
        if (!match || (info->initialise && !match->initialise)) {
            match = info;
        }
    }
    return match;
}

std::string LevelFolder(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name such as "Test.xml" has no parent, so the current folder "." is returned
    // instead of an empty string.
    return folder.empty() ? std::string(".") : folder.string();
}

int StartAtLevelFile(const std::string& path) {
    LevelManager* levels = LevelManager::instance;
    EntityManager* entities = EntityManager::instance;
    if (!levels || !entities) {
        return kUntabledLevelNumber;
    }
    // The editor's Open and Save As begin next to the file being played.
    if (Editor::instance) {
        Editor::instance->levelFolder = LevelFolder(path);
    }
    const LevelInfo* info = FindLevelInfoForFile(path);
    // Returning before the request and the timer are cleared lets the start-up sequence carry on
    // undisturbed.
    if (info && info->level == level::kSplashScreen) {
        // The splash screen is what the game starts with anyway, timers included.
        return 1;
    }
    // Drops any level change still pending from start-up, so that it cannot replace the level
    // loaded below.
    levels->changeRequest = false;
    levels->timer = 0.0f;
    if (info) {
        // The number is set before the broadcast, so whoever handles the message already finds the
        // new level number in the manager.
        levels->levelNumber = info->level;
        LevelMessage message(info->level);
        BroadcastMessage(message);
        return info->level;
    }
    // No level message is sent for a file outside the table. The tempo must be set before
    // LoadLevel, because hazards read it while they are being loaded.
    levels->levelNumber = kUntabledLevelNumber;
    entities->tempo = kUntabledLevelTempo;
    entities->LoadLevel(path);
    return kUntabledLevelNumber;
}

int PlayBack(Engine& engine, const RunFile& run, int startLevel, bool wholeGame) {
    LevelExitWatch watch(startLevel, wholeGame);
    InputRun replay(InputRun::Mode::Replay, run);
    // Starts as a failure; only a finished level turns it into 0, so every other way out of the
    // loop must set a verdict.
    int status = 1;
    std::string verdict;
    for (int frame = 0;; ++frame) {
        // Frames 0 to endFrame are played, both included: an end of 250 gives 251 updates. The
        // test comes before the update, so no frame runs past the recording.
        if (frame > run.endFrame) {
            verdict = "Replay: the recording ended at frame " + std::to_string(run.endFrame) +
                      " before the level asked for its exit";
            break;
        }
        engine.UpdateSystems();
        const LevelExitWatch::Outcome outcome = watch.CheckCurrent();
        // The exit is tested before engine.running, so a game that stops in the same frame as it
        // finishes the level still counts as finished.
        if (outcome == LevelExitWatch::Outcome::Finished) {
            std::cout << "Replay: the level asked for its exit (level " << watch.RequestedLevel()
                      << ") at frame " << frame << " of " << run.endFrame << std::endl;
            status = 0;
            break;
        }
        if (outcome == LevelExitWatch::Outcome::Left) {
            verdict = "Replay: the level was left for level " + std::to_string(watch.RequestedLevel()) +
                      " at frame " + std::to_string(frame) + " before it asked for its exit";
            break;
        }
        if (!engine.running) {
            verdict = "Replay: the game quit at frame " + std::to_string(frame) +
                      " before the level asked for its exit";
            break;
        }
    }
    if (status != 0) {
        std::cerr << verdict << std::endl;
    }
    return status;
}

LevelExitWatch::Outcome LevelExitWatch::CheckCurrent() {
    const LevelManager* levels = LevelManager::instance;
    return levels ? Check(levels->levelNumber, levels->changeRequest) : Outcome::Playing;
}

LevelExitWatch::Outcome LevelExitWatch::Check(int levelNumber, bool changeRequest) {
    // In a whole game the menus and levels on the way are all part of the run, and reaching the
    // end screen's number is what ends it.
    if (whole) {
        if (levelNumber == kEndScreenLevel) {
            requested = levelNumber;
            return Outcome::Finished;
        }
        return Outcome::Playing;
    }
    // A changed number counts even without changeRequest, because some code sets the manager's
    // fields directly. A request with an unchanged number is a reload: it is noted in requested,
    // but the level is still being played.
    if (!changeRequest && levelNumber == start) {
        return Outcome::Playing;
    }
    requested = levelNumber;
    if (levelNumber == start) {
        return Outcome::Playing;
    }
    // Going to either menu means the level was abandoned; any other new number counts as its exit.
    if (levelNumber == kMainMenuLevel || levelNumber == kLevelSelectionLevel) {
        return Outcome::Left;
    }
    return Outcome::Finished;
}

int RunFromCommandLine(const CommandLine& commandLine) {
    // Done once for all modes and before any engine exists, so a wrong path never opens a window.
    if (!CheckLevelFile(commandLine.levelFile, commandLine.levelFileGiven)) {
        return 1;
    }
    switch (commandLine.mode) {
    case CommandLine::Mode::Record:
        return Record(commandLine);
    case CommandLine::Mode::Replay:
        return Replay(commandLine);
    default:
        return Play(commandLine);
    }
}
