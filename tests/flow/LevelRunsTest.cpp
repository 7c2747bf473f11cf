// SPDX-License-Identifier: GPL-3.0-or-later
// Every recorded run in tests/runs finishes its level: replayed through the window pump on the
// frame-stepped clock, the level asks for its exit before the recording ends. When a change to a
// level or to the game breaks a run, fix the level or the game (or record the run again with its
// script), never this test.
#include "Game.h"
#include "GameFlow.h"
#include "engine/Engine.h"
#include "engine/Progress.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "graphics/Sprite.h"
#include "menus/LevelSelect.h"
#include "platform/InputRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

struct LevelRun {
    const char* run;
    const char* level;
    int levelNumber;
    int nextLevel;
    int card;     // of the level selection
    int respawns; // in the run; -1 when the run does not promise a number
};

// One run per playable level, each naming the level file it was recorded on.
const LevelRun kRuns[] = {
    {"tests/runs/city.run", "Resources/Levels/TOLVEN - City.xml", 5, 6, 1, -1},
    {"tests/runs/carnival.run", "Resources/Levels/TOLVEN - Carnival.xml", 6, 7, 2, 0},
    {"tests/runs/gold.run", "Resources/Levels/TOLVEN-Gold.xml", 7, 3, 3, 0},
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
    // The player's progress is kept as the game keeps it, in a folder of this test's own.
    const std::string folder = test::TempDir();
    test::ScopedEnv config("XDG_CONFIG_HOME", folder + "/config");
    test::ScopedEnv data("XDG_DATA_HOME", folder + "/data");
    // A player who has met How to play before: the first start's help would pause the run.
    std::filesystem::create_directories(folder + "/data/briska");
    std::ofstream(folder + "/data/briska/progress.xml") << "<Progress HowToPlaySeen=\"true\"/>";
    std::unique_ptr<Engine> engine = CreateGame(GameOptions{.hiddenWindow = true,
                                                            .frameSteppedAudio = true,
                                                            .drawWidth = kDrawWidth,
                                                            .drawHeight = kDrawHeight,
                                                            .playerFiles = true});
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
    engine.reset();

    // Finished, in about the time the run took to reach the exit, and kept over a restart.
    int exitFrame = 0;
    const size_t at = out.find(") at frame ");
    ASSERT_NE(at, std::string::npos) << out;
    exitFrame = std::atoi(out.c_str() + at + std::strlen(") at frame "));
    testing::internal::CaptureStdout();
    engine = CreateGame(GameOptions{.hiddenWindow = true,
                                    .frameSteppedAudio = true,
                                    .drawWidth = kDrawWidth,
                                    .drawHeight = kDrawHeight,
                                    .playerFiles = true});
    const LevelProgress record = Progress::instance->Of(c.levelNumber);
    EXPECT_TRUE(record.finished);
    EXPECT_NEAR(record.bestMilliseconds, exitFrame * 16.66, 200.0) << "exit at frame " << exitFrame;
    if (c.respawns >= 0) {
        EXPECT_EQ(record.fewestRespawns, c.respawns);
    }
    // The level selection shows it under the level's card.
    LevelManager::instance->RequestLevel(11);
    engine->RunFrames(50);
    auto* select = EntityManager::instance->FindByName("LevelSelect")->GetComponent<LevelSelect>();
    ASSERT_NE(select, nullptr);
    for (int card = 1; card < c.card; ++card) {
        select->Down();
        engine->RunFrames(60);
    }
    ASSERT_EQ(select->levelIndex, c.card);
    EXPECT_EQ(select->cardLines[0].Text(), "FINISHED");
    EXPECT_EQ(select->cardLines[1].Text(), "BEST TIME " + FormatPlayTime(record.bestMilliseconds));
    EXPECT_EQ(select->cardLines[2].Text(), "FEWEST RESPAWNS " + std::to_string(record.fewestRespawns));
    for (const TextLabel& line : select->cardLines) {
        ASSERT_GE(line.glyphs.size(), line.Text().size());
        EXPECT_TRUE(line.glyphs[0]->visible);
    }
    testing::internal::GetCapturedStdout();
    engine->DestroySystems();
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRunsTest, testing::ValuesIn(kRuns),
                         [](const auto& param) { return test::ParamName(param.param.level); });

} // namespace
