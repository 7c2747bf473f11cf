// SPDX-License-Identifier: GPL-3.0-or-later
#include "../hazards/BeatProbe.h"
#include "Game.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSystem.h"
#include "engine/Engine.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "graphics/CameraComponent.h"
#include "graphics/Graphics.h"
#include "platform/WindowsSystem.h"
#include "support/AudioFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using test::AudioFormat;
using test::BeatProbe;

namespace {

// One-second layers, so that many loops take few frames: at tempo 1920 with TotalBeat 2 a slot
// is 0.0625 s and 8 bars are exactly the track.
constexpr double kTrackSeconds = 1.0;
constexpr int kTempo = 1920;
constexpr int kTotalBeat = 2;
constexpr float kSlot = 0.0625f;
// Frames of one loop, rounded up.
constexpr int kLoopFrames = 61;

const char* kLevel = R"(<Object Name="CAMERA">
    <Component Name="TransformID" PosX="0" PosY="0" PosZ="0" RotX="0" RotY="0" RotZ="0" ScaleX="1" ScaleY="1" ScaleZ="1"/>
    <Component Name="AudioID" filename="a.wav" OneShot="0"/>
</Object>
<Object Name="Far">
    <Component Name="TransformID" PosX="5000" PosY="0" PosZ="0" RotX="0" RotY="0" RotZ="0" ScaleX="1" ScaleY="1" ScaleZ="1"/>
    <Component Name="AudioID" filename="b.wav" OneShot="0"/>
</Object>
<Object Name="Near">
    <Component Name="TransformID" PosX="100" PosY="-50" PosZ="0" RotX="0" RotY="0" RotZ="0" ScaleX="1" ScaleY="1" ScaleZ="1"/>
    <Component Name="AudioID" filename="c.ogg" OneShot="0"/>
</Object>
)";

// The whole game on the frame-stepped output, with a fixture folder of lists and layers and a
// fixture level loaded in place of the start-up screens.
class AudioGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = test::MakeAudioFolder(test::TempDir() + "/audio",
                                       {{"a.wav", kTrackSeconds, 220.0, AudioFormat::Wav},
                                        {"b.wav", kTrackSeconds, 330.0, AudioFormat::Wav},
                                        {"c.ogg", kTrackSeconds, 440.0, AudioFormat::Ogg}},
                                       {{"hit.wav", 0.2, 880.0, AudioFormat::Wav, 1}});
        const std::string level = test::WriteTempFile("level.xml", kLevel);
        testing::internal::CaptureStdout();
        engine =
            CreateGame(GameOptions{.hiddenWindow = true, .frameSteppedAudio = true, .audioFolder = folder});
        audio = AudioSystem::instance;
        ASSERT_NE(audio, nullptr);
        ASSERT_NE(audio->GetLibrary(), nullptr);
        // Keep the start-up screens from replacing the fixture level.
        LevelManager::instance->levelNumber = 0;
        WindowsSystem::instance->width = 1280;
        WindowsSystem::instance->height = 720;
        // The layer switch measures against the renderer's size.
        Graphics::instance->width = 1280;
        Graphics::instance->height = 720;
        EntityManager::instance->tempo = kTempo;
        EntityManager::instance->LoadLevel(level);
        testing::internal::GetCapturedStdout();
        ASSERT_NE(audio->GetMusicSource(), nullptr);
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        engine.reset();
        testing::internal::GetCapturedStdout();
    }

    Channel* ChannelOf(const std::string& name) { return audio->FindMusic(name)->channel; }
    Entity* Find(const std::string& name) { return EntityManager::instance->FindByName(name); }

    std::string folder;
    std::unique_ptr<Engine> engine;
    AudioSystem* audio = nullptr;
};

} // namespace

TEST_F(AudioGameTest, LayersStayTogetherAndTheMusicTimeStepsOneFramePerUpdate) {
    EXPECT_EQ(audio->GetMusicSource(), Find("CAMERA")->GetComponent<AudioComponent>());
    float previous = audio->GetMusicTime();
    int loops = 0;
    // 600 frames: nearly ten loops of the one-second tracks.
    for (int frame = 1; frame <= 600; ++frame) {
        engine->RunFrames(1);
        const int64_t a = ChannelOf("a.wav")->GetSampleOffset();
        ASSERT_EQ(ChannelOf("b.wav")->GetSampleOffset(), a) << "frame " << frame;
        ASSERT_EQ(ChannelOf("c.ogg")->GetSampleOffset(), a) << "frame " << frame;

        const float now = audio->GetMusicTime();
        if (now < previous) {
            ++loops;
            EXPECT_GT(previous, kTrackSeconds - 0.02) << "frame " << frame;
            EXPECT_LT(now, 0.02f) << "frame " << frame;
        } else {
            // 0.01666 s of samples, seen through whole milliseconds.
            EXPECT_NEAR(now - previous, 0.01666f, 0.0011f) << "frame " << frame;
        }
        previous = now;
    }
    EXPECT_EQ(loops, 9);
    // Over the whole run the clock lost nothing: 600 frames of 0.01666 s, less nine loops.
    EXPECT_NEAR(previous, 600 * 0.01666f - 9 * kTrackSeconds, 0.0011f);
}

