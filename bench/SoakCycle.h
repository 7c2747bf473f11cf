// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One round through the whole game as a player makes it, on the real engine with its seven
// systems: the main menu, every level, the pause menu and the editor switched on and off. The
// system test and the benchmark run the same round and watch the resident memory over ten.

#include <string>
#include <vector>

class Engine;

class SoakCycle {
public:
    explicit SoakCycle(Engine& game) : engine(game) {}

    // Walks the round once; each step that did not land where it should adds a line to problems.
    // What the game prints meanwhile is kept out of standard output.
    void Run();

    std::vector<std::string> problems;

private:
    void RunFrames(int count);
    void Expect(bool condition, const std::string& what);
    void ExpectLevel(int number, const std::string& file, const std::string& step);
    void ClickButton(const std::string& entityName);
    void TapKey(int keycode, int scancode);
    void CtrlP();

    Engine& engine;
    int cycle = 0;
};

// The process's resident set size in kilobytes, from /proc/self/statm; 0 if it cannot be read.
long ResidentKilobytes();
// The bytes the program has allocated and not freed yet, as its allocator counts them: finer than
// the resident figure, it shows a leak of a few bytes a round.
long HeapBytesInUse();
