// SPDX-License-Identifier: GPL-3.0-or-later
#include "../audio/AudioTestWorld.h"
#include "BeatProbe.h"

#include "engine/Engine.h"
#include "engine/Message.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdint>

using test::AudioTestWorld;
using test::BeatProbe;

namespace {

std::unique_ptr<BeatProbe> FromXml(const char* text) {
    tinyxml2::XMLDocument document;
    document.Parse(text);
    BeatProbe prototype;
    std::unique_ptr<Component> made = prototype.Deserialize(document.FirstChildElement());
    return std::unique_ptr<BeatProbe>(static_cast<BeatProbe*>(made.release()));
}

// A world whose music source loops a two-second track: at tempo 960 with TotalBeat 4 a slot is
// 0.0625 s and 8 bars are exactly the track.
struct BeatWorld {
    BeatWorld() {
        world.entities->tempo = 960;
        Entity* camera = world.AddEntity("CAMERA");
        world.AddAudio(camera, "a.wav");
        camera->InitializeComponents();
        world.audio->Initialize();
        holder = world.AddEntity("Hazard");
    }
    BeatProbe* AddProbe(std::vector<int> beats, int totalBeat = 4) {
        auto probe = std::make_unique<BeatProbe>();
        probe->beats = std::move(beats);
        probe->TotalBeat = totalBeat;
        auto* added = static_cast<BeatProbe*>(holder->AttachComponent(std::move(probe)));
        added->Initialize();
        return added;
    }
    // One engine frame: the entity manager's update, then the audio system's.
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            for (auto& component : holder->components) {
                component->Update(kFixedStep);
            }
            world.audio->Update(kFixedStep);
        }
    }
    AudioTestWorld world;
    Entity* holder;
};

// Frames per two-second loop of the track.
constexpr int kLoopFrames = 121;

} // namespace

TEST(HazardTest, SlotDurationAndWarningsAtTempo96) {
    EXPECT_FLOAT_EQ(Hazard::SlotDuration(96, 8), 0.3125f);
    EXPECT_FLOAT_EQ(Hazard::SlotDuration(134, 4), 60.0f / 134.0f * 4.0f / 4.0f);
    EXPECT_FLOAT_EQ(Hazard::SlotDuration(96, 0), 0.0f);
    EXPECT_FLOAT_EQ(Hazard::SlotDuration(0, 8), 0.0f);
    EXPECT_FLOAT_EQ(Hazard::SlotDuration(96, -2), 0.0f);

    EntityManager manager;
    manager.tempo = 96;
    BeatProbe probe;
    probe.TotalBeat = 8;
    probe.beats = {3, 0, 10};
    probe.Initialize();
    EXPECT_FLOAT_EQ(probe.slotDuration, 0.3125f);
    EXPECT_FLOAT_EQ(probe.nextBeatTime, 0.9375f);
    EXPECT_EQ(probe.beatIndex, 0);
    ASSERT_EQ(probe.warningSlots.size(), 3u);
    EXPECT_FLOAT_EQ(probe.warningSlots[0], 2.5f);
    EXPECT_FLOAT_EQ(probe.warningSlots[0] * probe.slotDuration, 0.78125f);
    EXPECT_FLOAT_EQ(probe.warningSlots[1], 63.5f) << "slot 0 is warned at the end of the 64-slot loop";
    EXPECT_FLOAT_EQ(probe.warningSlots[2], 9.5f);
    probe.Initialize();
    EXPECT_EQ(probe.warningSlots.size(), 3u) << "a second Initialize starts the warnings afresh";
}

