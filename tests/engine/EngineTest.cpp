// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Engine.h"
#include "engine/Message.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using test::FakeClock;
using test::RecordingSystem;

namespace {

// One millisecond in nanoseconds, the unit of the clock. The tests below run the engine on fake
// time: a system's onUpdate hook moves the clock on to stand for work and broadcasts MSG_QUIT to
// end the loop, which would otherwise go on.
constexpr int64_t kMs = 1'000'000;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine.SetClock(&clock); }

    // The engine takes ownership and deletes the system, so the returned pointer is good only
    // until DestroySystems or the engine's own end. Order of adding is order of updating.
    RecordingSystem* Add(const std::string& name) {
        auto* system = new RecordingSystem(name, &log);
        engine.AddSystem(system);
        return system;
    }

    // Declared before the engine: its destructor still logs into them.
    std::vector<std::string> log;
    FakeClock clock;
    Engine engine;
};

TEST_F(EngineTest, EveryUpdateGetsTheFixedStepWhateverTheFrameTook) {
    RecordingSystem* first = Add("a");
    int frame = 0;
    first->onUpdate = [&](float) {
        // A 100 ms frame, then a 1 ms one, then stop.
        clock.Advance(frame == 0 ? 100 * kMs : kMs);
        // Quit goes out during the third update, and the second system still gets its third, since
        // the frame is finished first.
        if (++frame == 3) {
            Message quit(MSG_QUIT);
            BroadcastMessage(quit);
        }
    };
    RecordingSystem* second = Add("b");
    engine.MainLoop();
    ASSERT_EQ(first->updates.size(), 3u);
    ASSERT_EQ(second->updates.size(), 3u);
    for (float dt : first->updates) {
        EXPECT_EQ(dt, 0.01666f);
    }
    EXPECT_EQ(kFixedStep, 0.01666f);
    // 1/60 is about 0.016667, so this fails if the step is ever tidied up to a true sixtieth.
    EXPECT_NE(kFixedStep, 1.0f / 60.0f);
}

// How long the faked update takes, and whether that leaves part of the step to wait out.
struct LimiterCase {
    int64_t updateNanoseconds;
    bool waits;
};

class LimiterTest : public ::testing::TestWithParam<LimiterCase> {};

TEST_P(LimiterTest, ShortFramesAreStretchedToTheStepLongOnesAreNot) {
    Engine engine;
    FakeClock clock;
    // The limiter waits by reading the clock again and again, so readings must move it or the wait
    // would not end. At 0.1 ms each, the overshoot stays well inside the 1 ms allowed below.
    clock.stepPerReading = 100'000; // every reading moves the clock by 0.1 ms
    engine.SetClock(&clock);
    std::vector<int64_t> frameStarts;
    auto* system = new RecordingSystem("s");
    system->onUpdate = [&](float) {
        // During an update, engine.current is the reading at which this frame began.
        frameStarts.push_back(engine.current);
        clock.Advance(GetParam().updateNanoseconds);
        if (frameStarts.size() == 3) {
            Message quit(MSG_QUIT);
            BroadcastMessage(quit);
        }
    };
    engine.AddSystem(system);
    engine.MainLoop();
    ASSERT_EQ(frameStarts.size(), 3u);
    const int64_t gap = frameStarts[2] - frameStarts[1];
    const float gapSeconds = SecondsBetween(0, gap);
    if (GetParam().waits) {
        EXPECT_GE(gapSeconds, kFixedStep);
        EXPECT_LT(gapSeconds, kFixedStep + 0.001f); // ends on the first reading past the step
    } else {
        // No wait: the next frame starts right after the updates.
        EXPECT_LT(gap - GetParam().updateNanoseconds, kMs);
    }
    // The frame that ended the loop still waits when it was short.
    const float lastFrame = SecondsBetween(engine.current, engine.previous);
    if (GetParam().waits) {
        EXPECT_GE(lastFrame, kFixedStep);
    }
}

// The step is 16.66 ms, so 17 ms lies just past it and must not wait, while 0 ms waits out the
// whole step.
INSTANTIATE_TEST_SUITE_P(Frames, LimiterTest,
                         ::testing::Values(LimiterCase{5 * kMs, true}, LimiterCase{30 * kMs, false},
                                           LimiterCase{0, true}, LimiterCase{17 * kMs, false}),
                         [](const auto& param) {
                             return "Updates" + std::to_string(param.param.updateNanoseconds / kMs) + "ms";
                         });

