// SPDX-License-Identifier: GPL-3.0-or-later
// Measures how much timing slack each move of a level script has: the script is played again
// with one move started N frames early or late, and the move counts as made only when the player
// then reaches the exit with no respawn from the move's original frame on (WindowMeasure.h).
//
//   briska_windows LEVEL_FILE SCRIPT [--line N] [--range R] [--step S]
//   briska_windows LEVEL_FILE SCRIPT --line -1     the whole script once: its respawns, its exit and
//                                                  the share of its frames it stands still
//   briska_windows LEVEL_FILE SCRIPT --line -2     the same, and the frame and x of every bar line
//   briska_windows LEVEL_FILE --checkpoints        stand at each checkpoint for a loop and two bars
//   briska_windows LEVEL_FILE SCRIPT --shots FOLDER FRAME...   pictures of the scripted run at
//                                                  those frames (960 x 540), FOLDER/frame-N.png
//
// A move is an "at beat" step or a Space tap, with the "after" steps that follow it up to the next
// Space tap (the hop's own key presses move with it). The shifted move waits for its frame as
// played plus N; the step after it, when it is an "after" step, is moved back by N, and a move
// started early is followed by a wait of N frames, so the rest of the script keeps its frames.
// Output, one line per move: the script line, the frame it started at, and how many frames
// (in steps of S, up to R) it may start early and late: "+" the whole range, "|" the step before
// it still runs there. Runs with a display (Xvfb) at the window's size, drawing a tiny scene.
#include "Game.h"
#include "GameFlow.h"
#include "RunScript.h"
#include "engine/Engine.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "gameplay/PlayerController.h"
#include "graphics/FrameCapture.h"
#include "graphics/Graphics.h"
#include "levels/ScriptShift.h"
#include "levels/WindowMeasure.h"
#include "physics/RigidBody.h"
#include "platform/InputRun.h"
#include "platform/WindowsSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

PlayerController* FindController() {
    EntityManager* entities = EntityManager::instance;
    Entity* player = entities ? entities->FindByName("PLAYER") : nullptr;
    return player ? player->GetComponent<PlayerController>() : nullptr;
}

// Respawns the player at each checkpoint in turn and lets it stand there, without a key, for a
// loop of the music and two bars more. Prints each checkpoint and the frame of any respawn.
int WaitAtCheckpoints(const std::string& level) {
    std::vector<Vector3> posts;
    {
        std::unique_ptr<Engine> engine = MeasuringGame();
        StartAtLevelFile(level);
        engine->UpdateSystems();
        for (const auto& entity : EntityManager::instance->entities) {
            if (entity->name == "CheckPoint") {
                posts.push_back(entity->FindTransform()->position);
            }
        }
        engine->DestroySystems();
    }
    int failures = 0;
    for (const Vector3& post : posts) {
        std::unique_ptr<Engine> engine = MeasuringGame();
        StartAtLevelFile(level);
        engine->UpdateSystems();
        const int tempo = EntityManager::instance->tempo;
        const int frames = static_cast<int>(10.0f * 4.0f * 60.0f / static_cast<float>(tempo) / kFixedStep);
        PlayerController* controller = FindController();
        controller->respawnPoint = post;
        controller->Hurt();
        int hurtAt = -1;
        bool wasHurt = true;
        for (int frame = 0; frame < frames && hurtAt < 0; ++frame) {
            engine->UpdateSystems();
            controller = FindController();
            const bool hurt = controller && controller->hurt;
            if (hurt && !wasHurt) {
                hurtAt = frame;
            }
            wasHurt = hurt;
        }
        std::printf("checkpoint x %.0f: %s", post.x, hurtAt < 0 ? "stands" : "respawned");
        if (hurtAt >= 0) {
            std::printf(" at frame %d", hurtAt);
            ++failures;
        }
        std::printf(" (%d frames)\n", frames);
        std::fflush(stdout);
        engine->DestroySystems();
    }
    return failures ? 1 : 0;
}