// Slot numbers at the limits of a 32-bit int, as a broken or hand-made level file can hold:
// the warning slots are computed without overflow and such beats simply lie far away in time.
TEST(HazardTest, SlotNumbersAtTheIntLimitsDoNotOverflow) {
    EntityManager manager;
    manager.tempo = 96;
    auto probe = FromXml("<Component TotalBeat=\"2147483647\">"
                         "<Beat Name=\"Beat\" Beat=\"-2147483648\"/>"
                         "<Beat Name=\"Beat\" Beat=\"2147483647\"/>"
                         "<Beat Name=\"Beat\" Beat=\"0\"/>"
                         "</Component>");
    ASSERT_EQ(probe->beats, (std::vector<int>{INT32_MIN, INT32_MAX, 0}));
    // A file may not hold such a TotalBeat (it keeps 0); the inspector can still type one.
    EXPECT_EQ(probe->TotalBeat, 0);
    probe->TotalBeat = INT32_MAX;
    probe->Initialize();
    ASSERT_EQ(probe->warningSlots.size(), 3u);
    // Negative slots wrap to the end of a loop of 8 bars of TotalBeat slots.
    const float loopEnd = static_cast<float>(8.0 * INT32_MAX - 1.0 + 0.5);
    EXPECT_FLOAT_EQ(probe->warningSlots[0], loopEnd);
    EXPECT_FLOAT_EQ(probe->warningSlots[1], static_cast<float>(INT32_MAX - 1.0 + 0.5));
    EXPECT_FLOAT_EQ(probe->warningSlots[2], loopEnd);
    // A negative slot can never come: it is left out and the schedule starts on the next one.
    EXPECT_EQ(probe->beatIndex, 1);
    EXPECT_FLOAT_EQ(probe->nextBeatTime, static_cast<float>(INT32_MAX) * probe->slotDuration);
}

TEST(HazardTest, ReadsTheScheduleAndWritesItBack) {
    auto probe = FromXml("<Component Name=\"RotatingMothsID\" TotalBeat=\"8\" Section=\"2\">"
                         "<Beat Name=\"Beat\" Beat=\"4\"/>"
                         "<Beat Name=\"beat\" Beat=\"5\"/>"
                         "<Beat Beat=\"6\"/>"
                         "<Beat Name=\"Beat\"/>"
                         "<Other Name=\"Beat\" Beat=\"1\"/>"
                         "<Beat Name=\"Beat \" Beat=\"7\"/>"
                         "</Component>");
    EXPECT_EQ(probe->TotalBeat, 8);
    EXPECT_EQ(probe->Section, 2);
    // Lower case and a trailing space do not count, nor does a child without "Name"; a "Beat"
    // child without a value repeats the last one; the element's own name does not matter.
    EXPECT_EQ(probe->beats, (std::vector<int>{4, 4, 1}));

    auto defaults = FromXml("<Component Name=\"RotatingMothsID\"><Beat Name=\"Beat\"/></Component>");
    EXPECT_EQ(defaults->TotalBeat, 0);
    EXPECT_EQ(defaults->Section, 0);
    EXPECT_EQ(defaults->beats, (std::vector<int>{0}));

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    document.InsertEndChild(element);
    element->SetAttribute("Name", "RotatingMothsID");
    element->SetAttribute("TotalBeat", 8);
    probe->Serialize(element);
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    EXPECT_STREQ(printer.CStr(), "<Component Name=\"RotatingMothsID\" TotalBeat=\"8\" Section=\"2\">"
                                 "<Beat Name=\"Beat\" Beat=\"4\"/><Beat Name=\"Beat\" Beat=\"4\"/>"
                                 "<Beat Name=\"Beat\" Beat=\"1\"/></Component>");
    auto again = FromXml(printer.CStr());
    EXPECT_EQ(again->beats, probe->beats);
    EXPECT_EQ(again->TotalBeat, probe->TotalBeat);
    EXPECT_EQ(again->Section, probe->Section);
}

TEST(HazardTest, ReadingTakesTheTempoOfTheMoment) {
    EntityManager manager;
    manager.tempo = 96;
    auto probe = FromXml("<Component TotalBeat=\"8\"/>");
    EXPECT_FLOAT_EQ(probe->slotDuration, 0.3125f);
}

TEST(HazardTest, CopyKeepsTheScheduleAndStartsItsTimesAgain) {
    EntityManager manager;
    manager.tempo = 96;
    BeatProbe original;
    original.type = CT_ROTATING_MOTHS;
    original.dead = true;
    Entity owner;
    original.owner = &owner;
    original.TotalBeat = 8;
    original.beats = {2, 6};
    original.Section = 1;
    original.Initialize();
    original.AdvanceBeat();
    original.editing = true;
    original.paused = true;

    std::unique_ptr<Component> made = original.Clone();
    auto* copy = static_cast<BeatProbe*>(made.get());
    EXPECT_EQ(copy->type, CT_ROTATING_MOTHS);
    EXPECT_EQ(copy->owner, &owner);
    EXPECT_TRUE(copy->dead);
    EXPECT_EQ(copy->TotalBeat, 8);
    EXPECT_EQ(copy->beats, original.beats);
    EXPECT_EQ(copy->Section, 1) << "a copied dancer keeps its section";
    EXPECT_TRUE(copy->warningSlots.empty());
    EXPECT_EQ(copy->beatIndex, 0);
    EXPECT_FLOAT_EQ(copy->nextBeatTime, 0.0f);
    EXPECT_FALSE(copy->editing);
    EXPECT_FALSE(copy->paused);
    copy->Initialize();
    EXPECT_FLOAT_EQ(copy->nextBeatTime, 0.625f);
}