TEST_F(AudioGameTest, OnlyLayersOnScreenPlayAtFullVolume) {
    for (int frame = 0; frame < 120; ++frame) {
        engine->RunFrames(1);
        ASSERT_FLOAT_EQ(ChannelOf("a.wav")->GetVolume(), 1.0f) << "the camera's own layer";
        ASSERT_FLOAT_EQ(ChannelOf("b.wav")->GetVolume(), 0.0001f) << "off screen";
        ASSERT_FLOAT_EQ(ChannelOf("c.ogg")->GetVolume(), 1.0f) << "on screen";
    }
    // The screen's edge is where the camera's picture ends on the layer's plane, about 1011 units
    // from the middle in the 1280 x 720 window, not half the window's 1280 pixels.
    auto* far = Find("Far")->GetComponent<Transform>();
    const float edge =
        CameraComponent::ScreenToWorld(Find("CAMERA"), 1280.0f, 360.0f, 1280, 720, far->position.z).x;
    ASSERT_NEAR(edge, 1011.0f, 15.0f);
    far->position.x = 700.0f;
    engine->RunFrames(1);
    EXPECT_FLOAT_EQ(ChannelOf("b.wav")->GetVolume(), 1.0f) << "on screen, past half the window's pixels";
    far->position.x = edge - 1.0f;
    engine->RunFrames(1);
    EXPECT_FLOAT_EQ(ChannelOf("b.wav")->GetVolume(), 1.0f);
    far->position.x = edge + 1.0f;
    engine->RunFrames(1);
    EXPECT_FLOAT_EQ(ChannelOf("b.wav")->GetVolume(), 0.0001f);
    Find("Far")->GetComponent<AudioComponent>()->OneShot = true;
    engine->RunFrames(1);
    EXPECT_FLOAT_EQ(ChannelOf("b.wav")->GetVolume(), 1.0f);

    // The camera moving away takes "Near" off screen; its own layer stays on.
    Find("CAMERA")->GetComponent<Transform>()->position.x = -2000.0f;
    engine->RunFrames(1);
    EXPECT_FLOAT_EQ(ChannelOf("c.ogg")->GetVolume(), 0.0001f);
    EXPECT_FLOAT_EQ(ChannelOf("a.wav")->GetVolume(), 1.0f);
}

TEST_F(AudioGameTest, AHazardTakesEveryBeatOnceInEachOfTenLoops) {
    // Unevenly spaced, with a beat on slot 0 whose warning wraps to the end of the loop.
    const std::vector<int> beats = {0, 3, 9, 14};
    EntityManager& world = *EntityManager::instance;
    world.entities.push_back(std::make_unique<Entity>());
    Entity* holder = world.entities.back().get();
    holder->name = "Probe";
    auto* probe = static_cast<BeatProbe*>(holder->AttachComponent(std::make_unique<BeatProbe>()));
    probe->TotalBeat = kTotalBeat;
    probe->beats = beats;
    holder->InitializeComponents();
    ASSERT_FLOAT_EQ(probe->slotDuration, kSlot);
    ASSERT_FLOAT_EQ(probe->warningSlots[0], 15.5f);

    // Run until the music has wrapped ten times.
    int wraps = 0;
    float previous = audio->GetMusicTime();
    std::vector<int> wrapFrames = {0};
    for (int frame = 1; wraps < 10 && frame < 11 * kLoopFrames; ++frame) {
        engine->RunFrames(1);
        const float now = audio->GetMusicTime();
        if (now < previous) {
            ++wraps;
            wrapFrames.push_back(frame + 1); // the first frame that sees the new loop
        }
        previous = now;
    }
    ASSERT_EQ(wraps, 10);

    // Every loop takes the four beats in order, none missed, none twice.
    for (int loop = 0; loop < 10; ++loop) {
        SCOPED_TRACE(testing::Message() << "loop " << loop);
        std::vector<int> indices;
        for (const auto& fire : probe->fired) {
            if (fire.frame >= wrapFrames[loop] && fire.frame < wrapFrames[loop + 1]) {
                indices.push_back(fire.index);
            }
        }
        EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3}));
    }
    ASSERT_EQ(probe->fired.size(), 40u);
    // Each on the first frame whose music time has reached it, never before; slot 0 on the
    // first frame of the new loop.
    for (const auto& fire : probe->fired) {
        SCOPED_TRACE(testing::Message() << "frame " << fire.frame);
        const float t = static_cast<float>(beats[fire.index]) * kSlot;
        const float seen = probe->seen[fire.frame - 1];
        EXPECT_EQ(seen, fire.musicTime);
        EXPECT_GE(seen, t);
        EXPECT_LT(seen, t + 0.0175f);
        if (fire.frame == 1) {
            continue; // slot 0 at the very start of the music
        }
        const float before = probe->seen[fire.frame - 2];
        EXPECT_TRUE(before < t || before > seen) << before << ": the frame before had not reached it";
    }
    // The warnings come half a slot ahead of every beat, each on the first frame inside its
    // 0.05 s window: the first beat of all, at the very start, has none, and the last loop ends
    // with the warning for the slot-0 beat of the next.
    ASSERT_EQ(probe->warningFrames.size(), 40u);
    for (size_t i = 0; i < probe->warningFrames.size(); ++i) {
        const auto& warning = probe->warningFrames[i];
        SCOPED_TRACE(testing::Message() << "warning " << i << " at frame " << warning.frame);
        EXPECT_EQ(warning.index, static_cast<int>((i + 1) % beats.size()));
        // Half a slot before the beat; slot 0 half a slot before the end of the 8-bar loop.
        const int beat = beats[warning.index];
        const float t = (beat == 0 ? 8.0f * kTotalBeat - 0.5f : static_cast<float>(beat) - 0.5f) * kSlot;
        const float seen = probe->seen[warning.frame - 1];
        EXPECT_TRUE(seen - 0.05f <= t && t <= seen + 0.05f) << seen;
        const float before = probe->seen[warning.frame - 2];
        EXPECT_FALSE(before - 0.05f <= t && t <= before + 0.05f) << before;
    }
}