// Standing still, as a waiting player does: on the ground with no horizontal speed (riding a
// moving platform is moving). A respawn's frozen frames are not waiting.
bool StandsStill(const PlayerController& controller) {
    const Entity* player = EntityManager::instance ? EntityManager::instance->FindByName("PLAYER") : nullptr;
    const RigidBody* body = player ? player->GetComponent<RigidBody>() : nullptr;
    return body && controller.grounded && !controller.hurt && std::fabs(body->velocity.x) < 1.0f;
}

// Plays the whole script once and prints the frame of every respawn and of the exit, and how
// many of the frames up to the exit the player stood still.
int ListRespawns(const std::string& level, const RunScript& script, bool showBars) {
    std::unique_ptr<Engine> engine = MeasuringGame();
    const int start = StartAtLevelFile(level);
    LevelExitWatch watch(start, false);
    RunScriptPlayer player(script);
    const uint32_t windowId = WindowsSystem::instance ? WindowsSystem::instance->WindowId() : 0;
    int respawns = 0;
    int still = 0;
    int played = 0;
    int stillSince = -1;
    float stillX = 0.0f;
    bool wasHurt = false;
    int finishedAt = -1;
    int lastBar = -1;
    for (int frame = 0; frame < script.endFrame && finishedAt < 0; ++frame) {
        const RunScriptPlayer::World world = LookAtWorld(frame);
        for (const RunScriptPlayer::KeyEvent& key : player.Step(world)) {
            QueueKey(key.scancode, key.down, windowId);
        }
        if (showBars && static_cast<int>(world.musicBeat / 4.0f) != lastBar) {
            // Where the bar lines meet the run: what obstacles are laid out against.
            lastBar = static_cast<int>(world.musicBeat / 4.0f);
            std::printf("bar %d of the loop at frame %d, x %.0f\n", lastBar, frame, world.playerX);
        }
        engine->UpdateSystems();
        const PlayerController* controller = FindController();
        const bool hurt = controller && controller->hurt;
        if (controller && StandsStill(*controller)) {
            ++still;
            if (stillSince < 0) {
                stillSince = frame;
                const Entity* entity = EntityManager::instance->FindByName("PLAYER");
                stillX = entity && entity->FindTransform() ? entity->FindTransform()->position.x : 0.0f;
            }
        } else if (stillSince >= 0) {
            // Where the waits are, for laying the obstacles in phase with the run.
            std::printf("stood at x %.0f from frame %d for %d frames\n", stillX, stillSince,
                        frame - stillSince);
            stillSince = -1;
        }
        ++played;
        if (hurt && !wasHurt) {
            ++respawns;
            std::printf("respawn at frame %d, the script waiting at line %d\n", frame, player.WaitingLine());
        }
        wasHurt = hurt;
        if (watch.CheckCurrent() == LevelExitWatch::Outcome::Finished) {
            finishedAt = frame;
        }
    }
    engine->DestroySystems();
    std::printf("%d respawns; %s\n", respawns,
                finishedAt < 0 ? "the level did not ask for its exit"
                               : ("the exit at frame " + std::to_string(finishedAt)).c_str());
    std::printf("standing still %d of %d frames (%.1f %%)\n", still, played,
                played ? 100.0 * still / played : 0.0);
    return respawns == 0 && finishedAt >= 0 ? 0 : 1;
}

