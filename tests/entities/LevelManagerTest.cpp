// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/LevelManager.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/EntityManager.h"
#include "support/ProbeComponent.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using test::ProbeComponent;

namespace {

// The level manager comes before the entity manager, as in the game.
class LevelManagerTest : public ::testing::Test {
protected:
    // Output is captured around InitializeSystems because the first level is loaded there and its
    // log is checked later. The capture is closed before SetUp returns, since gtest allows one
    // stdout capture at a time and the tests open their own.
    void SetUp() override {
        levels = new LevelManager();
        entities = new EntityManager();
        engine.AddSystem(levels);
        engine.AddSystem(entities);
        testing::internal::CaptureStdout();
        engine.InitializeSystems();
        startupOutput = testing::internal::GetCapturedStdout();
    }

    // Runs frames until the level file changes; returns how many it took.
    int FramesUntilFileChanges(int limit) {
        // A copy of the path is needed, as the member changes under the loop. Only the path is
        // compared, so a reload of the same file goes unnoticed and counts as no change; the
        // result is then -1.
        const std::string before = entities->currentLevelFile;
        for (int frame = 1; frame <= limit; ++frame) {
            engine.RunFrames(1);
            if (entities->currentLevelFile != before) {
                return frame;
            }
        }
        return -1;
    }