TEST_F(AudioGameTest, MutingBgmSilencesTheMusicWhileItsClockRunsOn) {
    engine->RunFrames(5);
    EXPECT_GT(audio->GetLibrary()->GetLastPeak(), 0.4f);
    ASSERT_TRUE(audio->SetGroupMute("BGM", true)); // what losing the focus does
    engine->RunFrames(3);
    const float before = audio->GetMusicTime();
    for (int i = 0; i < 30; ++i) {
        engine->RunFrames(1);
        ASSERT_LT(audio->GetLibrary()->GetLastPeak(), 0.0001f);
    }
    EXPECT_NEAR(audio->GetMusicTime() - before, 30 * 0.01666f, 0.0011f) << "the beat clock keeps running";
    // Effects are not music: they are still heard.
    audio->PlayEffect("hit.wav");
    engine->RunFrames(1);
    EXPECT_GT(audio->GetLibrary()->GetLastPeak(), 0.25f);
    ASSERT_TRUE(audio->SetGroupMute("BGM", false)); // and getting it back
    engine->RunFrames(20);
    EXPECT_GT(audio->GetLibrary()->GetLastPeak(), 0.4f);
}

TEST_F(AudioGameTest, ALevelWithoutACameraHasNoMusicSource) {
    const std::string empty = test::WriteTempFile("nocamera.xml", "<Object Name=\"Thing\"/>\n");
    testing::internal::CaptureStdout();
    EntityManager::instance->LoadLevel(empty);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(audio->GetMusicSource(), nullptr);
    engine->RunFrames(3);
    EXPECT_FLOAT_EQ(audio->GetMusicTime(), 0.0f);
    EXPECT_FLOAT_EQ(ChannelOf("a.wav")->GetVolume(), 0.0001f);
    EXPECT_TRUE(audio->activeMusicList.empty()) << "the old level's components unregistered";
}

// The game as shipped: its own lists under Resources/Audio/, or their messages while there are none.
TEST(AudioStartUpTest, TheGameStartsWithOrWithoutItsAudioLists) {
    const bool listed = std::filesystem::exists("Resources/Audio/AudioList.xml");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto engine = CreateGame(GameOptions{.hiddenWindow = true, .frameSteppedAudio = true});
    engine->RunFrames(10);
    const std::string err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    ASSERT_NE(AudioSystem::instance, nullptr);
    if (!listed) {
        EXPECT_NE(err.find("Failed to load Audio List. Objects Not Found"), std::string::npos) << err;
        EXPECT_TRUE(AudioSystem::instance->musicList.empty());
    } else {
        for (const auto& [name, sound] : AudioSystem::instance->musicList) {
            ASSERT_NE(sound->channel, nullptr) << name;
            EXPECT_TRUE(sound->channel->IsPlaying()) << name;
        }
    }
    testing::internal::CaptureStdout();
    engine.reset();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(AudioSystem::instance, nullptr);
}