// Plays the script and writes the frames asked for, for looking at a level as a player does.
int TakeShots(const std::string& level, const RunScript& script, const std::string& folder,
              std::vector<int> frames) {
    GameOptions options;
    options.hiddenWindow = true;
    options.frameSteppedAudio = true;
    options.drawWidth = 960;
    options.drawHeight = 540;
    std::unique_ptr<Engine> engine = CreateGame(options);
    StartAtLevelFile(level);
    RunScriptPlayer player(script);
    const uint32_t windowId = WindowsSystem::instance ? WindowsSystem::instance->WindowId() : 0;
    int last = 0;
    for (int frame : frames) {
        last = std::max(last, frame);
    }
    int failures = 0;
    for (int frame = 0; frame <= last; ++frame) {
        for (const RunScriptPlayer::KeyEvent& key : player.Step(LookAtWorld(frame))) {
            QueueKey(key.scancode, key.down, windowId);
        }
        const bool wanted = std::find(frames.begin(), frames.end(), frame) != frames.end();
        if (Graphics::instance) {
            Graphics::instance->captureFrames = wanted;
        }
        engine->UpdateSystems();
        if (wanted) {
            const std::string path = folder + "/frame-" + std::to_string(frame) + ".png";
            if (!Graphics::instance || !SavePng(Graphics::instance->lastFrame, path)) {
                std::cerr << path << ": cannot be written" << std::endl;
                ++failures;
            }
        }
    }
    engine->DestroySystems();
    return failures ? 1 : 0;
}

int Usage() {
    std::cerr << "usage: briska_windows LEVEL_FILE SCRIPT [--line N] [--range R] [--step S]\n"
                 "       briska_windows LEVEL_FILE --checkpoints\n"
                 "       briska_windows LEVEL_FILE SCRIPT --shots FOLDER FRAME..."
              << std::endl;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[2]) == "--checkpoints") {
        return WaitAtCheckpoints(argv[1]);
    }
    if (argc < 3) {
        return Usage();
    }
    const std::string level = argv[1];
    const std::string scriptPath = argv[2];
    std::string shotFolder;
    std::vector<int> shotFrames;
    if (argc > 4 && std::string(argv[3]) == "--shots") {
        shotFolder = argv[4];
        for (int i = 5; i < argc; ++i) {
            shotFrames.push_back(std::atoi(argv[i]));
        }
        argc = 3;
    }
    int onlyLine = 0;
    int range = 24;
    int stride = 1;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (option == "--line") {
            onlyLine = value;
        } else if (option == "--range") {
            range = value;
        } else if (option == "--step") {
            stride = value > 0 ? value : 1;
        } else {
            return Usage();
        }
    }
    std::ifstream file(scriptPath);
    std::stringstream text;
    text << file.rdbuf();
    RunScript script;
    std::string error;
    if (!file || !ParseRunScript(text.str(), script, error)) {
        std::cerr << scriptPath << ": " << (file ? error : "cannot be read") << std::endl;
        return 1;
    }
    std::vector<std::string> lines;
    {
        std::istringstream in(text.str());
        std::string line;
        while (std::getline(in, line)) {
            lines.push_back(line);
        }
    }
    if (!shotFolder.empty()) {
        return TakeShots(level, script, shotFolder, shotFrames);
    }
    if (onlyLine < 0) {
        return ListRespawns(level, script, onlyLine < -1);
    }
    WindowMeasure measure(level, script);
    if (!measure.BaseFinished()) {
        std::printf("the script as written does not reach the exit\n");
    }
    for (size_t k = 0; k < script.steps.size(); ++k) {
        const RunScript::Step& step = script.steps[k];
        if (!IsScriptMove(step) || (onlyLine && step.line != onlyLine)) {
            continue;
        }
        const WindowMeasure::Window window = measure.Measure(k, range, stride);
        const std::string& written = lines[static_cast<size_t>(step.line - 1)];
        std::string note;
        if (window.earlyHurt >= 0) {
            note = " (a respawn before the move, frame " + std::to_string(window.earlyHurt) + ")";
        }
        if (!window.usable) {
            std::printf("line %d  %-36s  fails as written%s\n", step.line, written.c_str(), note.c_str());
            std::fflush(stdout);
            continue;
        }
        auto mark = [&](int made, bool blocked) { return made >= range ? "+" : blocked ? "|" : " "; };
        std::printf("line %d  %-36s  frame %5d  early %2d%s  late %2d%s%s\n", step.line, written.c_str(),
                    window.moveFrame, window.early, mark(window.early, window.earlyBlocked), window.late,
                    mark(window.late, window.lateBlocked), note.c_str());
        std::fflush(stdout);
    }
    return 0;
}
