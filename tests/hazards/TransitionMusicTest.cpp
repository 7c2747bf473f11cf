// SPDX-License-Identifier: GPL-3.0-or-later
#include "../gameplay/GameplayWorld.h"
#include "BeatProbe.h"

#include "audio/AudioComponent.h"
#include "hazards/AlternatingLights.h"
#include "hazards/MovingPlatform.h"
#include "hazards/TransitionMusic.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

using test::Body;
using test::Box;
using test::GameplayWorld;
using test::MusicCamera;
using test::Object;
using test::SpriteWith;
using test::TransformAt;

namespace {

// A schedule probe that answers another class's ID: the transition picks what it rewinds by ID.
class NamedProbe : public test::BeatProbe {
public:
    explicit NamedProbe(std::string answer) : id(std::move(answer)) {}
    std::string GetID() override { return id; }
    // The name the probe answers to; failure messages also print it to tell the probes apart.
    std::string id;
};

// Tempo 960 with TotalBeat 4: slots of 0.0625 s. The trigger fires on slot 4 (0.25 s).
std::string Trigger(const std::string& newTrack, float delay, const std::string& sound = "riser.wav") {
    // The beats are listed as 12 then 4, out of order on purpose: at 0.0625 s a slot they fall at
    // 0.75 s and 0.25 s, so a trigger that took them in file order would fire half a second late.
    // The names are pasted into the XML unescaped, so they must hold no quotes or ampersands.
    return Object(
        "TransitionSave",
        TransformAt(0, 0) + Box(10, 10, true) +
            "<Component Name=\"TransitionMusicID\" TotalBeat=\"4\" "
            "TransitionMusicFileName=\"" +
            sound + "\" NewBGMFileName=\"" + newTrack + "\" DelayTime=\"" + std::to_string(delay) +
            "\" Section=\"2\">\n<Beat Name=\"Beat\" Beat=\"12\"/>\n<Beat Name=\"Beat\" Beat=\"4\"/>\n"
            "</Component>\n");
}

// Both obstacles have beats on slot 1 (0.0625 s) and slot 30 (1.875 s). The first is taken within
// a few frames and the second lies beyond the frames these tests run, so an index of 1 stays put
// until something rewinds it. A single beat would not do: the index would come round to 0 by
// itself and look like a rewind.
std::string Obstacles() {
    return Object("MovingPlatform",
                  TransformAt(0, 0, 100, 20) + SpriteWith(1) + Body(false) + Box(50, 10) +
                      "<Component Name=\"MovingPlatformID\" TotalBeat=\"4\" MoveSpeed=\"300\">\n"
                      "<Beat Name=\"Beat\" Beat=\"1\"/>\n<Beat Name=\"Beat\" Beat=\"30\"/>\n"
                      "<Waypoint Name=\"Waypoint\" PosX=\"3\" PosY=\"0\"/>\n"
                      "<Waypoint Name=\"Waypoint\" PosX=\"6\" PosY=\"0\"/>\n</Component>\n") +
           Object("Lantern",
                  TransformAt(0, 0) + SpriteWith(3) + Box(10, 10) +
                      "<Component Name=\"AlternatingLightsID\" Type=\"0\" TotalBeat=\"4\">\n"
                      "<Beat Name=\"Beat\" Beat=\"1\"/>\n<Beat Name=\"Beat\" Beat=\"30\"/>\n</Component>\n");
}

// Holds borrowed pointers into the loaded level; the entities own the components, so the pointers
// are good only while this world lives.
struct TransitionWorld : GameplayWorld {
    explicit TransitionWorld(const std::string& trigger) {
        Load(MusicCamera("base.wav") + trigger + Obstacles());
        transition = Find("TransitionSave")->GetComponent<TransitionMusic>();
        platform = Find("MovingPlatform")->GetComponent<MovingPlatform>();
        lights = Find("Lantern")->GetComponent<AlternatingLights>();
        Entity* others = Find("TransitionSave");
        // The first two IDs are ones the transition rewinds and the last two are ones it must
        // leave alone. All four probes are the same class with the same beats, so a difference
        // between them can come only from GetID.
        for (const char* id : {"RotatingMothsID", "ElectricCatID", "PINGUID", "BeatAnimationSyncID"}) {
            auto probe = std::make_unique<NamedProbe>(id);
            // The schedule is filled in before Initialize, and Initialize is called by hand
            // because the probes join after Load.
            probe->beats = {1, 30};
            probe->TotalBeat = 4;
            auto* added = static_cast<NamedProbe*>(others->AttachComponent(std::move(probe)));
            added->Initialize();
            probes.push_back(added);
        }
    }
    // Gives an empty name when there is no music source or it has no sound, so a comparison fails
    // plainly instead of crashing.
    std::string MusicName() const {
        AudioComponent* source = audio->GetMusicSource();
        return source && source->sound ? source->sound->name : std::string();
    }
    // Runs until the trigger has fired; the frame number it fired on, or -1.
    // The camera's track plays at full volume, so a sound on the beat shows as a louder peak.
    int RunUntilTriggered(int limit) {
        // Frames are stepped one at a time so that the peak of the triggering frame is kept apart
        // from the music's. musicPeak is overwritten on each frame before it and ends up as the
        // level just before the trigger; frames run before this call are not measured.
        for (int frame = 0; frame < limit; ++frame) {
            RunFrames(1);
            if (transition->triggered) {
                peakAtTrigger = audio->GetLibrary()->GetLastPeak();
                return frame;
            }
            musicPeak = audio->GetLibrary()->GetLastPeak();
        }
        return -1;
    }
    // Means something only after RunUntilTriggered has found the trigger; until then both peaks
    // are 0 and it answers false.
    bool RiserHeard() const { return peakAtTrigger > musicPeak + 0.2f; }
    TransitionMusic* transition;
    MovingPlatform* platform;
    AlternatingLights* lights;
    std::vector<NamedProbe*> probes;
    float musicPeak = 0.0f;
    float peakAtTrigger = 0.0f;
};

TEST(TransitionMusicTest, UnarmedItNeverFires) {
    TransitionWorld world(Trigger("next.wav", 0.0f));
    // About one second, so both of the trigger's beats, at 0.25 s and 0.75 s, pass while it is
    // unarmed.
    world.RunFrames(60);
    EXPECT_FALSE(world.transition->triggered);
    EXPECT_EQ(world.MusicName(), "base.wav");
    EXPECT_EQ(world.levels->currentSection, 0);
}

TEST(TransitionMusicTest, ArmedItFiresOnABeatAndAfterTheDelaySwitchesTheMusicRewindsAndSetsTheSection) {
    TransitionWorld world(Trigger("next.wav", 0.0f));
    // Ten frames are about 0.167 s: past slot 1 at 0.0625 s, but short of the trigger's slot 4 at
    // 0.25 s. Every index must stand at 1 here, or the zeros checked after the switch would prove
    // nothing.
    world.RunFrames(10);
    // The obstacles have taken their first beat (slot 1) by now.
    ASSERT_EQ(world.platform->beatIndex, 1);
    ASSERT_EQ(world.platform->waypointIndex, 1);
    ASSERT_EQ(world.lights->beatIndex, 1);
    for (auto* probe : world.probes) {
        ASSERT_EQ(probe->beatIndex, 1) << probe->id;
    }
    world.transition->armed = true;
    const int fired = world.RunUntilTriggered(60);
    ASSERT_GE(fired, 0);
    // The schedule's slot 4 fired even though slot 12 is listed first.
    EXPECT_NEAR(world.audio->GetMusicTime(), 0.25f, 0.05f);
    EXPECT_TRUE(world.RiserHeard()) << "the riser plays on the beat: " << world.peakAtTrigger << " over "
                                    << world.musicPeak;
    // Firing and switching are separate steps: the beat sets triggered and starts the riser, while
    // the old track plays on until the delay has run out and done is set.
    EXPECT_FALSE(world.transition->done);
    EXPECT_EQ(world.MusicName(), "base.wav");

    // Delay 0: the next frame switches.
    world.RunFrames(1);
    EXPECT_TRUE(world.transition->done);
    EXPECT_EQ(world.MusicName(), "next.wav");
    // One frame is about 0.0167 s, so the new track may have advanced by a single step at most.
    EXPECT_LT(world.audio->GetMusicTime(), 0.02f) << "the new track from its start";
    EXPECT_EQ(world.levels->currentSection, 2);
    EXPECT_EQ(world.platform->beatIndex, 0);
    EXPECT_EQ(world.platform->waypointIndex, 0);
    EXPECT_EQ(world.lights->beatIndex, 0);
    for (auto* probe : world.probes) {
        // The other two keep their index of 1, although they sit on the same entity and the music
        // under them has restarted.
        const bool rewound = probe->id == "RotatingMothsID" || probe->id == "ElectricCatID";
        EXPECT_EQ(probe->beatIndex, rewound ? 0 : 1) << probe->id;
    }

    // It acts once: its beats come round on the new track and nothing restarts.
    world.transition->armed = true;
    // Forty frames are about 0.67 s, enough to carry the new track past slot 4 again while the
    // trigger is armed.
    world.RunFrames(40);
    // 41 frames have passed since the switch, counting the one that made it, which is about 0.68
    // s. Another restart at slot 4 would leave the clock near 0.43 s, well outside the tolerance.
    EXPECT_NEAR(world.audio->GetMusicTime(), 41 * kFixedStep, 0.05f);
    EXPECT_EQ(world.MusicName(), "next.wav");
}

TEST(TransitionMusicTest, TheDelayCountsFromTheTriggeringBeat) {
    struct Case {
        float delay;
        int framesAfter; // frames after the triggering one until the switch
    };
    // At 60 frames a second 0.05 s is three frames and 0.1 s is six; the switch is expected on the
    // frame after that many, just as a delay of 0 switches on the next frame and not on the
    // triggering one.
    for (const Case& c : {Case{0.0f, 1}, Case{0.05f, 4}, Case{0.1f, 7}}) {
        SCOPED_TRACE(c.delay);
        TransitionWorld world(Trigger("next.wav", c.delay));
        world.transition->armed = true;
        ASSERT_GE(world.RunUntilTriggered(60), 0);
        int frames = 0;
        // The limit ends the loop if the switch never comes; the count is then 30 and matches no
        // case.
        while (!world.transition->done && frames < 30) {
            world.RunFrames(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesAfter);
        EXPECT_EQ(world.MusicName(), "next.wav");
    }
}

TEST(TransitionMusicTest, ANewTrackMissingFromTheListKeepsTheOldMusicButRewindsOnce) {
    TransitionWorld world(Trigger("missing.wav", 0.0f, ""));
    world.RunFrames(10);
    world.transition->armed = true;
    // Capturing starts after the level has loaded, so only output from the run itself is searched.
    testing::internal::CaptureStdout();
    const int fired = world.RunUntilTriggered(60);
    const bool heard = world.RiserHeard();
    world.RunFrames(30);
    const std::string out = testing::internal::GetCapturedStdout();
    // The fatal check waits until the capture has been collected; returning earlier would leave
    // stdout captured for the tests that follow.
    ASSERT_GE(fired, 0);
    EXPECT_FALSE(heard) << "no transition sound named";
    EXPECT_TRUE(world.transition->done);
    EXPECT_EQ(world.MusicName(), "base.wav");
    EXPECT_GT(world.audio->GetMusicTime(), 0.4f) << "the old track plays on";
    // The section change and the rewind go ahead even though the new track could not be found.
    EXPECT_EQ(world.levels->currentSection, 2);
    EXPECT_EQ(world.platform->waypointIndex, 0);
    const std::string line = "Sound Error when transitioning\n";
    ASSERT_NE(out.find(line), std::string::npos) << out;
    // The second search starts one character past the first hit, so finding nothing shows that the
    // 30 extra frames did not try the switch again.
    EXPECT_EQ(out.find(line, out.find(line) + 1), std::string::npos) << "once";
}

TEST(TransitionMusicTest, XmlReadsItsOwnKeysAndCloneKeepsThemAndTheFlags) {
    tinyxml2::XMLDocument document;
    document.Parse(
        R"(<Component Name="TransitionMusicID" TransitionMusicFileName="riser.wav" NewBGMFileName="next.wav" DelayTime="1.5" TotalBeat="8" Section="4">
        <Beat Name="Beat" Beat="16"/>
    </Component>)");
    TransitionMusic prototype;
    // Deserialize hands back a new component and the prototype only serves to make the call, so
    // the checks are on the returned object.
    auto read = prototype.Deserialize(document.FirstChildElement());
    auto* transition = static_cast<TransitionMusic*>(read.get());
    EXPECT_EQ(transition->type, CT_TRANSITION_MUSIC);
    EXPECT_EQ(transition->TransitionMusicFileName, "riser.wav");
    EXPECT_EQ(transition->NewBGMFileName, "next.wav");
    EXPECT_EQ(transition->DelayTime, 1.5f);
    EXPECT_EQ(transition->TotalBeat, 8);
    EXPECT_EQ(transition->Section, 4);
    EXPECT_EQ(transition->beats, std::vector<int>{16});

    tinyxml2::XMLDocument out;
    tinyxml2::XMLElement* element = out.NewElement("Component");
    out.InsertEndChild(element);
    transition->Serialize(element);
    // The compact printer adds no line breaks or indentation, so the whole element compares as one
    // string. The keys come out in the component's own order, TotalBeat first, not in the order
    // they were read.
    tinyxml2::XMLPrinter printer(nullptr, true);
    out.Print(&printer);
    EXPECT_STREQ(printer.CStr(),
                 "<Component Name=\"TransitionMusicID\" TotalBeat=\"8\" "
                 "TransitionMusicFileName=\"riser.wav\" NewBGMFileName=\"next.wav\" DelayTime=\"1.5\" "
                 "Section=\"4\"><Beat Name=\"Beat\" Beat=\"16\"/></Component>");

    // The flags are raised on the source so that a copy with fresh defaults would be noticed; done
    // is left down and must stay down in the copy.
    transition->armed = true;
    transition->triggered = true;
    auto cloned = transition->Clone();
    auto* copy = static_cast<TransitionMusic*>(cloned.get());
    EXPECT_TRUE(copy->armed);
    EXPECT_TRUE(copy->triggered);
    EXPECT_FALSE(copy->done);
    // A stamped trigger switches the music as the original does.
    EXPECT_EQ(copy->TransitionMusicFileName, "riser.wav");
    EXPECT_EQ(copy->NewBGMFileName, "next.wav");
    EXPECT_EQ(copy->DelayTime, 1.5f);
    EXPECT_EQ(copy->beats, std::vector<int>{16});
}

} // namespace
