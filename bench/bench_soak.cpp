// SPDX-License-Identifier: GPL-3.0-or-later
// Ten rounds through the whole game (the main menu, every level, the level selection, the end
// screen, the pause menu and the editor on and off), one per iteration, on the real engine with
// its seven systems and frames stepped. Reported: the resident memory after each round and its
// growth since the first; the target is no growth beyond a few MB over rounds 2 to 10.

#include "Game.h"
#include "SoakCycle.h"
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

void BM_SoakRound(benchmark::State& state) {
    // Start-up prints its loading report; keep it out of the benchmark's table.
    std::ostringstream startup;
    std::streambuf* out = std::cout.rdbuf(startup.rdbuf());
    std::unique_ptr<Engine> engine = CreateGame(GameOptions{.hiddenWindow = true, .frameSteppedAudio = true});
    std::cout.rdbuf(out);
    SoakCycle soak(*engine);
    std::vector<long> resident;
    std::vector<long> heap;
    for (auto _ : state) {
        soak.Run();
        state.PauseTiming();
        resident.push_back(ResidentKilobytes());
        heap.push_back(HeapBytesInUse());
        state.ResumeTiming();
    }
    for (const std::string& problem : soak.problems) {
        std::fprintf(stderr, "soak: %s\n", problem.c_str());
    }
    if (!soak.problems.empty()) {
        state.SkipWithError("a round did not reach every screen");
    }
    std::fprintf(stderr, "soak: resident KB after each round:");
    for (long kb : resident) {
        std::fprintf(stderr, " %ld", kb);
    }
    std::fprintf(stderr, "\nsoak: heap bytes in use after each round:");
    for (long bytes : heap) {
        std::fprintf(stderr, " %ld", bytes);
    }
    std::fprintf(stderr, "\n");
    if (!resident.empty()) {
        state.counters["rss_first_MB"] = static_cast<double>(resident.front()) / 1024.0;
        state.counters["rss_last_MB"] = static_cast<double>(resident.back()) / 1024.0;
        state.counters["growth_MB"] = static_cast<double>(resident.back() - resident.front()) / 1024.0;
    }
    out = std::cout.rdbuf(startup.rdbuf());
    engine->DestroySystems();
    engine.reset();
    std::cout.rdbuf(out);
}
BENCHMARK(BM_SoakRound)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
