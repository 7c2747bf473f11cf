// SPDX-License-Identifier: GPL-3.0-or-later
#include "HazardWorld.h"

#include "engine/Message.h"
#include "hazards/RotatingMoths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

using test::HazardWorld;

namespace {

RotatingMoths* AddMoths(HazardWorld& world, Entity* entity, float rotValue, std::vector<int> beats) {
    auto moths = std::make_unique<RotatingMoths>();
    moths->RotValue = rotValue;
    moths->TotalBeat = HazardWorld::kTotalBeat;
    moths->beats = std::move(beats);
    auto* added = static_cast<RotatingMoths*>(entity->AttachComponent(std::move(moths)));
    (void)world;
    added->Initialize();
    return added;
}

} // namespace

// Each beat adds RotValue to z, then every angle is brought back into range once: one
// subtraction or one addition of 360, never more.
TEST(RotatingMothsTest, EachBeatTurnsAboutZAndWrapsEachAngleOnce) {
    struct Case {
        const char* name;
        float rotValue;
        Vector3 start;
        std::vector<Vector3> after; // the rotation after each beat
    };
    const Case cases[] = {
        {"45 per beat",
         45.0f,
         {0, 0, 0},
         {{0, 0, 45},
          {0, 0, 90},
          {0, 0, 135},
          {0, 0, 180},
          {0, 0, 225},
          {0, 0, 270},
          {0, 0, 315},
          {0, 0, 0},
          {0, 0, 45}}},
        {"-90 from 0", -90.0f, {0, 0, 0}, {{0, 0, 270}, {0, 0, 180}, {0, 0, 90}, {0, 0, 0}, {0, 0, 270}}},
        {"720 is only brought back once", 720.0f, {0, 0, 0}, {{0, 0, 360}, {0, 0, 720}, {0, 0, 1080}}},
        {"x and y are wrapped too, z unturned", 0.0f, {370, -10, 360}, {{10, 350, 0}, {10, 350, 0}}},
        {"-720 from 0 stays below 0", -720.0f, {0, 0, 0}, {{0, 0, -360}, {0, 0, -720}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HazardWorld world;
        Entity* entity = world.AddEntity("Moths");
        entity->transform->rotation = c.start;
        RotatingMoths* moths = AddMoths(world, entity, c.rotValue, {4});
        for (size_t beat = 0; beat < c.after.size(); ++beat) {
            moths->OnBeat(kFixedStep);
            const Vector3& r = entity->transform->rotation;
            EXPECT_FLOAT_EQ(r.x, c.after[beat].x) << "beat " << beat;
            EXPECT_FLOAT_EQ(r.y, c.after[beat].y) << "beat " << beat;
            EXPECT_FLOAT_EQ(r.z, c.after[beat].z) << "beat " << beat;
        }
    }
}

// On the music: two beats a loop turn it twice per loop; the editor and the pause hold it.
TEST(RotatingMothsTest, TurnsOnItsBeatsUnlessTheEditorIsOpenOrTheGamePaused) {
    HazardWorld world;
    Entity* entity = world.AddEntity("Moths");
    RotatingMoths* moths = AddMoths(world, entity, 30.0f, {4, 12});
    world.RunFrames(20); // 0.33 s: past slot 4 (0.25 s), before slot 12 (0.75 s)
    EXPECT_FLOAT_EQ(entity->transform->rotation.z, 30.0f);
    world.RunFrames(HazardWorld::kLoopFrames);
    EXPECT_FLOAT_EQ(entity->transform->rotation.z, 90.0f) << "slot 12, then slot 4 of the next loop";
    MessagePause pause(true, false);
    moths->SendMessage(pause);
    world.RunFrames(HazardWorld::kLoopFrames);
    EXPECT_FLOAT_EQ(entity->transform->rotation.z, 90.0f) << "held while paused";
    MessageEditorOn editor(true);
    moths->SendMessage(editor);
    MessagePause resume(false, false);
    moths->SendMessage(resume);
    world.RunFrames(HazardWorld::kLoopFrames);
    EXPECT_FLOAT_EQ(entity->transform->rotation.z, 90.0f) << "held while editing";
}

TEST(RotatingMothsTest, ReadsWritesAndCopiesItsKeys) {
    auto moths = test::Read<RotatingMoths>(
        "<Component Name=\"RotatingMothsID\" TotalBeat=\"8\" NumOfBeats=\"9\" RotValue=\"-22.5\" "
        "Section=\"1\">"
        "<Beat Name=\"Beat\" Beat=\"3\"/><Beat Name=\"Beat\" Beat=\"7\"/></Component>");
    EXPECT_EQ(moths->type, CT_ROTATING_MOTHS);
    EXPECT_FLOAT_EQ(moths->RotValue, -22.5f);
    EXPECT_EQ(moths->beats, (std::vector<int>{3, 7}));
    const std::string written = test::Written(*moths);
    EXPECT_EQ(written,
              "<Component Name=\"RotatingMothsID\" TotalBeat=\"8\" NumOfBeats=\"2\" RotValue=\"-22.5\" "
              "Section=\"1\"><Beat Name=\"Beat\" Beat=\"3\"/><Beat Name=\"Beat\" Beat=\"7\"/></Component>");
    auto again = test::Read<RotatingMoths>(written);
    EXPECT_EQ(test::Written(*again), written);

    auto unreadable = test::Read<RotatingMoths>("<Component RotValue=\"fast\"/>");
    EXPECT_FLOAT_EQ(unreadable->RotValue, 0.0f);

    std::unique_ptr<Component> made = moths->Clone();
    auto* copy = static_cast<RotatingMoths*>(made.get());
    EXPECT_EQ(copy->type, CT_ROTATING_MOTHS);
    EXPECT_FLOAT_EQ(copy->RotValue, -22.5f);
    EXPECT_EQ(copy->beats, moths->beats);
    EXPECT_EQ(copy->TotalBeat, 8);
}

TEST(RotatingMothsTest, WithoutATransformItStaysStillAndSaysSoOnce) {
    HazardWorld world;
    world.entities->entities.push_back(std::make_unique<Entity>());
    Entity* bare = world.entities->entities.back().get();
    bare->name = "Moths";
    RotatingMoths* moths = AddMoths(world, bare, 45.0f, {4, 12});
    testing::internal::CaptureStderr();
    world.RunFrames(2 * HazardWorld::kLoopFrames);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Hazard: \"Moths\" has no Transform to turn; it stays still\n");
    EXPECT_EQ(moths->beatIndex, 0) << "its beats still came and went: four of them";
}

namespace {

// The moths as the levels build them: a turning entity without a sprite, an arm and a pivot
// below it, and a moth below the arm (a grandchild), so the warning must reach every depth.
struct Assembly {
    Entity* root = nullptr;
    RotatingMoths* moths = nullptr;
    std::vector<Sprite*> sprites; // arm, pivot, moth
};

Assembly AddAssembly(HazardWorld& world, std::vector<int> beats) {
    Assembly a;
    a.root = world.AddEntity("Moths");
    Entity* arm = world.AddEntity("MothArm");
    Entity* pivot = world.AddEntity("MothPivot");
    Entity* moth = world.AddEntity("Moths", 200.0f);
    for (auto [child, parent] : {std::pair{arm, a.root}, {pivot, a.root}, {moth, arm}}) {
        child->parent = parent;
        parent->children.push_back(child);
    }
    for (Entity* e : {arm, pivot, moth}) {
        a.sprites.push_back(HazardWorld::AddSprite(e, {{0, 0}}));
    }
    a.moths = AddMoths(world, a.root, 45.0f, std::move(beats));
    return a;
}

bool White(const Sprite* s) {
    return s->color[0] == 1.0f && s->color[1] == 1.0f && s->color[2] == 1.0f && s->color[3] == 1.0f;
}

} // namespace

// Slot 4 is at 0.25 s; its warning is at slot 3.5, 0.21875 s, taken on the first frame within
// 0.05 s of it. From there every sprite of the moths heats towards the tint, without a turn;
// the turn comes on the first frame at or after the beat and cools them at once.
TEST(RotatingMothsTest, HeatsUpHalfASlotBeforeEachTurnAndCoolsOnTheTurn) {
    HazardWorld world;
    Assembly a = AddAssembly(world, {4, 12});
    constexpr float kBeat = 4 * HazardWorld::kSlot;
    constexpr float kWarning = 3.5f * HazardWorld::kSlot;
    struct Seen {
        float musicTime;
        float angle;
        std::vector<std::array<float, 4>> colours;
    };
    std::vector<Seen> frames;
    for (int i = 0; i < 30; ++i) {
        const float now = world.audio->GetMusicTime();
        world.RunFrames(1);
        Seen seen{now, a.root->transform->rotation.z, {}};
        for (const Sprite* s : a.sprites) {
            seen.colours.push_back({s->color[0], s->color[1], s->color[2], s->color[3]});
        }
        frames.push_back(seen);
    }
    auto white = [](const std::array<float, 4>& c) {
        return c == std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f};
    };
    size_t warn = 0;
    while (warn < frames.size() && white(frames[warn].colours[2])) {
        ASSERT_TRUE(std::all_of(frames[warn].colours.begin(), frames[warn].colours.end(), white));
        ++warn;
    }
    ASSERT_LT(warn, frames.size());
    ASSERT_GT(warn, 0u);
    EXPECT_GE(frames[warn].musicTime, kWarning - kWarningWindow);
    EXPECT_LT(frames[warn - 1].musicTime, kWarning - kWarningWindow) << "not a frame before the window";

    size_t turn = warn;
    float lastGreen = 1.0f;
    while (turn < frames.size() && frames[turn].angle == 0.0f) {
        for (const auto& c : frames[turn].colours) {
            EXPECT_FLOAT_EQ(c[0], frames[turn].colours[2][0]) << "every sprite alike, frame " << turn;
            EXPECT_FLOAT_EQ(c[1], frames[turn].colours[2][1]) << "every sprite alike, frame " << turn;
            EXPECT_FLOAT_EQ(c[3], 1.0f) << "the moths never fade";
        }
        if (turn > warn) {
            EXPECT_LT(frames[turn].colours[2][1], lastGreen) << "heating on every frame, frame " << turn;
        }
        lastGreen = frames[turn].colours[2][1];
        ++turn;
    }
    ASSERT_LT(turn, frames.size());
    EXPECT_GE(turn - warn, 2u) << "the warning is seen before the turn";
    EXPECT_NEAR(lastGreen, RotatingMoths::kWarningTint[1], 0.2f) << "nearly at the tint by the beat";
    EXPECT_FLOAT_EQ(frames[turn].angle, 45.0f) << "a whole turn, not a lead-in";
    EXPECT_GE(frames[turn].musicTime, kBeat) << "on the first frame at or after the beat";
    EXPECT_LT(frames[turn - 1].musicTime, kBeat);
    EXPECT_TRUE(std::all_of(frames[turn].colours.begin(), frames[turn].colours.end(), white))
        << "cool again on the turn";
    EXPECT_TRUE(white(frames[turn + 1].colours[2])) << "and until the next warning";
}

