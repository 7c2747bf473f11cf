// SPDX-License-Identifier: GPL-3.0-or-later
// The real game, all seven systems, on a hidden window the size of the screen: start-up to the
// first presented frame, a frame of the main menu and of a level, and loading and clearing a
// level of 5,000 entities (transform, sprite, box collider and rigid body each). Run from the
// repository root under Xvfb, e.g.
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_game
#include "Game.h"
#include "engine/Clock.h"
#include "engine/Message.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr int kMainMenu = 10;
constexpr int kCityLevel = 5;
// Counts the camera too, so the level holds 4999 blocks.
constexpr int kBigLevelEntities = 5000;

// The game's console output goes to /dev/null: formatted and flushed as usual, never shown.
struct QuietOutput {
    // Must stay the first member: out and err are initialised from its buffer, and members are
    // built in order of declaration.
    std::ofstream sink{"/dev/null"};
    std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
    std::streambuf* err = std::cerr.rdbuf(sink.rdbuf());
    // Runs before sink is destroyed, so the streams never point at a dead buffer.
    ~QuietOutput() {
        std::cout.rdbuf(out);
        std::cerr.rdbuf(err);
    }
};

GameOptions BenchOptions() {
    GameOptions options;
    options.hiddenWindow = true;
    return options;
}

// Builds a whole game in each iteration and times creation plus one update. It is registered
// first, so in the default order its games are gone before SharedGame makes the one that stays.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        QuietOutput quiet;
        const int64_t start = NowNanoseconds();
        std::unique_ptr<Engine> engine = CreateGame(BenchOptions());
        engine->UpdateSystems();
        const int64_t end = NowNanoseconds();
        state.SetIterationTime(SecondsBetween(start, end));
        // After the second clock reading, so shutting down is not part of the figure.
        engine->DestroySystems();
    }
}

// One game for the frame and level benchmarks.
Engine& SharedGame() {
    // Built on the first call and kept until the program exits. The benchmarks call this before
    // their loops, so start-up does not enter their times.
    static std::unique_ptr<Engine> engine = [] {
        QuietOutput quiet;
        return CreateGame(BenchOptions());
    }();
    return *engine;
}

// SoakCycle finds a requested level in place after one frame; the other two keep the first frames
// after the switch out of the measurement.
void GoToLevel(Engine& engine, int level) {
    QuietOutput quiet;
    LevelManager::instance->RequestLevel(level);
    engine.RunFrames(3);
}

// The library may call this several times with growing iteration counts, and each call requests
// the level again before its timed loop.
void Frames(benchmark::State& state, int level) {
    Engine& engine = SharedGame();
    GoToLevel(engine, level);
    QuietOutput quiet;
    for (auto _ : state) {
        engine.UpdateSystems();
    }
}

void BM_MainMenuFrame(benchmark::State& state) {
    Frames(state, kMainMenu);
}

void BM_CityLevelFrame(benchmark::State& state) {
    Frames(state, kCityLevel);
}

std::string WriteBigLevel() {
    const std::string path = "/tmp/briska_bench_level_5000.xml";
    std::ofstream out(path);
    out << "<Object Name=\"CAMERA\">\n"
           "    <Component Name=\"TransformID\" PosX=\"0\" PosY=\"0\" PosZ=\"0\" RotX=\"0\" RotY=\"0\" "
           "RotZ=\"0\" "
           "ScaleX=\"1\" ScaleY=\"1\" ScaleZ=\"1\"/>\n"
           "    <Component Name=\"CameraID\" Target=\"\"/>\n"
           "</Object>\n";
    // Starts at 1 because the camera is the first entity. Blocks fill rows of 100 at a spacing of
    // 40, equal to their scale: i = 250 lands at x 2000, y 80, and the last, 4999, at 3960, 1960.
    for (int i = 1; i < kBigLevelEntities; ++i) {
        out << "<Object Name=\"Block" << i << "\">\n"
            << "    <Component Name=\"TransformID\" PosX=\"" << (i % 100) * 40 << "\" PosY=\""
            << (i / 100) * 40
            << "\" PosZ=\"0\" RotX=\"0\" RotY=\"0\" RotZ=\"0\" ScaleX=\"40\" ScaleY=\"40\" ScaleZ=\"1\"/>\n"
            << "    <Component Name=\"SpriteID\" TextureName=\"Ground_Floor.png\" StartAnimation=\"0\"/>\n"
            << "    <Component Name=\"AABBColliderID\" width=\"20\" height=\"20\" ghost=\"0\"/>\n"
            << "    <Component Name=\"RigidBodyID\" mass=\"1\" restitution=\"0\" staticFriction=\"0.5\" "
               "dynamicFriction=\"0.3\" gravity=\"0\" kinematics=\"0\" staticObj=\"1\"/>\n"
            << "</Object>\n";
    }
    // The stream closes as the function returns, so the file is complete on disk before a caller
    // loads it.
    return path;
}

void BM_LoadLevel5000(benchmark::State& state) {
    // Called for its effect: it makes sure a game is running, and with it EntityManager::instance.
    Engine& engine = SharedGame();
    (void)engine;
    const std::string path = WriteBigLevel();
    EntityManager& manager = *EntityManager::instance;
    QuietOutput quiet;
    for (auto _ : state) {
        const int64_t start = NowNanoseconds();
        manager.LoadLevel(path);
        state.SetIterationTime(SecondsBetween(start, NowNanoseconds()));
        // Outside the timed part; it empties the manager so that entities do not pile up from one
        // iteration to the next.
        manager.ClearAll();
    }
    std::remove(path.c_str());
}

void BM_ClearLevel5000(benchmark::State& state) {
    Engine& engine = SharedGame();
    (void)engine;
    const std::string path = WriteBigLevel();
    EntityManager& manager = *EntityManager::instance;
    QuietOutput quiet;
    for (auto _ : state) {
        // The mirror of BM_LoadLevel5000: loading is left out of the time and only ClearAll is
        // measured.
        manager.LoadLevel(path);
        const int64_t start = NowNanoseconds();
        manager.ClearAll();
        state.SetIterationTime(SecondsBetween(start, NowNanoseconds()));
    }
    std::remove(path.c_str());
}

} // namespace

// Manual time makes the library use the values given to SetIterationTime. The fixed count limits
// the untimed work, which is repeated with every iteration.
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
// CPU time covers the whole process, so work on rendering threads counts as well as the main
// thread's.
BENCHMARK(BM_MainMenuFrame)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_CityLevelFrame)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_LoadLevel5000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearLevel5000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
