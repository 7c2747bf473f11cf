// SPDX-License-Identifier: GPL-3.0-or-later
// The beat-driven obstacles in the whole game: every system, frames stepped one by one on the
// frame-stepped audio output, over one-second fixture tracks so that many loops take few frames.
#include "Game.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSystem.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "gameplay/PlayerController.h"
#include "graphics/Graphics.h"
#include "graphics/Sprite.h"
#include "hazards/AlternatingLights.h"
#include "hazards/BeatAnimationSync.h"
#include "hazards/Bullet.h"
#include "hazards/ElectricCat.h"
#include "hazards/MovingPlatform.h"
#include "hazards/PINGU.h"
#include "hazards/RotatingMoths.h"
#include "hazards/TransitionMusic.h"
#include "physics/AABB.h"
#include "physics/RigidBody.h"
#include "platform/WindowsSystem.h"
#include "support/AudioFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

using test::AudioFormat;

namespace {

// The beat test's tracks: one-second layers; at tempo 1920 with TotalBeat 2 a slot is 0.0625 s
// and 8 bars (16 slots) are exactly the track.
constexpr double kTrackSeconds = 1.0;
constexpr int kTempo = 1920;
constexpr float kSlot = 0.0625f;
constexpr int kLoopFrames = 61;

class HazardsSystemTest : public ::testing::Test {
protected:
    void Load(const std::string& level) {
        folder = test::MakeAudioFolder(test::TempDir() + "/audio",
                                       {{"a.wav", kTrackSeconds, 220.0, AudioFormat::Wav},
                                        {"b.wav", kTrackSeconds, 330.0, AudioFormat::Wav},
                                        {"c.ogg", kTrackSeconds, 440.0, AudioFormat::Ogg}},
                                       {{"levelose.ogg", 0.2, 880.0, AudioFormat::Ogg, 1},
                                        {"placeholder_damaged.ogg", 0.2, 660.0, AudioFormat::Ogg, 1}});
        testing::internal::CaptureStdout();
        engine =
            CreateGame(GameOptions{.hiddenWindow = true, .frameSteppedAudio = true, .audioFolder = folder});
        ASSERT_NE(AudioSystem::instance, nullptr);
        audio = AudioSystem::instance;
        // Keep the start-up screens from replacing the fixture level.
        LevelManager::instance->levelNumber = 0;
        WindowsSystem::instance->width = 1280;
        WindowsSystem::instance->height = 720;
        Graphics::instance->width = 1280;
        Graphics::instance->height = 720;
        EntityManager::instance->tempo = kTempo;
        EntityManager::instance->LoadLevel(test::DataPath("hazards/" + level));
        testing::internal::GetCapturedStdout();
        ASSERT_NE(audio->GetMusicSource(), nullptr);
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        engine.reset();
        testing::internal::GetCapturedStdout();
    }

    Entity* Find(const std::string& name) { return EntityManager::instance->FindByName(name); }
    template <typename T> T* Of(const std::string& name) {
        Entity* entity = Find(name);
        return entity ? entity->GetComponent<T>() : nullptr;
    }
    // The fired bullets in the world: every "Bullet" but the template, which is never launched.
    std::map<int, Entity*> FiredBullets() {
        std::map<int, Entity*> fired;
        for (const auto& entity : EntityManager::instance->entities) {
            const Bullet* bullet = entity->GetComponent<Bullet>();
            if (entity->name == "Bullet" && bullet && bullet->launched) {
                fired[entity->id] = entity.get();
            }
        }
        return fired;
    }

