// SPDX-License-Identifier: GPL-3.0-or-later
// Every recorded run in tests/runs finishes its level: replayed through the window pump on the
// frame-stepped clock, the level asks for its exit before the recording ends. When a change to a
// level or to the game breaks a run, fix the level or the game (or record the run again with its
// script), never this test.
#include "Game.h"
#include "GameFlow.h"
#include "engine/Engine.h"
#include "entities/LevelManager.h"
#include "platform/InputRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct LevelRun {
    const char* run;
    const char* level;
    int nextLevel;
};

// One run per playable level, each naming the level file it was recorded on.
const LevelRun kRuns[] = {
    {"tests/runs/city.run", "Resources/Levels/TOLVEN - City.xml", 6},
    {"tests/runs/carnival.run", "Resources/Levels/TOLVEN - Carnival.xml", 7},
    {"tests/runs/gold.run", "Resources/Levels/TOLVEN-Gold.xml", 3},
};

// The scene is drawn small: the software renderer's cost is the pixels, and a whole level at
// full size takes minutes of processor time under the sanitizers. Play does not depend on it.
constexpr int kDrawWidth = 480;
constexpr int kDrawHeight = 270;

class LevelRunsTest : public testing::TestWithParam<LevelRun> {};

TEST_P(LevelRunsTest, TheRecordedRunFinishesItsLevel) {
    const LevelRun& c = GetParam();
    RunFile run;
    std::string error;
    ASSERT_TRUE(ReadRunFile(c.run, run, error)) << error;
    ASSERT_EQ(run.levelFile, c.level);
    // Clicks would be mapped through the small draw size; the levels are played by keys.
    for (const RunEvent& event : run.events) {
        ASSERT_TRUE(event.kind != RunEvent::Kind::MouseButtonDown &&
                    event.kind != RunEvent::Kind::MouseMotion)
            << "a mouse event at frame " << event.frame;
    }
    std::unique_ptr<Engine> engine = CreateGame(GameOptions{
        .hiddenWindow = true, .frameSteppedAudio = true, .drawWidth = kDrawWidth, .drawHeight = kDrawHeight});
    const int start = StartAtLevelFile(run.levelFile);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = PlayBack(*engine, run, start, false);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << err;
    EXPECT_NE(out.find("Replay: the level asked for its exit (level " + std::to_string(c.nextLevel) + ")"),
              std::string::npos);
    EXPECT_EQ(LevelManager::instance->levelNumber, c.nextLevel);
    engine->DestroySystems();
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRunsTest, testing::ValuesIn(kRuns),
                         [](const auto& param) { return test::ParamName(param.param.level); });

} // namespace
