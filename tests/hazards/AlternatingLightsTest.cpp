// SPDX-License-Identifier: GPL-3.0-or-later
#include "../gameplay/GameplayWorld.h"

#include "graphics/Sprite.h"
#include "hazards/AlternatingLights.h"
#include "physics/AABB.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

using test::Box;
using test::GameplayWorld;
using test::MusicCamera;
using test::Object;
using test::SpriteWith;
using test::TransformAt;

namespace {

// Checks a light that steps through the states safe (0), off (1) and deadly (2) on beats, showing
// the state through its sprite's animation and its box's ghost flag. Level text is put together
// from small builders, and LanternWorld loads it and keeps pointers to the parts under test. Some
// tests call OnBeat directly to step the state without waiting for music; others run frames so
// that the music clock brings the warning and the beat. The rest cover messages that hold the
// light, reports on stderr, and saving and copying.
std::string LanternObject(int type, int initial, const std::string& beats, int animations = 3,
                          int totalBeat = 8) {
    return Object("Lantern", TransformAt(0, 0, 40, 40) + SpriteWith(animations) + Box(20, 20) +
                                 "<Component Name=\"AlternatingLightsID\" Hazardous=\"yes\" Type=\"" +
                                 std::to_string(type) + "\" TotalBeat=\"" + std::to_string(totalBeat) +
                                 "\" InitialLightState=\"" + std::to_string(initial) + "\" Section=\"3\">\n" +
                                 beats + "</Component>\n");
}

// Writes one element per slot in the given order, so {2, 4} gives two beats and an empty list
// gives a schedule without beats.
std::string Beats(const std::vector<int>& slots) {
    std::string text;
    for (int slot : slots) {
        text += "<Beat Name=\"Beat\" Beat=\"" + std::to_string(slot) + "\"/>\n";
    }
    return text;
}

// The pointers are borrowed from the loaded world and can be looked up only after Load has built
// it. They are usable as long as the world and its lantern exist.
struct LanternWorld : GameplayWorld {
    LanternWorld(int type, int initial, const std::vector<int>& beats, int tempo = 96, int animations = 3) {
        Load(MusicCamera() + LanternObject(type, initial, Beats(beats), animations), tempo);
        lantern = Find("Lantern");
        lights = lantern->GetComponent<AlternatingLights>();
        sprite = lantern->GetComponent<Sprite>();
    }
    Entity* lantern;
    AlternatingLights* lights;
    Sprite* sprite;
};

// Each state is also the index of the animation to show, which is why the lantern gets three
// animations. The ghost flag is set in state 1 alone, so the box is solid both when safe and when
// deadly.
TEST(AlternatingLightsTest, EachPatternStepsTheStateAndTheStateDecidesAnimationAndGhost) {
    struct Case {
        const char* what;
        int type;
        int initial;
        std::vector<int> states; // after each beat
    };
    const Case cases[] = {
        {"type 1 from 0 alternates safe and deadly, never off", 1, 0, {2, 0, 2, 0, 2}},
        {"type 0 from 2 never changes", 0, 2, {2, 2, 2, 2}},
        {"type 0 from 0 alternates safe and off", 0, 0, {1, 0, 1, 0}},
        {"type 2 cycles safe, off, deadly", 2, 0, {1, 2, 0, 1, 2, 0}},
        {"type 1 from 1 stays off", 1, 1, {1, 1, 1}},
        {"an unknown type never changes", 7, 1, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world per case keeps one pattern's state out of the next. The beat slots play no
        // part in the steps, because OnBeat is called by hand.
        LanternWorld world(c.type, c.initial, {0, 4});
        EXPECT_EQ(world.lights->lightState, c.initial);
        EXPECT_TRUE(world.lights->Hazardous);
        for (int expected : c.states) {
            world.lights->OnBeat(kFixedStep);
            EXPECT_EQ(world.lights->lightState, expected);
            EXPECT_EQ(world.sprite->currentAnimation, expected);
            EXPECT_EQ(world.lantern->GetComponent<AABB>()->ghost, expected == 1);
        }
    }
}

// Tempo 96 and TotalBeat 8 give slots of 0.3125 s. The first beat (slot 2, 0.625 s) is warned at
// slot 1.5 (0.46875 s); the blink span comes from the second beat, slot 4, warned at 3.5: half a slot.
TEST(AlternatingLightsTest, TheWarningBlinksEverySecondFrameUntilTheBeatLightsItFully) {
    LanternWorld world(0, 0, {2, 4});
    struct Frame {
        float musicTime;
        int warningState;
        int lightState;
        float alpha;
    };
    std::vector<Frame> frames;
    // 45 frames are about 0.75 s: past the first beat at 0.625 s, but short of the second beat's
    // warning near 1.09 s, so just one warning is recorded.
    for (int i = 0; i < 45; ++i) {
        // Read before the frame runs, so each record pairs the results with the time at which that
        // frame began.
        const float musicTime = world.audio->GetMusicTime();
        world.RunFrames(1);
        frames.push_back(
            {musicTime, world.lights->warningState, world.lights->lightState, world.sprite->color[3]});
    }
    EXPECT_FLOAT_EQ(world.lights->blinkSpan, 0.15625f);

    size_t firstWarning = 0;
    while (firstWarning < frames.size() && frames[firstWarning].warningState != 1) {
        ++firstWarning;
    }
    ASSERT_LT(firstWarning, frames.size());
    // The warning starts 0.05 s ahead of slot 1.5, at 0.41875 s, give or take one frame.
    EXPECT_NEAR(frames[firstWarning].musicTime, 0.46875f - 0.05f, kFixedStep);
    size_t beat = firstWarning;
    while (beat < frames.size() && frames[beat].warningState == 1) {
        ++beat;
    }
    ASSERT_LT(beat, frames.size());
    // Six frames cover one whole blink cycle of four and half of the next, so the pattern check
    // below sees the light dim twice.
    ASSERT_GE(beat - firstWarning, 6u) << "a warning of about 0.12 s";
    for (size_t i = 0; i < firstWarning; ++i) {
        EXPECT_EQ(frames[i].alpha, 1.0f) << "frame " << i;
        EXPECT_EQ(frames[i].lightState, 0);
    }
    // 0.0167 s build up per frame, the toggle needs more than 0.0174 s: every second frame.
    for (size_t i = firstWarning; i < beat; ++i) {
        // Frame 0 has built up 0.0167 s, too little to toggle; frame 1 reaches 0.0333 s and dims,
        // frame 2 holds, frame 3 brightens and frame 4 holds. Dimmed frames are thus those with
        // remainder 1 or 2.
        const size_t n = i - firstWarning;
        const float expected = (n % 4 == 1 || n % 4 == 2) ? 0.5f : 1.0f;
        EXPECT_EQ(frames[i].alpha, expected) << "warning frame " << n;
    }
    // On the beat the warning state becomes 2, type 0 steps from safe to off, and full alpha
    // returns whichever half of the blink was showing.
    EXPECT_EQ(frames[beat].warningState, 2);
    EXPECT_EQ(frames[beat].lightState, 1);
    EXPECT_EQ(frames[beat].alpha, 1.0f);
    EXPECT_GE(frames[beat].musicTime, 0.625f) << "never before the beat";
    EXPECT_LT(frames[beat].musicTime, 0.625f + kFixedStep) << "on the first frame at or after it";
}

TEST(AlternatingLightsTest, AScheduleOfOneBeatStillSwitchesButDoesNotBlinkAndSaysSoOnce) {
    // Capture starts before the world is built, so a report made while loading is caught too.
    // Comparing the full text makes a repeated report fail.
    testing::internal::CaptureStderr();
    LanternWorld world(0, 0, {2});
    world.RunFrames(45);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(world.lights->lightState, 1);
    EXPECT_EQ(world.sprite->color[3], 1.0f);
    EXPECT_EQ(
        err, "AlternatingLights: \"Lantern\" has fewer than two beats; it does not blink before its beats\n");
}

// With two animations there is nothing to show for state 2. The state still advances, and although
// the three beats reach 2 twice, the report comes once.
TEST(AlternatingLightsTest, ASpriteWithoutTheDeadlyAnimationIsReportedOnce) {
    LanternWorld world(1, 0, {0, 4}, 96, 2);
    testing::internal::CaptureStderr();
    for (int expected : {2, 0, 2}) {
        world.lights->OnBeat(kFixedStep);
        EXPECT_EQ(world.lights->lightState, expected);
    }
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "AlternatingLights: \"Lantern\" has a sprite with fewer animations than its light states; a state it "
        "lacks is not shown\n");
    // The sprite keeps the animation of the last state it could show, 0 from the second beat,
    // while the box still follows the real state.
    EXPECT_EQ(world.sprite->currentAnimation, 0);
    EXPECT_FALSE(world.lantern->GetComponent<AABB>()->ghost);
}

// The same schedule and frame count light up a lantern left alone, so unchanged states here come
// from the message.
TEST(AlternatingLightsTest, TheEditorAndThePauseHoldIt) {
    for (bool editor : {true, false}) {
        SCOPED_TRACE(editor ? "editor" : "pause");
        LanternWorld world(0, 0, {2, 4});
        if (editor) {
            MessageEditorOn on(true);
            world.Broadcast(on);
        } else {
            MessagePause on(true, false);
            world.Broadcast(on);
        }
        world.RunFrames(45);
        EXPECT_EQ(world.lights->lightState, 0);
        EXPECT_EQ(world.lights->warningState, 0);
    }
}

// Type 2 goes from 0 over 1 to 2 in two beats, so the current state differs from the loaded one
// and the checks can tell which of them was saved.
TEST(AlternatingLightsTest, SavingAndCopyingKeepTheCurrentStateButNotTheBlink) {
    LanternWorld world(2, 0, {2, 4});
    world.lights->OnBeat(kFixedStep);
    world.lights->OnBeat(kFixedStep);
    ASSERT_EQ(world.lights->lightState, 2);

    tinyxml2::XMLDocument out;
    tinyxml2::XMLElement* element = out.NewElement("Component");
    out.InsertEndChild(element);
    world.lights->Serialize(element);
    // The second argument asks for compact output without line breaks or indentation, which the
    // exact comparison relies on.
    tinyxml2::XMLPrinter printer(nullptr, true);
    out.Print(&printer);
    EXPECT_STREQ(printer.CStr(),
                 "<Component Name=\"AlternatingLightsID\" Hazardous=\"1\" Type=\"2\" TotalBeat=\"8\" "
                 "InitialLightState=\"2\" Section=\"3\"><Beat Name=\"Beat\" Beat=\"2\"/>"
                 "<Beat Name=\"Beat\" Beat=\"4\"/></Component>");

    // Read back, the level goes on from the saved state.
    tinyxml2::XMLDocument in;
    in.Parse(printer.CStr());
    AlternatingLights prototype;
    auto read = prototype.Deserialize(in.FirstChildElement());
    // A borrowed view; the component stays owned by the pointer that Deserialize returned.
    auto* lights = static_cast<AlternatingLights*>(read.get());
    EXPECT_EQ(lights->lightState, 2);
    EXPECT_EQ(lights->Type, 2);
    EXPECT_TRUE(lights->Hazardous);
    EXPECT_EQ(lights->beats, (std::vector<int>{2, 4}));
    // Two fields differ only in case: the lower-case one identifies the kind of component, the
    // upper-case one selects the light's pattern.
    EXPECT_EQ(lights->type, CT_ALTERNATING_LIGHTS);

    auto cloned = world.lights->Clone();
    auto* copy = static_cast<AlternatingLights*>(cloned.get());
    EXPECT_EQ(copy->Type, 2);
    EXPECT_TRUE(copy->Hazardous);
    EXPECT_EQ(copy->beats, (std::vector<int>{2, 4}));
    EXPECT_EQ(copy->TotalBeat, 8);
    // The copy holds what the file would: the state the light is in now.
    EXPECT_EQ(copy->lightState, 2);
    EXPECT_EQ(copy->warningState, 0);
}

} // namespace
