// SPDX-License-Identifier: GPL-3.0-or-later
#include "HazardWorld.h"

#include "engine/Message.h"
#include "hazards/BeatAnimationSync.h"

#include <gtest/gtest.h>

using test::HazardWorld;

namespace {

BeatAnimationSync* AddSync(Entity* entity, std::vector<int> beats, int section = 0) {
    auto sync = std::make_unique<BeatAnimationSync>();
    sync->TotalBeat = HazardWorld::kTotalBeat;
    sync->beats = std::move(beats);
    sync->Section = section;
    auto* added = static_cast<BeatAnimationSync*>(entity->AttachComponent(std::move(sync)));
    added->Initialize();
    return added;
}

} // namespace

// Three animations with different start frames: every beat makes the next one current from its
// start frame, after the last the first again.
TEST(BeatAnimationSyncTest, StepsAToBToCToAFromTheirStartFrames) {
    HazardWorld world;
    Entity* entity = world.AddEntity("Dancer");
    Sprite* sprite = HazardWorld::AddSprite(entity, {{0, 2}, {3, 4}, {5, 8}});
    BeatAnimationSync* sync = AddSync(entity, {4});
    struct Step {
        int animation;
        int frame;
    };
    const Step steps[] = {{1, 3}, {2, 5}, {0, 0}, {1, 3}};
    for (const Step& step : steps) {
        // Leave the current animation mid-way, so a missing rewind shows.
        sprite->animations[sprite->currentAnimation].currentFrame =
            sprite->animations[sprite->currentAnimation].endFrame;
        sync->OnBeat(kFixedStep);
        EXPECT_EQ(sprite->currentAnimation, step.animation);
        EXPECT_EQ(sprite->animations[step.animation].currentFrame, step.frame);
    }
}

TEST(BeatAnimationSyncTest, AnEmptyListOrNoCurrentAnimationChangesNothing) {
    HazardWorld world;
    Entity* entity = world.AddEntity("Dancer");
    Sprite* sprite = HazardWorld::AddSprite(entity, {});
    BeatAnimationSync* sync = AddSync(entity, {4});
    sync->OnBeat(kFixedStep);
    EXPECT_TRUE(sprite->animations.empty());
    EXPECT_EQ(sprite->currentAnimation, -1);

    sprite = HazardWorld::AddSprite(world.AddEntity("Other"), {{0, 1}, {2, 3}});
    sprite->currentAnimation = 5;
    auto* other = AddSync(sprite->owner, {4});
    other->OnBeat(kFixedStep);
    EXPECT_EQ(sprite->currentAnimation, 5);
    sprite->currentAnimation = -1;
    other->OnBeat(kFixedStep);
    EXPECT_EQ(sprite->currentAnimation, -1);
}

// Scenery of section 1 holds still while section 0 plays, beats passing without effect, and
// dances from the beat it was waiting for once section 1 has come.
TEST(BeatAnimationSyncTest, StaysStillUntilItsSectionComes) {
    HazardWorld world;
    Entity* entity = world.AddEntity("Dancer");
    Sprite* sprite = HazardWorld::AddSprite(entity, {{0, 0}, {1, 1}, {2, 2}});
    BeatAnimationSync* sync = AddSync(entity, {4, 12}, 1);
    ASSERT_EQ(world.levels->currentSection, 0);
    world.RunFrames(2 * HazardWorld::kLoopFrames);
    EXPECT_EQ(sprite->currentAnimation, 0);
    EXPECT_EQ(sync->beatIndex, 0) << "the schedule waits";

    world.levels->currentSection = 1;
    // The music is just past the start of a loop: slot 4 (0.25 s) and slot 12 (0.75 s) follow.
    world.RunFrames(30);
    EXPECT_EQ(sprite->currentAnimation, 1);
    world.RunFrames(30);
    EXPECT_EQ(sprite->currentAnimation, 2);
    world.levels->currentSection = 2;
    world.RunFrames(HazardWorld::kLoopFrames);
    EXPECT_EQ(sprite->currentAnimation, 2) << "another section stops it again";

    MessageEditorOn editor(true);
    sync->SendMessage(editor);
    world.levels->currentSection = 1;
    world.RunFrames(HazardWorld::kLoopFrames);
    EXPECT_EQ(sprite->currentAnimation, 2) << "the editor stops it";
}

TEST(BeatAnimationSyncTest, ReadsWritesAndCopiesItsKeys) {
    auto sync = test::Read<BeatAnimationSync>(
        "<Component Name=\"BeatAnimationSyncID\" TotalBeat=\"4\" Section=\"1\">"
        "<Beat Name=\"Beat\" Beat=\"0\"/><Beat Name=\"Beat\" Beat=\"2\"/></Component>");
    EXPECT_EQ(sync->type, CT_BEAT_ANIMATION_SYNC);
    EXPECT_EQ(sync->Section, 1);
    const std::string written = test::Written(*sync);
    EXPECT_EQ(written, "<Component Name=\"BeatAnimationSyncID\" TotalBeat=\"4\" Section=\"1\">"
                       "<Beat Name=\"Beat\" Beat=\"0\"/><Beat Name=\"Beat\" Beat=\"2\"/></Component>");
    std::unique_ptr<Component> made = sync->Clone();
    EXPECT_EQ(test::Written(*made), written);
    EXPECT_EQ(made->type, CT_BEAT_ANIMATION_SYNC);
}