TEST_F(EngineTest, QuitInTheMiddleOfAFrameLetsTheRestOfTheFrameRun) {
    RecordingSystem* first = Add("first");
    first->onUpdate = [](float) {
        Message quit(MSG_QUIT);
        BroadcastMessage(quit);
    };
    std::vector<RecordingSystem*> rest;
    for (int i = 2; i <= 7; ++i) {
        rest.push_back(Add("s" + std::to_string(i)));
    }
    engine.MainLoop();
    EXPECT_FALSE(engine.running);
    EXPECT_EQ(first->updates.size(), 1u);
    for (RecordingSystem* system : rest) {
        EXPECT_EQ(system->updates.size(), 1u) << system->name;
        // The quit message itself reached every system after the flag was cleared.
        ASSERT_EQ(system->messages.size(), 1u);
        EXPECT_EQ(system->messages[0], MSG_QUIT);
    }
}

TEST_F(EngineTest, LoopDoesNotRunWhenAlreadyStopped) {
    RecordingSystem* system = Add("s");
    engine.running = false;
    // The flag is tested before the first frame, so a stopped engine does not run even one.
    engine.MainLoop();
    EXPECT_TRUE(system->updates.empty());
}

TEST_F(EngineTest, ReentrantBroadcastDeliversTheInnerMessageFirst) {
    std::vector<std::string> deliveries;
    RecordingSystem* a = Add("a");
    RecordingSystem* b = Add("b");
    RecordingSystem* c = Add("c");
    for (RecordingSystem* s : {a, b, c}) {
        s->onMessage = [&deliveries, s](Message& m) { deliveries.push_back(s->name + std::to_string(m.id)); };
    }
    // Replaces the plain logger the loop above gave b.
    b->onMessage = [&deliveries, b](Message& m) {
        deliveries.push_back(b->name + std::to_string(m.id));
        // The inner broadcast comes back to b as well; without this test b would answer it with
        // another and recurse without end.
        if (m.id == MSG_BUTTON) {
            MessageEditorOn inner(true);
            BroadcastMessage(inner);
        }
    };
    Message outer(MSG_BUTTON);
    BroadcastMessage(outer);
    // 203 is the outer button message and 200 the inner one. The inner goes to a, b and c before
    // b's handler returns, so c sees 200 ahead of 203.
    const std::vector<std::string> expected = {"a203", "b203", "a200", "b200", "c200", "c203"};
    EXPECT_EQ(deliveries, expected);
    EXPECT_TRUE(engine.running); // only id 1 stops the loop
}

TEST_F(EngineTest, SystemsAreDestroyedLastToFirst) {
    for (const char* name : {"Windows", "InputManager", "CollisionManager", "LevelManager", "Factory",
                             "Graphics", "AudioSystem"}) {
        Add(name);
    }
    // Systems start in the order added and go in reverse, so a later system can still use an
    // earlier one while it shuts down. The shared log shows both orders in one list.
    engine.InitializeSystems();
    engine.DestroySystems();
    const std::vector<std::string> expected = {
        "init Windows",         "init InputManager", "init CollisionManager", "init LevelManager",
        "init Factory",         "init Graphics",     "init AudioSystem",      "destroy AudioSystem",
        "destroy Graphics",     "destroy Factory",   "destroy LevelManager",  "destroy CollisionManager",
        "destroy InputManager", "destroy Windows"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(engine.systems.empty());
}

TEST_F(EngineTest, BroadcastFromADyingSystemSkipsTheDestroyedOnes) {
    std::vector<std::string> received;
    RecordingSystem* first = Add("first");
    first->onMessage = [&received](Message&) { received.push_back("first"); };
    struct Dying : System {
        void Update(float) override {}
        std::string GetName() override { return "dying"; }
        ~Dying() override {
            Message m(MSG_BUTTON);
            BroadcastMessage(m);
        }
    };
    engine.AddSystem(std::make_unique<Dying>());
    RecordingSystem* last = Add("last");
    last->onMessage = [&received](Message&) { received.push_back("last"); };
    // Called here because the hooks write to the local vector, which is gone by the time the
    // fixture destroys its engine.
    engine.DestroySystems();
    // "last" is already gone when "dying" broadcasts; "first" is still there.
    EXPECT_EQ(received, std::vector<std::string>{"first"});
}

TEST_F(EngineTest, RunFramesStopsWhenQuit) {
    RecordingSystem* system = Add("s");
    system->onUpdate = [&](float) {
        // The system records the step before it calls the hook, so the size is already 4 within
        // the fourth update. That frame counts in the result of RunFrames.
        if (system->updates.size() == 4) {
            Message quit(MSG_QUIT);
            BroadcastMessage(quit);
        }
    };
    EXPECT_EQ(engine.RunFrames(10), 4);
    EXPECT_EQ(clock.readings, 0); // no limiter, no clock
}

TEST(SecondsBetweenTest, ConvertsThroughDoubleAndFloat) {
    EXPECT_FLOAT_EQ(SecondsBetween(0, 16'660'000), 0.01666f);
    EXPECT_EQ(SecondsBetween(5, 5), 0.0f);
    // The earlier time comes first; swapped arguments give a negative span, not zero.
    EXPECT_LT(SecondsBetween(10, 5), 0.0f);
}

} // namespace