    std::string folder;
    std::unique_ptr<Engine> engine;
    AudioSystem* audio = nullptr;
};

// One cat fires right at the player on slot 2 of every loop; another fires up into nothing on
// slot 10. The player's respawn point is moved away, so a hurt shows as a jump there.
TEST_F(HazardsSystemTest, ACatsBulletHurtsThePlayerAndVanishesAndAMissDiesAfterTwoSeconds) {
    Load("cat_bullets.xml");
    Entity* player = Find("PLAYER");
    ASSERT_NE(player, nullptr);
    auto* controller = player->GetComponent<PlayerController>();
    ASSERT_NE(controller, nullptr);
    const Vector3 respawn(600.0f, 400.0f, 0.0f);
    controller->respawnPoint = respawn;

    struct Track {
        int firstFrame = 0;
        int lastFrame = 0;
        Vector3 first;
        Vector3 last;
        Vector3 velocity;
        float lastAge = 0.0f;
    };
    std::map<int, Track> tracks;
    int hurtFrame = 0;
    int hitBullet = 0;
    bool hurtFlag = false;
    std::map<int, Entity*> before;
    for (int frame = 1; frame <= 3 * kLoopFrames + 10; ++frame) {
        const float playerXBefore = player->transform->position.x;
        engine->RunFrames(1);
        const std::map<int, Entity*> now = FiredBullets();
        for (const auto& [id, entity] : now) {
            Track& track = tracks[id];
            if (track.firstFrame == 0) {
                track.firstFrame = frame;
                track.first = entity->transform->position;
                track.velocity = entity->GetComponent<RigidBody>()->velocity;
            }
            track.lastFrame = frame;
            track.last = entity->transform->position;
            track.lastAge = entity->GetComponent<Bullet>()->age;
        }
        if (hurtFrame == 0 && playerXBefore < 400.0f && player->transform->position.x == respawn.x) {
            hurtFrame = frame;
            hurtFlag = controller->hurt;
            // The bullet that was flying right and is gone now is the one that hit.
            for (const auto& [id, entity] : before) {
                if (!now.count(id) && tracks[id].velocity.x > 0.0f) {
                    hitBullet = id;
                }
            }
        }
        before = now;
    }

    // The right-flying bullet: from the cat's start position, level, at 600 u/s.
    ASSERT_NE(hurtFrame, 0) << "the player was never hurt";
    ASSERT_NE(hitBullet, 0) << "no bullet vanished as the player was hurt";
    const Track& hit = tracks[hitBullet];
    EXPECT_FLOAT_EQ(hit.velocity.x, 600.0f);
    EXPECT_FLOAT_EQ(hit.velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(hit.first.x, -250.0f) << "joins the world at the cat's start position";
    EXPECT_FLOAT_EQ(hit.first.y, 31.0f);
    EXPECT_FLOAT_EQ(hit.last.y, 31.0f);
    // It reached the player's box (x 180 to 220 around 200, its own half width 10) before vanishing.
    EXPECT_GT(hit.last.x, 200.0f - 20.0f - 10.0f - 600.0f * RigidBody::kSlice - 1.0f);
    EXPECT_LT(hit.last.x, 200.0f);
    EXPECT_EQ(hit.lastFrame, hurtFrame - 1) << "gone in the frame it hit";
    EXPECT_LT(hit.lastAge, 1.0f);
    EXPECT_TRUE(hurtFlag) << "hurt, not only moved";

    // The upward bullets hit nothing and live a little over two seconds each.
    int misses = 0;
    for (const auto& [id, track] : tracks) {
        if (track.velocity.y <= 0.0f || track.lastFrame == 3 * kLoopFrames + 10) {
            continue; // the right-flying ones, or one still alive at the end
        }
        SCOPED_TRACE(id);
        ++misses;
        EXPECT_FLOAT_EQ(track.velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(track.velocity.y, 600.0f);
        EXPECT_FLOAT_EQ(track.first.x, -150.0f);
        // Last seen in the update that took it past two seconds and marked it dead.
        EXPECT_GT(track.lastAge, 2.0f);
        EXPECT_LE(track.lastAge, 2.0f + kFixedStep);
        EXPECT_GE(track.lastFrame - track.firstFrame, 119);
        EXPECT_LE(track.lastFrame - track.firstFrame, 121);
        EXPECT_NEAR(track.last.y - track.first.y,
                    600.0f * RigidBody::kSlice * (track.lastFrame - track.firstFrame), 1.0f);
    }
    EXPECT_GE(misses, 1);
}

// The player stands in the "TransitionSave" trigger, which fires on slot 8: the scenery of
// section 1 holds still until the switch and dances from then on, while section 0's stops.
TEST_F(HazardsSystemTest, ATransitionWakesTheSceneryOfItsSection) {
    Load("section_scenery.xml");
    Sprite* section0 = Of<Sprite>("Dancer0");
    Sprite* section1 = Of<Sprite>("Dancer1");
    auto* transition = Of<TransitionMusic>("TransitionSave");
    ASSERT_TRUE(section0 && section1 && transition);
    ASSERT_EQ(LevelManager::instance->currentSection, 0);

    std::vector<int> steps0;
    std::vector<int> steps1;
    int switchFrame = 0;
    int previous0 = section0->currentAnimation;
    int previous1 = section1->currentAnimation;
    for (int frame = 1; frame <= 3 * kLoopFrames; ++frame) {
        engine->RunFrames(1);
        if (switchFrame == 0 && transition->done) {
            switchFrame = frame;
            EXPECT_EQ(LevelManager::instance->currentSection, 1);
            EXPECT_EQ(audio->GetMusicSource()->sound, audio->FindMusic("b.wav"));
            EXPECT_LT(audio->GetMusicTime(), 0.04f) << "the new track from its start";
        }
        if (section0->currentAnimation != previous0) {
            steps0.push_back(frame);
        }
        if (section1->currentAnimation != previous1) {
            steps1.push_back(frame);
        }
        previous0 = section0->currentAnimation;
        previous1 = section1->currentAnimation;
    }
    ASSERT_NE(switchFrame, 0) << "the transition never switched";
    EXPECT_TRUE(transition->armed);
    // Slots 2 and 6 came before the switch on slot 8 (0.5 s, about frame 28).
    EXPECT_NEAR(switchFrame, 0.5f / kFixedStep, 4);
    ASSERT_EQ(steps0.size(), 2u);
    EXPECT_LT(steps0.back(), switchFrame);
    // After it, the four beats of section 1's scenery in each of the two loops that follow.
    ASSERT_GE(steps1.size(), 8u);
    EXPECT_GT(steps1.front(), switchFrame);
    EXPECT_EQ(section1->currentAnimation, static_cast<int>(steps1.size() % 3));
}

// Every kind of obstacle in one level over ten loops of the music after a transition: each
// takes each of its beats exactly once per loop, on the first frame at or after it, and its
// beat shows in what it does. The rewound obstacles join the new track after its start: the
// beat the transition came on was the old track's last, and slot 0 of the new one would be
// the same beat again.
TEST_F(HazardsSystemTest, OverTenLoopsEveryObstacleActsOnEachOfItsBeatsOnce) {
    Load("every_obstacle.xml");
    struct Watched {
        const char* entity;
        Hazard* hazard;
        float window;
        // What its beat changes, read after every frame.
        std::function<std::vector<float>()> look;
        std::vector<int> fireFrames;
        std::vector<int> fireIndices;
    };
    auto* moths = Of<RotatingMoths>("Moths");
    auto* dancer = Of<BeatAnimationSync>("Dancer");
    auto* lights = Of<AlternatingLights>("Lantern");
    auto* platform = Of<MovingPlatform>("MovingPlatform");
    auto* cat = Of<ElectricCat>("Cat");
    auto* pingu = Of<PINGU>("PINGU");
    auto* transition = Of<TransitionMusic>("TransitionSave");
    ASSERT_TRUE(moths && dancer && lights && platform && cat && pingu && transition);
    Entity* mothsEntity = Find("Moths");
    Sprite* dancerSprite = Of<Sprite>("Dancer");
    Entity* pinguEntity = Find("PINGU");
    Sprite* pinguSprite = Of<Sprite>("PINGU");
    std::vector<Watched> watched = {
        {"Moths",
         moths,
         0.04f,
         [&] { return std::vector<float>{mothsEntity->transform->rotation.z}; },
         {},
         {}},
        {"Dancer",
         dancer,
         0.04f,
         [&] { return std::vector<float>{float(dancerSprite->currentAnimation)}; },
         {},
         {}},
        {"Lantern", lights, 0.04f, [&] { return std::vector<float>{float(lights->lightState)}; }, {}, {}},
        {"MovingPlatform",
         platform,
         0.04f,
         [&] { return std::vector<float>{float(platform->waypointIndex)}; },
         {},
         {}},
        {"Cat",
         cat,
         0.05f,
         [&] {
             float fresh = 0.0f;
             for (const auto& [id, entity] : FiredBullets()) {
                 fresh += entity->GetComponent<Bullet>()->age == 0.0f ? 1.0f : 0.0f;
             }
             return std::vector<float>{fresh};
         },
         {},
         {}},
        {"PINGU",
         pingu,
         0.05f,
         [&] {
             return std::vector<float>{pinguEntity->transform->position.x,
                                       float(pinguSprite->currentAnimation)};
         },
         {},
         {}},
    };

    std::vector<float> seen = {0.0f}; // the music time each frame's obstacles saw, from frame 1
    std::vector<int> wrapFrames = {1};
    std::vector<int> transitionFrames;
    std::vector<std::vector<float>> looks;
    for (Watched& w : watched) {
        looks.push_back(w.look());
    }
    bool triggered = false;
    int switchFrame = -1;
    int frame = 0;
    while (wrapFrames.size() < 12 && frame < 13 * kLoopFrames) {
        ++frame;
        const float now = audio->GetMusicTime();
        if (frame > 1 && now < seen.back()) {
            wrapFrames.push_back(frame);
        }
        seen.push_back(now);
        std::vector<int> indices;
        for (Watched& w : watched) {
            indices.push_back(w.hazard->beatIndex);
        }
        const bool wasDone = transition->done;
        engine->RunFrames(1);
        if (transition->done && !wasDone) {
            switchFrame = frame;
        }
        // The switch moves the rewound schedules to where they join the new track, which is not
        // a beat.
        const bool switching = frame == switchFrame || frame == switchFrame + 1;
        for (size_t i = 0; i < watched.size(); ++i) {
            Watched& w = watched[i];
            const bool joining = switching && TransitionMusic::IsRewoundOnTransition(w.hazard->GetID());
            const std::vector<float> look = w.look();
            if (w.hazard->beatIndex != indices[i] && !joining) {
                w.fireFrames.push_back(frame);
                w.fireIndices.push_back(indices[i]);
                EXPECT_NE(look, looks[i]) << w.entity << " took a beat without acting, frame " << frame;
            }
            looks[i] = look;
        }
        if (transition->triggered != triggered) {
            transitionFrames.push_back(frame);
            triggered = transition->triggered;
        }
    }
    // Loop 0 ends where the transition restarts the music; ten whole loops of the new track follow.
    ASSERT_EQ(wrapFrames.size(), 12u);
    ASSERT_TRUE(transition->done);
    ASSERT_EQ(transitionFrames.size(), 1u) << "the transition acts once only";
    EXPECT_LT(transitionFrames[0], wrapFrames[1]);
    EXPECT_NEAR(seen[transitionFrames[0]], 15 * kSlot, 0.04f);

    for (const Watched& w : watched) {
        SCOPED_TRACE(w.entity);
        const std::vector<int>& beats = w.hazard->beats;
        const bool rewound = TransitionMusic::IsRewoundOnTransition(w.hazard->GetID());
        for (size_t loop = 0; loop + 1 < wrapFrames.size(); ++loop) {
            std::vector<int> all;
            for (size_t i = 0; i < beats.size(); ++i) {
                if (beats[i] != 0 || loop != 1 || !rewound) {
                    all.push_back(static_cast<int>(i));
                }
            }
            std::vector<int> taken;
            for (size_t f = 0; f < w.fireFrames.size(); ++f) {
                if (w.fireFrames[f] >= wrapFrames[loop] && w.fireFrames[f] < wrapFrames[loop + 1]) {
                    taken.push_back(w.fireIndices[f]);
                }
            }
            EXPECT_EQ(taken, all) << "loop " << loop;
        }
        for (size_t f = 0; f < w.fireFrames.size(); ++f) {
            const int at = w.fireFrames[f];
            const float t = static_cast<float>(beats[w.fireIndices[f]]) * kSlot;
            EXPECT_GE(seen[at], t) << "never before its beat, frame " << at;
            EXPECT_LT(seen[at], t + 0.0175f) << "frame " << at;
            const bool loopStart = std::find(wrapFrames.begin(), wrapFrames.end(), at) != wrapFrames.end();
            if (!loopStart) {
                EXPECT_LT(seen[at - 1], t) << "not the first frame at or after it, " << at;
            }
        }
    }
}

} // namespace

namespace {

// The frame of the strip a sprite shows, read back from its texture coordinates.
int ShownFrame(const Sprite& sprite) {
    return static_cast<int>(sprite.uvLeft * static_cast<float>(sprite.totalFrames) + 0.5f);
}

} // namespace

// A level loaded while the music is mid-loop: each light shows the picture and the solidity of
// the state it starts in from its first frame, whatever the sprite's own start animation, and
// its schedule joins the music where it is: the next beat is the first one still ahead in this
// loop (slot 12 at 0.75 s), not the list's first (slot 4), a loop later.
TEST_F(HazardsSystemTest, ALevelStartedMidLoopShowsItsLightsAsTheyAreAndJoinsTheMusic) {
    Load("lights_start.xml");
    testing::internal::CaptureStdout();
    engine->RunFrames(36); // 0.6 s into the loop
    EntityManager::instance->LoadLevel(test::DataPath("hazards/lights_start.xml"));
    testing::internal::GetCapturedStdout();
    const float start = audio->GetMusicTime();
    ASSERT_NEAR(start, 0.6f, 0.02f);
    auto* deadly = Of<AlternatingLights>("Deadly");
    auto* off = Of<AlternatingLights>("Off");
    Sprite* deadlySprite = Of<Sprite>("Deadly");
    Sprite* offSprite = Of<Sprite>("Off");
    ASSERT_TRUE(deadly && off && deadlySprite && offSprite);
    engine->RunFrames(1);
    EXPECT_EQ(deadlySprite->currentAnimation, 2);
    EXPECT_EQ(ShownFrame(*deadlySprite), 4) << "the deadly picture on the first frame";
    EXPECT_FALSE(Of<AABB>("Deadly")->ghost);
    EXPECT_EQ(offSprite->currentAnimation, 1);
    EXPECT_EQ(ShownFrame(*offSprite), 2);
    EXPECT_TRUE(Of<AABB>("Off")->ghost) << "off is passable from the first frame";

    int frames = 1;
    while (deadly->lightState == 2 && frames < 2 * kLoopFrames) {
        engine->RunFrames(1);
        ++frames;
    }
    EXPECT_GE(audio->GetMusicTime(), 0.75f) << "never before the beat";
    EXPECT_LT(audio->GetMusicTime(), 0.75f + 2 * kFixedStep) << "on slot 12, the first beat ahead";
    EXPECT_EQ(deadly->lightState, 0);
    EXPECT_EQ(off->lightState, 0) << "both on the same beat";
    // The new state is drawn on the frame it comes.
    EXPECT_EQ(deadlySprite->currentAnimation, 0);
    EXPECT_EQ(ShownFrame(*deadlySprite), 0);
    EXPECT_EQ(ShownFrame(*offSprite), 0);
    EXPECT_FALSE(Of<AABB>("Off")->ghost);
}

// Each level load starts in the first music section, whatever section the last one ended in.
TEST_F(HazardsSystemTest, EveryLevelLoadStartsInSectionZero) {
    Load("section_scenery.xml");
    LevelManager::instance->currentSection = 1;
    testing::internal::CaptureStdout();
    EntityManager::instance->LoadLevel(test::DataPath("hazards/section_scenery.xml"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(LevelManager::instance->currentSection, 0);
}

// The transition comes on slot 8, the bar line on which the lantern and the moths act too: they
// act once on it and next on slot 8 of the new track, not again on its slot 0 two frames later.
TEST_F(HazardsSystemTest, AtATransitionEveryObstacleActsOncePerBeat) {
    Load("transition_step.xml");
    auto* transition = Of<TransitionMusic>("TransitionSave");
    auto* lights = Of<AlternatingLights>("Lantern");
    Entity* moths = Find("Moths");
    ASSERT_TRUE(transition && lights && moths);
    engine->RunFrames(kLoopFrames + 5); // past the first loop
    transition->armed = true;
    std::vector<int> lightFrames;
    std::vector<int> turnFrames;
    std::vector<float> lightTimes;
    int switchFrame = -1;
    int state = lights->lightState;
    float angle = moths->transform->rotation.z;
    for (int frame = 0; frame < 2 * kLoopFrames; ++frame) {
        engine->RunFrames(1);
        if (transition->done && switchFrame < 0) {
            switchFrame = frame;
        }
        if (lights->lightState != state) {
            lightFrames.push_back(frame);
            lightTimes.push_back(audio->GetMusicTime());
            state = lights->lightState;
        }
        if (moths->transform->rotation.z != angle) {
            turnFrames.push_back(frame);
            angle = moths->transform->rotation.z;
        }
    }
    ASSERT_GE(switchFrame, 0);
    for (const std::vector<int>* frames : {&lightFrames, &turnFrames}) {
        ASSERT_GE(frames->size(), 3u);
        for (size_t i = 1; i < frames->size(); ++i) {
            EXPECT_GE((*frames)[i] - (*frames)[i - 1], 25)
                << "two actions within " << (*frames)[i] - (*frames)[i - 1] << " frames, at frame "
                << (*frames)[i];
        }
    }
    // The first action after the switch is on slot 8 of the new track.
    auto after = std::find_if(lightFrames.begin(), lightFrames.end(), [&](int f) { return f > switchFrame; });
    ASSERT_NE(after, lightFrames.end());
    const float time = lightTimes[after - lightFrames.begin()];
    EXPECT_GE(time, 8 * kSlot);
    EXPECT_LT(time, 8 * kSlot + 2 * kFixedStep);
}

// A beat that can never come is named once at load and left out; the others play every loop.
TEST_F(HazardsSystemTest, ABeatOutsideTheLoopIsReportedAtLoadAndLeftOut) {
    testing::internal::CaptureStderr();
    Load("impossible_beats.xml");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Hazard: \"Moths\" beat -1 is outside the loop's slots 0..15; it is left out\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("Hazard: \"Moths\" beat 40 is outside the loop's slots 0..15; it is left out\n"),
              std::string::npos)
        << err;
    Entity* moths = Find("Moths");
    engine->RunFrames(3 * kLoopFrames);
    EXPECT_FLOAT_EQ(moths->transform->rotation.z, 270.0f) << "slot 4 in each of three loops";
    EXPECT_EQ(Of<RotatingMoths>("Moths")->beats, (std::vector<int>{-1, 4, 40})) << "the file's list is kept";
}

// The pause holds every obstacle; on resume each rejoins the music where it is and takes its
// next beat on time, not a loop later.
TEST_F(HazardsSystemTest, ThePauseHoldsEveryObstacleAndTheResumeRejoinsTheMusic) {
    Load("pause_hold.xml");
    Entity* moths = Find("Moths");
    auto* lights = Of<AlternatingLights>("Lantern");
    engine->RunFrames(20); // 0.33 s: slot 0 and slot 4 have turned the moths
    ASSERT_FLOAT_EQ(moths->transform->rotation.z, 180.0f);
    ASSERT_EQ(lights->lightState, 1) << "slot 2";
    MessagePause pause(true, false);
    BroadcastMessage(pause);
    engine->RunFrames(64); // over a loop: every beat goes by
    EXPECT_FLOAT_EQ(moths->transform->rotation.z, 180.0f);
    EXPECT_EQ(lights->lightState, 1);
    const float resumed = audio->GetMusicTime(); // about 0.4 s
    MessagePause resume(false, false);
    BroadcastMessage(resume);
    int frames = 0;
    while (moths->transform->rotation.z == 180.0f && frames < 2 * kLoopFrames) {
        engine->RunFrames(1);
        ++frames;
    }
    const float slot = std::ceil(resumed / (4 * kSlot)) * 4 * kSlot;
    EXPECT_GE(audio->GetMusicTime(), slot - 0.001f);
    EXPECT_LT(audio->GetMusicTime(), slot + 2 * kFixedStep)
        << "the next slot of four ahead after " << resumed;
}

// The moths as the levels build them: a turning entity holding an arm, a pivot and two moths.
// Half a slot before slot 4 (0.25 s), on the first frame within 0.05 s of 0.21875 s, every
// sprite heats up while nothing moves: the deadly circles stay where the moths are drawn. The
// turn comes on the first frame at or after the beat, whole, and cools them.
TEST_F(HazardsSystemTest, TheMothsWarnHalfASlotBeforeTheirTurnAndTurnOnTheBeat) {
    Load("moths_warning.xml");
    Entity* root = Find("Moths");
    ASSERT_NE(root, nullptr);
    auto* moths = root->GetComponent<RotatingMoths>();
    ASSERT_NE(moths, nullptr);
    std::vector<Entity*> parts; // arm, pivot, moth, moth
    for (Entity* child : root->children) {
        parts.push_back(child);
    }
    ASSERT_EQ(parts.size(), 4u);
    std::vector<Sprite*> sprites;
    for (Entity* part : parts) {
        sprites.push_back(part->GetComponent<Sprite>());
        ASSERT_NE(sprites.back(), nullptr) << part->name;
    }
    auto worldCentre = [](Entity* e) {
        const Matrix4& m = e->transform->matrix;
        return Vector3(m[3], m[7], m[11]);
    };
    auto green = [&](size_t i) { return sprites[i]->color[1]; };

    constexpr float kWarning = 3.5f * kSlot;
    constexpr float kBeat = 4.0f * kSlot;
    int warnFrame = -1;
    int turnFrame = -1;
    float before = 0.0f;
    Vector3 rest;
    for (int frame = 0; frame < 30 && turnFrame < 0; ++frame) {
        const float now = audio->GetMusicTime();
        engine->RunFrames(1);
        if (frame == 0) {
            // The first update has placed the children.
            rest = worldCentre(parts[3]);
            EXPECT_NEAR(rest.x, 300.0f, 0.01f);
            EXPECT_NEAR(rest.y, 300.0f, 0.01f);
        }
        const bool tinted = green(2) < 1.0f;
        if (warnFrame < 0 && tinted) {
            warnFrame = frame;
            EXPECT_GE(now, kWarning - kWarningWindow);
            EXPECT_LT(before, kWarning - kWarningWindow) << "the frame before was outside the window";
        }
        if (warnFrame < 0) {
            for (size_t i = 0; i < sprites.size(); ++i) {
                EXPECT_EQ(green(i), 1.0f) << parts[i]->name << " before the warning, frame " << frame;
            }
        }
        if (root->transform->rotation.z != 0.0f) {
            turnFrame = frame;
            EXPECT_GE(now, kBeat) << "on the first frame at or after the beat";
            EXPECT_LT(before, kBeat);
            EXPECT_FLOAT_EQ(root->transform->rotation.z, 45.0f);
            for (size_t i = 0; i < sprites.size(); ++i) {
                EXPECT_EQ(green(i), 1.0f) << parts[i]->name << " cools on the turn";
            }
        } else if (warnFrame >= 0) {
            for (size_t i = 0; i < sprites.size(); ++i) {
                EXPECT_LT(green(i), 1.0f) << parts[i]->name << " heats with the others, frame " << frame;
            }
            const Vector3 at = worldCentre(parts[3]);
            EXPECT_NEAR(at.x, rest.x, 0.01f) << "no lead-in move while warning";
            EXPECT_NEAR(at.y, rest.y, 0.01f);
        }
        before = now;
    }
    ASSERT_GE(warnFrame, 0) << "no warning";
    ASSERT_GT(turnFrame, warnFrame + 1) << "the warning shows for more than a frame";
    // The turned moth (where it is drawn and hurts) is a whole 45 degrees round the pivot once
    // the children's matrices have followed, a frame later.
    engine->RunFrames(1);
    const Vector3 drawn = worldCentre(parts[3]);
    const float r = 200.0f / std::sqrt(2.0f);
    EXPECT_NEAR(drawn.x, 100.0f + r, 0.05f);
    EXPECT_NEAR(drawn.y, 300.0f + r, 0.05f);
    EXPECT_FALSE(moths->warning);
}

// The editor opened during a warning shows the moths as they rest, though the game holds their
// updates while it is on; closed again, the moths warn of their next beat as before.
TEST_F(HazardsSystemTest, TheEditorOpenedDuringTheMothsWarningShowsThemAtRest) {
    Load("moths_warning.xml");
    Entity* root = Find("Moths");
    ASSERT_NE(root, nullptr);
    std::vector<Sprite*> sprites;
    for (Entity* child : root->children) {
        sprites.push_back(child->GetComponent<Sprite>());
        ASSERT_NE(sprites.back(), nullptr);
    }
    auto allWhite = [&] {
        return std::all_of(sprites.begin(), sprites.end(), [](const Sprite* s) {
            return s->color[0] == 1.0f && s->color[1] == 1.0f && s->color[2] == 1.0f;
        });
    };
    int frames = 0;
    while (allWhite() && frames < kLoopFrames) {
        engine->RunFrames(1);
        ++frames;
    }
    ASSERT_FALSE(allWhite()) << "no warning before slot 4";
    MessageEditorOn on(true);
    BroadcastMessage(on);
    engine->RunFrames(3);
    EXPECT_TRUE(allWhite());
    MessageEditorOn off(false);
    BroadcastMessage(off);
    // Slot 12's warning is at 0.71875 s; the music ran on while the editor was open.
    while (audio->GetMusicTime() < 0.70f && frames < 2 * kLoopFrames) {
        engine->RunFrames(1);
        ++frames;
    }
    EXPECT_FALSE(allWhite()) << "slot 12 is warned";
}