TEST(HazardTest, FollowsTheEditorAndThePause) {
    BeatProbe probe;
    struct Step {
        std::unique_ptr<Message> message;
        bool editing;
        bool paused;
    };
    Step steps[] = {
        {std::make_unique<MessageEditorOn>(true), true, false},
        {std::make_unique<MessagePause>(true, false), true, true},
        {std::make_unique<MessageEditorOn>(false), false, true},
        {std::make_unique<MessagePause>(false, false), false, false},
        {std::make_unique<MessagePause>(false, true), false, true},
        {std::make_unique<Message>(MSG_BUTTON), false, true},
        {std::make_unique<LevelMessage>(5), false, true},
    };
    for (Step& step : steps) {
        probe.SendMessage(*step.message);
        EXPECT_EQ(probe.editing, step.editing);
        EXPECT_EQ(probe.paused, step.paused);
    }
}

TEST(HazardTest, ResetBeatsRewindsTheSchedule) {
    EntityManager manager;
    manager.tempo = 96;
    BeatProbe probe;
    probe.TotalBeat = 8;
    probe.beats = {3, 5};
    probe.Initialize();
    probe.AdvanceBeat();
    EXPECT_EQ(probe.beatIndex, 1);
    EXPECT_FLOAT_EQ(probe.nextBeatTime, 1.5625f);
    probe.AdvanceBeat();
    EXPECT_EQ(probe.beatIndex, 0) << "wraps after the last beat";
    probe.AdvanceBeat();
    probe.ResetBeats();
    EXPECT_EQ(probe.beatIndex, 0);
    EXPECT_FLOAT_EQ(probe.nextBeatTime, 0.9375f);
}

TEST(HazardTest, ABeatOnSlot3FiresAtItsTimeAndIsWarnedHalfASlotEarlier) {
    BeatWorld world;
    world.world.entities->tempo = 96;
    BeatProbe* probe = world.AddProbe({3}, 8);
    world.RunFrames(90); // 1.5 s of a two-second track
    ASSERT_EQ(probe->fired.size(), 1u);
    EXPECT_GE(probe->fired[0].musicTime, 0.9375f) << "never before its time";
    EXPECT_LT(probe->fired[0].musicTime, 0.9375f + kFixedStep) << "on the first frame at or after it";
    ASSERT_EQ(probe->warnings.size(), 1u);
    EXPECT_GE(probe->warnings[0], 0.78125f - 0.05f);
    EXPECT_LT(probe->warnings[0], 0.78125f - 0.05f + 0.018f);
}

TEST(HazardTest, OneBeatFiresOncePerLoop) {
    BeatWorld world;
    BeatProbe* probe = world.AddProbe({8});
    world.RunFrames(5 * kLoopFrames);
    ASSERT_EQ(probe->fired.size(), 5u);
    for (size_t i = 0; i < probe->fired.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(probe->fired[i].index, 0);
        EXPECT_NEAR(probe->fired[i].musicTime, 0.5f, 0.04f);
        if (i > 0) {
            EXPECT_NEAR(probe->fired[i].frame - probe->fired[i - 1].frame, 120, 1) << "one loop apart";
        }
    }
}