namespace {

// A fake clock whose sleeps move it on by what was asked plus a late wake-up, and are counted.
class SleepingClock : public test::FakeClock {
public:
    void SleepNanoseconds(int64_t nanoseconds) override {
        sleeps.push_back(nanoseconds);
        Advance(nanoseconds + lateWakeUp);
    }
    std::vector<int64_t> sleeps;
    // Must stay below the 1 ms spin: waking 0.3 ms late leaves about 0.7 ms to spin, so the frame
    // still starts on time.
    int64_t lateWakeUp = 300'000;
};

// The sleep count is per frame: 1 when power saving has time to spare, 0 when pacing is exact or
// the update outlasts the step.
struct PacingCase {
    FramePacing pacing;
    int64_t updateNanoseconds;
    size_t sleepsPerFrame;
};

class PacingTest : public ::testing::TestWithParam<PacingCase> {};

// Power saving sleeps through the wait but for its last millisecond and still starts each frame
// on the first reading past the step; exact never sleeps; a long frame is not slept after.
TEST_P(PacingTest, FramesStartOneStepApartAndOnlyPowerSavingSleeps) {
    const PacingCase& pace = GetParam();
    Engine engine;
    SleepingClock clock;
    engine.SetClock(&clock);
    EXPECT_EQ(engine.GetFramePacing(), FramePacing::Exact);
    engine.SetFramePacing(pace.pacing);
    std::vector<int64_t> frameStarts;
    auto* system = new RecordingSystem("s");
    system->onUpdate = [&](float) {
        frameStarts.push_back(engine.current);
        clock.Advance(pace.updateNanoseconds);
        if (frameStarts.size() == 4) {
            Message quit(MSG_QUIT);
            BroadcastMessage(quit);
        }
    };
    engine.AddSystem(system);
    engine.MainLoop();
    ASSERT_EQ(frameStarts.size(), 4u);
    // Four, not three: the frame that quits also goes through the limiter before the loop ends.
    EXPECT_EQ(clock.sleeps.size(), 4 * pace.sleepsPerFrame);
    const int64_t step = static_cast<int64_t>(static_cast<double>(kFixedStep) * 1e9);
    for (int64_t sleep : clock.sleeps) {
        // Until a millisecond before the frame is due: the update and a few readings went first.
        EXPECT_LE(sleep, step - kPowerSavingSpin - pace.updateNanoseconds);
        // With a 5 ms update the sleep must lie between about 9.66 and 10.66 ms: 16.66 less 1 for
        // the spin and 5 for the update, with up to 1 ms for clock readings.
        EXPECT_GT(sleep, step - kPowerSavingSpin - pace.updateNanoseconds - kMs);
    }
    for (size_t i = 1; i < frameStarts.size(); ++i) {
        const float gap = SecondsBetween(frameStarts[i - 1], frameStarts[i]);
        if (pace.updateNanoseconds < step) {
            EXPECT_GE(gap, kFixedStep);
            EXPECT_LT(gap, kFixedStep + 0.0005f) << "the spin ends the wait, not the sleep";
        } else {
            // A 30 ms update is past the step already, so the next frame follows after a few
            // readings.
            EXPECT_LT(frameStarts[i] - frameStarts[i - 1] - pace.updateNanoseconds, kMs);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pacing, PacingTest,
                         ::testing::Values(PacingCase{FramePacing::Exact, 5 * kMs, 0},
                                           PacingCase{FramePacing::PowerSaving, 5 * kMs, 1},
                                           PacingCase{FramePacing::PowerSaving, 0, 1},
                                           PacingCase{FramePacing::PowerSaving, 30 * kMs, 0}),
                         [](const auto& param) {
                             // The pacing is part of the name because two cases share the 5 ms
                             // update, and test names must be unique.
                             return std::string(param.param.pacing == FramePacing::Exact ? "Exact"
                                                                                         : "PowerSaving") +
                                    std::to_string(param.param.updateNanoseconds / kMs) + "ms";
                         });

} // namespace
