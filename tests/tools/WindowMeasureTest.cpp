// SPDX-License-Identifier: GPL-3.0-or-later
#include "levels/WindowMeasure.h"

#include "Game.h"
#include "GameFlow.h"
#include "RunScript.h"
#include "engine/Engine.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gameplay/PlayerController.h"
#include "hazards/AlternatingLights.h"
#include "platform/InputRun.h"
#include "platform/WindowsSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The player stands on a lantern that turns deadly; the script's one move hops into an exit
// above it on kHopFrame.
const std::string kLevel = "tests/data/tools/late_lantern.xml";
constexpr int kHopFrame = 233;
// Shifts tried either way: enough to pass the lantern's switch, few plays (each builds the game).
constexpr int kRange = 10;

RunScript Script(int hopFrame) {
    RunScript script;
    std::string error;
    const std::string text = "at frame " + std::to_string(hopFrame) + " tap Space\nend 600\n";
    EXPECT_TRUE(ParseRunScript(text, script, error)) << error;
    return script;
}

// The frame whose update turns the lantern deadly, read off the lantern with nobody moving.
int DeadlyFrame() {
    std::unique_ptr<Engine> engine = MeasuringGame();
    StartAtLevelFile(kLevel);
    int deadly = -1;
    for (int frame = 0; frame < 600 && deadly < 0; ++frame) {
        engine->UpdateSystems();
        Entity* lantern = EntityManager::instance->FindByName("Lantern");
        if (lantern && lantern->GetComponent<AlternatingLights>()->lightState == 2) {
            deadly = frame;
        }
    }
    engine->DestroySystems();
    return deadly;
}

// Plays the script as written, with no shifting: whether it reaches the exit with no respawn.
bool ReachesExitUnhurt(const RunScript& script) {
    std::unique_ptr<Engine> engine = MeasuringGame();
    LevelExitWatch watch(StartAtLevelFile(kLevel), false);
    RunScriptPlayer player(script);
    const uint32_t windowId = WindowsSystem::instance->WindowId();
    bool finished = false;
    bool hurt = false;
    for (int frame = 0; frame < script.endFrame && !finished && !hurt; ++frame) {
        for (const RunScriptPlayer::KeyEvent& key : player.Step(LookAtWorld(frame))) {
            QueueKey(key.scancode, key.down, windowId);
        }
        engine->UpdateSystems();
        const Entity* entity = EntityManager::instance->FindByName("PLAYER");
        hurt = entity && entity->GetComponent<PlayerController>()->hurt;
        finished = watch.CheckCurrent() == LevelExitWatch::Outcome::Finished;
    }
    engine->DestroySystems();
    return finished && !hurt;
}

TEST(WindowMeasureTest, ALateHopThatMeetsTheDeadlyLanternIsAMissEvenWhileTheScriptStillWaits) {
    const int deadly = DeadlyFrame();
    ASSERT_GT(deadly, kHopFrame + 4) << "the lantern must switch after the hop as written";
    ASSERT_LT(deadly, kHopFrame + kRange) << "and inside the range tried, so a late limit exists";
    // The jump's speed moves the body only in the next frame's update, after that frame's collision
    // pass: a hop must be pressed the frame before the lantern's switch to be off it in time.
    const int lateLimit = deadly - 1 - kHopFrame;
    ASSERT_TRUE(ReachesExitUnhurt(Script(kHopFrame + lateLimit)));
    ASSERT_FALSE(ReachesExitUnhurt(Script(kHopFrame + lateLimit + 1)));

    WindowMeasure measure(kLevel, Script(kHopFrame));
    ASSERT_TRUE(measure.BaseFinished());
    EXPECT_TRUE(measure.BaseRespawns().empty());
    const WindowMeasure::Window window = measure.Measure(0, kRange, 1);
    ASSERT_TRUE(window.usable);
    EXPECT_EQ(window.moveFrame, kHopFrame);
    // Waiting on the lantern past its switch sends the player back before the late hop is made:
    // a miss, not a pass with the respawn left out.
    EXPECT_EQ(window.late, lateLimit);
    EXPECT_FALSE(window.lateBlocked);
    // Any earlier hop still reaches the exit above.
    EXPECT_EQ(window.early, kRange);
}

TEST(WindowMeasureTest, AScriptThatFailsAsWrittenHasNoWindow) {
    WindowMeasure measure(kLevel, Script(DeadlyFrame() + 2));
    EXPECT_FALSE(measure.BaseFinished()) << "the player is sent back and the script ends";
    EXPECT_FALSE(measure.BaseRespawns().empty());
    EXPECT_FALSE(measure.Measure(0, kRange, 1).usable);
}

} // namespace