// Slots that repeat in a schedule: each entry is a beat of its own and fires in file order, so
// a repeat fires on the frame after its twin and the beats after it are not delayed. Only a
// schedule whose beats all share one slot comes round to the time it has just fired at; it
// waits for the next loop instead of firing on every frame of the window.
TEST(HazardTest, RepeatedSlotsFireInFileOrderInEveryLoop) {
    struct Case {
        std::vector<int> beats;
        std::vector<int> firstLoop; // the slots fired, in order
        std::vector<int> laterLoops;
    };
    const Case cases[] = {
        {{8}, {8}, {8}},
        {{4, 4}, {4, 4}, {4, 4}},
        {{4, 4, 8}, {4, 4, 8}, {4, 4, 8}},
        // The second 4 comes after the 8, so it waits for the next loop and leads it.
        {{4, 8, 4}, {4, 8}, {4, 4, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.beats));
        BeatWorld world;
        BeatProbe* probe = world.AddProbe(c.beats);
        const int loops = 4;
        world.RunFrames(loops * (kLoopFrames - 1));
        std::vector<std::vector<int>> slots(loops);
        int previousFrame = 0;
        for (const auto& fire : probe->fired) {
            EXPECT_GT(fire.frame, previousFrame) << "two beats in one frame";
            previousFrame = fire.frame;
            // Two seconds a loop; no beat of these schedules lies near a loop's ends.
            const int loop = static_cast<int>((fire.frame - 1) * kFixedStep / 2.0f);
            ASSERT_LT(loop, loops);
            slots[loop].push_back(c.beats[fire.index]);
        }
        EXPECT_EQ(slots[0], c.firstLoop);
        for (int loop = 1; loop < loops; ++loop) {
            EXPECT_EQ(slots[loop], c.laterLoops) << "loop " << loop;
        }
    }
}

TEST(HazardTest, ABeatEarlierThanItsPredecessorWaitsForTheNextLoop) {
    BeatWorld world;
    BeatProbe* probe = world.AddProbe({20, 4}); // 1.25 s, then 0.25 s
    world.RunFrames(kLoopFrames - 2);
    ASSERT_EQ(probe->fired.size(), 1u) << "0.25 s passed before 1.25 s was taken";
    EXPECT_NEAR(probe->fired[0].musicTime, 1.25f, 0.04f);
    world.RunFrames(kLoopFrames);
    ASSERT_EQ(probe->fired.size(), 3u);
    EXPECT_NEAR(probe->fired[1].musicTime, 0.25f, 0.04f);
    EXPECT_GT(probe->fired[1].frame, kLoopFrames) << "in the second loop";
    EXPECT_NEAR(probe->fired[2].musicTime, 1.25f, 0.04f);
}

TEST(HazardTest, ASlot0BeatIsWarnedJustBeforeTheLoopEndsAndFiresOnTheFirstFrameAfterTheWrap) {
    BeatWorld world;
    BeatProbe* probe = world.AddProbe({0});
    world.RunFrames(2 * kLoopFrames + 2); // the wraps come at frames 121 and 242
    // Fired at the very start, where the music is at 0, then after each wrap on the first frame
    // of the new loop, warned at slot 31.5 = 1.96875 s before.
    ASSERT_EQ(probe->fired.size(), 3u);
    EXPECT_EQ(probe->fired[0].frame, 1);
    ASSERT_EQ(probe->warnings.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(probe->warnings[i], 1.96875f, 0.05f);
        EXPECT_LT(probe->fired[i + 1].musicTime, kFixedStep);
        const int frame = probe->fired[i + 1].frame;
        EXPECT_GT(probe->seen[frame - 2], 1.9f) << "the frame before was still in the old loop";
    }
}

TEST(HazardTest, WhileEditingBeatsPassAndTheScheduleWaits) {
    BeatWorld world;
    BeatProbe* probe = world.AddProbe({8});
    MessageEditorOn on(true);
    probe->SendMessage(on);
    world.RunFrames(kLoopFrames);
    EXPECT_TRUE(probe->fired.empty());
    MessageEditorOn off(false);
    probe->SendMessage(off);
    world.RunFrames(kLoopFrames);
    EXPECT_EQ(probe->fired.size(), 1u);
}

TEST(HazardTest, AnEmptyScheduleOrNoTotalBeatNeverFiresAndSaysSoOnce) {
    struct Case {
        std::vector<int> beats;
        int totalBeat;
        const char* line;
    };
    const Case cases[] = {
        {{}, 4, "Hazard: \"Hazard\" has no beats; it never fires\n"},
        {{0, 4}, 0, "Hazard: \"Hazard\" has no TotalBeat; it never fires\n"},
        {{}, 0, "Hazard: \"Hazard\" has no beats; it never fires\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        BeatWorld world;
        testing::internal::CaptureStderr();
        BeatProbe* probe = world.AddProbe(c.beats, c.totalBeat);
        probe->Initialize();
        world.RunFrames(kLoopFrames + 5);
        probe->ResetBeats();
        probe->AdvanceBeat();
        world.RunFrames(5);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.line);
        EXPECT_TRUE(probe->fired.empty());
        EXPECT_TRUE(probe->warnings.empty());
        EXPECT_FALSE(probe->HasSchedule());
    }
}