// A warning under way is dropped by the pause, the editor and a rewind of the schedule, so no
// tint outlasts the beat it warned of; the next warning comes as usual.
TEST(RotatingMothsTest, ThePauseTheEditorAndARewindDropAWarningUnderWay) {
    struct Case {
        const char* name;
        std::function<void(RotatingMoths&)> interrupt;
        std::function<void(RotatingMoths&)> resume;
        bool holds; // the schedule stands still after the interrupt
    };
    const Case cases[] = {
        {"pause",
         [](RotatingMoths& m) {
             MessagePause pause(true, false);
             m.SendMessage(pause);
         },
         [](RotatingMoths& m) {
             MessagePause resume(false, false);
             m.SendMessage(resume);
         },
         true},
        {"lost",
         [](RotatingMoths& m) {
             MessagePause lost(false, true);
             m.SendMessage(lost);
         },
         [](RotatingMoths& m) {
             MessagePause resume(false, false);
             m.SendMessage(resume);
         },
         true},
        {"editor",
         [](RotatingMoths& m) {
             MessageEditorOn on(true);
             m.SendMessage(on);
         },
         [](RotatingMoths& m) {
             MessageEditorOn off(false);
             m.SendMessage(off);
         },
         true},
        {"rewind", [](RotatingMoths& m) { m.ResetBeats(); }, [](RotatingMoths&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HazardWorld world;
        Assembly a = AddAssembly(world, {4, 12});
        Sprite* moth = a.sprites[2];
        int frames = 0;
        while (White(moth) && frames < 60) {
            world.RunFrames(1);
            ++frames;
        }
        ASSERT_TRUE(a.moths->warning);
        ASSERT_FALSE(White(moth));
        // At once: the game holds the obstacles' updates while the editor is on.
        c.interrupt(*a.moths);
        EXPECT_FALSE(a.moths->warning);
        EXPECT_TRUE(std::all_of(a.sprites.begin(), a.sprites.end(), White));
        if (c.holds) {
            world.RunFrames(1);
            EXPECT_TRUE(std::all_of(a.sprites.begin(), a.sprites.end(), White)) << "and while held";
        }
        c.resume(*a.moths);
        // Past slot 4 and into slot 12's warning (0.71875 s, within 0.05 s), before its beat.
        while (world.audio->GetMusicTime() < 0.7f) {
            world.RunFrames(1);
        }
        EXPECT_TRUE(a.moths->warning) << "slot 12 is warned as usual";
        EXPECT_FALSE(White(moth));
    }
}