    Engine engine;
    LevelManager* levels = nullptr;
    EntityManager* entities = nullptr;
    std::string startupOutput;
};

// Follows the whole start-up chain: level 1 (splash), level 2 (logo), level 10 (menu). Each screen
// is left when its timer passes three seconds, and the timer starts again from zero for the next
// one.
TEST_F(LevelManagerTest, StartUpScreensLast181FramesEachThenTheMainMenu) {
    EXPECT_EQ(levels->levelNumber, 1);
    EXPECT_EQ(entities->currentLevelFile, "Resources/Levels/SplashScreen.xml");
    // Parsed during the level manager's Initialize, initialised by the entity manager's.
    ASSERT_NE(entities->FindByName("CAMERA"), nullptr);
    EXPECT_NE(entities->FindByName("CAMERA")->transform, nullptr);
    EXPECT_NE(startupOutput.find("Name: CAMERA"), std::string::npos);

    testing::internal::CaptureStdout();
    // The limit of 400 lies well above the expected 181, so a screen that lasts too long is
    // reported with its real frame count and not cut off as -1.
    const int splashFrames = FramesUntilFileChanges(400);
    const std::string splashOutput = testing::internal::GetCapturedStdout();
    EXPECT_EQ(splashFrames, 181);
    EXPECT_EQ(entities->currentLevelFile, "Resources/Levels/TeamLogo.xml");
    EXPECT_EQ(levels->levelNumber, 2);
    EXPECT_EQ(levels->timer, 0.0f);
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the output begins with the text.
    EXPECT_EQ(splashOutput.rfind("CHANGE LEVEL\n", 0), 0u) << splashOutput;

    testing::internal::CaptureStdout();
    const int logoFrames = FramesUntilFileChanges(400);
    const std::string logoOutput = testing::internal::GetCapturedStdout();
    // 181 frames on the logo, then the menu is loaded at the start of the next frame.
    EXPECT_EQ(logoFrames, 182);
    EXPECT_EQ(entities->currentLevelFile, "Resources/Levels/MainMenu.xml");
    EXPECT_EQ(levels->levelNumber, 10);
    EXPECT_FALSE(levels->changeRequest);
    EXPECT_NE(logoOutput.find("CHANGE LEVEL"), std::string::npos);

    // From now on the timer stands still and nothing changes by itself.
    EXPECT_EQ(FramesUntilFileChanges(400), -1);
    EXPECT_EQ(levels->timer, 0.0f);
}

// Works out the 181 frames without the engine. The sum after 181 steps is about 3.0155, so one
// step is about 0.01666, and 180 steps reach only about 2.9988, still short of three seconds.
TEST(LevelTimingTest, ThreeSecondsOfFixedStepsIs181Frames) {
    float timer = 0.0f;
    int frames = 0;
    // The comparison is strict, and the steps are added one at a time in float so that rounding
    // builds up as it does in a running timer.
    while (!(timer > 3.0f)) {
        timer += kFixedStep;
        ++frames;
    }
    EXPECT_EQ(frames, 181);
    EXPECT_FLOAT_EQ(timer, 3.0154564f);
}

// RequestLevel only records the wish: the old file is still current right after the call, and the
// next frame loads the new one.
TEST_F(LevelManagerTest, ARequestIsCarriedOutByTheNextUpdate) {
    testing::internal::CaptureStdout();
    levels->RequestLevel(3);
    EXPECT_EQ(entities->currentLevelFile, "Resources/Levels/SplashScreen.xml");
    engine.RunFrames(1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(entities->currentLevelFile, "Resources/Levels/EndScreen.xml");
    EXPECT_FALSE(levels->changeRequest);
}

TEST_F(LevelManagerTest, RequestingTheCurrentLevelReloadsItAndUnknownLevelsKeepIt) {
    testing::internal::CaptureStdout();
    levels->RequestLevel(11);
    engine.RunFrames(1);
    Entity* first = entities->FindByName("CAMERA");
    // The new name exists in memory only. Finding an entity called CAMERA after the second request
    // therefore proves that the file was parsed again, although the path did not change.
    first->name = "renamed in memory";
    levels->RequestLevel(11);
    engine.RunFrames(1);
    ASSERT_NE(entities->FindByName("CAMERA"), nullptr); // read again from the file

    // Level 4 has no entry in the level table. The request ends in an error message, and both the
    // current file and its entities stay as they were.
    levels->RequestLevel(4);
    engine.RunFrames(1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: NO LEVEL DETECTED"), std::string::npos);
    EXPECT_EQ(entities->currentLevelFile, "Resources/Levels/LevelSelection.xml");
    EXPECT_NE(entities->FindByName("CAMERA"), nullptr);
}

// The lose screen's Retry asks for a reload from inside a component; both ways of asking
// (a request, or a level message broadcast straight away) must wait until the walk is over.
struct ReloadCase {
    // Names the test instance; broadcast picks which of the two ways the probe uses to ask for the
    // reload.
    const char* what;
    bool broadcast;
};

class DeferredReloadTest : public LevelManagerTest, public ::testing::WithParamInterface<ReloadCase> {};

// Replacing the world while its components are being updated would destroy the component that is
// running. The test places one probe behind the requester and checks that it still gets its
// update, then that the reload arrives one frame later.
TEST_P(DeferredReloadTest, ReloadFromInsideAComponentHappensOnTheNextFrame) {
    testing::internal::CaptureStdout();
    levels->RequestLevel(3);
    engine.RunFrames(1);
    Entity* camera = entities->FindByName("CAMERA");
    ASSERT_NE(camera, nullptr);
    std::vector<std::string> log;
    auto* retry = new ProbeComponent(CT_LOSE, &log, "retry");
    // The order of these two additions matters: "after" must come behind "retry" in the component
    // list, so that its update falls after the request.
    camera->AddComponent(retry);
    auto* after = new ProbeComponent(CT_BUTTON, &log, "after");
    camera->AddComponent(after);
    retry->onUpdate = [&](ProbeComponent& self) {
        self.onUpdate = nullptr;
        if (GetParam().broadcast) {
            LevelMessage reload(3);
            BroadcastMessage(reload);
        } else {
            LevelManager::instance->RequestLevel(3);
        }
    };
    // In this frame the request is made but not carried out. The two init entries in the log date
    // from AddComponent, the two update entries from this single frame.
    engine.RunFrames(1);
    // The world was not replaced under the walk: the component after the requester still ran.
    EXPECT_EQ(entities->FindByName("CAMERA"), camera);
    EXPECT_EQ(log, (std::vector<std::string>{"retry init", "after init", "retry update", "after update"}));
    EXPECT_TRUE(levels->changeRequest);

    engine.RunFrames(1);
    testing::internal::GetCapturedStdout();
    Entity* reloaded = entities->FindByName("CAMERA");
    ASSERT_NE(reloaded, nullptr);
    // The probes were added in memory and are not in the level file, so a camera without one must
    // be a new object.
    EXPECT_EQ(reloaded->GetComponent<ProbeComponent>(), nullptr); // a fresh copy from the file
    EXPECT_EQ(entities->currentLevelFile, "Resources/Levels/EndScreen.xml");
    EXPECT_FALSE(levels->changeRequest);
}

// Runs the test once per way of asking. The last argument builds the instance name from the
// description, because gtest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Ways, DeferredReloadTest,
                         ::testing::Values(ReloadCase{"request", false}, ReloadCase{"broadcast", true}),
                         [](const auto& param) { return test::ParamName(param.param.what); });

// The pause menu's Restart level: the file now played loads again on the next frame, through its
// level number when the table has it under that number (its settings applied again), else from
// the file itself (a level the editor or the command line opened).
TEST_F(LevelManagerTest, AReloadLoadsTheFileAgainThroughItsNumberOrItsPath) {
    // throughNumber states which route the reload should take: by level number when the table
    // lists the same file under that number, by path otherwise. Number 0 has no table entry, and
    // 11 belongs to LevelSelection.xml, so both of those cases go by path.
    struct Case {
        int level;
        std::string file;
        bool throughNumber;
    };
    const Case cases[] = {
        {3, "Resources/Levels/EndScreen.xml", true},
        {0, test::DataPath("levels/three_objects.xml"), false},
        // A number whose table file is another one: the file played wins.
        {11, test::DataPath("levels/three_objects.xml"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " under " + std::to_string(c.level));
        testing::internal::CaptureStdout();
        if (c.throughNumber) {
            levels->RequestLevel(c.level);
            engine.RunFrames(1);
        } else {
            // Loading directly and then setting the number by hand gives a state in which the
            // number and the file played do not belong together.
            entities->LoadLevel(c.file);
            levels->levelNumber = c.level;
        }
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(entities->currentLevelFile, c.file);
        ASSERT_FALSE(entities->entities.empty());
        Entity* before = entities->entities.front().get();
        // A marker that is lost when the entities are read again; the check after the frame relies
        // on it.
        before->name = "renamed in memory";
        levels->RequestReload(c.file);
        // Only the route by number raises changeRequest. The route by path leaves it unset, so the
        // flag tells the two apart before the frame runs.
        EXPECT_EQ(levels->changeRequest, c.throughNumber);
        EXPECT_EQ(entities->entities.front().get(), before) << "not inside the caller's frame";
        testing::internal::CaptureStdout();
        engine.RunFrames(1);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(entities->currentLevelFile, c.file);
        // The number must survive the reload on both routes, including a number that does not
        // match the file.
        EXPECT_EQ(levels->levelNumber, c.level);
        ASSERT_FALSE(entities->entities.empty());
        EXPECT_NE(entities->entities.front()->name, "renamed in memory") << "read again from the file";
        // The stored path has to be empty once the reload is done, whichever route was taken.
        EXPECT_TRUE(levels->reloadFile.empty());
    }
}

// The constructor publishes the object through the static instance pointer and the destructor sets
// it back to null, so code that uses the pointer must not outlive the manager.
TEST(LevelManagerLifetimeTest, DestructorSaysGoodbye) {
    auto manager = std::make_unique<LevelManager>();
    EXPECT_EQ(LevelManager::instance, manager.get());
    EXPECT_EQ(manager->GetName(), "LevelManager");
    testing::internal::CaptureStdout();
    manager.reset();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ENDING LEVEL MANAGER\n");
    EXPECT_EQ(LevelManager::instance, nullptr);
}

// Settings belong to the level number and not to the file: levels 7 and 8 share one file but
// differ in initialise and cursor.
TEST(LevelTableTest, EveryLevelNumberHasItsFileAndSettings) {
    struct Row {
        int level;
        const char* file;
        bool initialise;
        int tempo;
        int cursor;
    };
    for (const Row& row : {Row{1, "Resources/Levels/SplashScreen.xml", false, 0, 0},
                           Row{2, "Resources/Levels/TeamLogo.xml", true, 0, 0},
                           Row{3, "Resources/Levels/EndScreen.xml", true, 0, 0},
                           Row{5, "Resources/Levels/TOLVEN - City.xml", true, 96, -1},
                           Row{6, "Resources/Levels/TOLVEN - Carnival.xml", true, 134, -1},
                           Row{7, "Resources/Levels/TOLVEN-Gold.xml", true, 118, -1},
                           Row{8, "Resources/Levels/TOLVEN-Gold.xml", false, 118, 0},
                           Row{10, "Resources/Levels/MainMenu.xml", true, 0, 1},
                           Row{11, "Resources/Levels/LevelSelection.xml", true, 0, 0}}) {
        const LevelInfo* info = FindLevelInfo(row.level);
        ASSERT_NE(info, nullptr) << row.level;
        // Compares the characters, as both sides are C strings and equal text may sit at different
        // addresses.
        EXPECT_STREQ(info->file, row.file);
        EXPECT_EQ(info->initialise, row.initialise) << row.level;
        EXPECT_EQ(info->tempo, row.tempo) << row.level;
        EXPECT_EQ(info->cursor, row.cursor) << row.level;
    }
    // Covers the gaps inside the table (4 and 9) and numbers beyond both ends. An unknown number
    // gives null, which callers must check before reading any setting.
    for (int missing : {0, 4, 9, 12, -1}) {
        EXPECT_EQ(FindLevelInfo(missing), nullptr) << missing;
    }
    EXPECT_EQ(FindLevelInfo(6)->cameraOffset, Vector3(150, 250, 0));
    EXPECT_TRUE(FindLevelInfo(8)->tempoAfterParse);
}

} // namespace

// The hook runs inside RequestLevel itself, not when the level is loaded, so the count rises at
// once and stays put during the following frame.
TEST_F(LevelManagerTest, EveryRequestClearsTheEditorSelectionThroughItsHook) {
    int clears = 0;
    // The hook is static while the lambda refers to a local counter. It must be reset before the
    // test ends, or a later request would write to a variable that no longer exists.
    LevelManager::clearEditorSelection = [&clears] { ++clears; };
    levels->RequestLevel(3);
    EXPECT_EQ(clears, 1);
    engine.RunFrames(1);
    EXPECT_EQ(clears, 1) << "carrying the request out is not a second request";
    levels->RequestLevel(11);
    EXPECT_EQ(clears, 2);
    LevelManager::clearEditorSelection = nullptr;
    levels->RequestLevel(3); // no editor: nothing to call, nothing breaks
    EXPECT_EQ(clears, 2);
}
