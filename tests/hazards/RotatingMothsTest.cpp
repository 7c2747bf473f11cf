// SPDX-License-Identifier: GPL-3.0-or-later
#include "HazardWorld.h"

#include "engine/Message.h"
#include "hazards/RotatingMoths.h"

#include <gtest/gtest.h>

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
