// SPDX-License-Identifier: GPL-3.0-or-later
// The beat marker drawn on a real OpenGL context and read back frame by frame against the music
// clock: brightest on a bar's first beat, lit on the others, dim between them, with the audio
// offset shifting every flash; it keeps its place on screen while the camera moves and is gone
// while the game is paused.
#include "audio/AudioSystem.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "graphics/Graphics.h"
#include "graphics/TextureManager.h"
#include "menus/BeatPulse.h"
#include "platform/InputManager.h"
#include "support/AudioFixtures.h"
#include "support/GlTestContext.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kTempo = 120; // a beat every 0.5 s, a bar every 2 s
constexpr double kTrackSeconds = 8.0;
constexpr int kOffsetMs = 250;
const char* const kTrack = "pulse_tone.wav";

class BeatPulsePicture : public ::testing::Test {
protected:
    void SetUp() override {
        BRISKA_REQUIRE_DISPLAY(context.Ok(), "no OpenGL context: " << context.Error());
        const std::string dir = test::TempDir();
        test::WriteSolidPng(dir + "/white.png", 4, 4, 255, 255, 255);
        const std::string audioFolder = test::MakeAudioFolder(
            dir + "/pulse_audio", {{kTrack, kTrackSeconds, 220.0, test::AudioFormat::Wav, 1}}, {});
        engine = std::make_unique<Engine>();
        input = new InputManager(std::make_unique<test::NoControllers>());
        manager = new EntityManager();
        graphics = new Graphics();
        graphics->Resize(context.width, context.height);
        graphics->textures->listPath = test::WriteTempFile(
            "TextureList.xml", "<Texture TextureName=\"white.png\" Filename=\"" + dir + "/white.png\"/>\n");
        graphics->captureFrames = true;
        AudioOptions options;
        options.output = AudioOutput::FrameStepped;
        options.soundFolder = audioFolder;
        options.musicListPath = audioFolder + "AudioList.xml";
        options.effectListPath = audioFolder + "SFXList.xml";
        audio = new AudioSystem(options);
        engine->AddSystem(input);
        engine->AddSystem(manager);
        engine->AddSystem(graphics);
        engine->AddSystem(audio);

        std::ostringstream level;
        level
            << "<Object Name=\"CAMERA\"><Component Name=\"TransformID\" PosX=\"300\" PosY=\"-120\" "
               "PosZ=\"0\" "
               "RotX=\"0\" RotY=\"0\" RotZ=\"0\" ScaleX=\"1\" ScaleY=\"1\" ScaleZ=\"1\"/>"
            << "<Component Name=\"CameraID\" Target=\"\"/>"
            << "<Component Name=\"AudioID\" filename=\"" << kTrack
            << "\" OneShot=\"1\"/></Object>\n"
            // Under a parent away from the camera, as the in-game menus hang it.
            << "<Object Name=\"Menus\"><Component Name=\"TransformID\" PosX=\"-400\" PosY=\"250\" PosZ=\"0\" "
               "RotX=\"0\" RotY=\"0\" RotZ=\"0\" ScaleX=\"1\" ScaleY=\"1\" ScaleZ=\"1\"/>"
            << "<Object Name=\"UI_BeatPulse\"><Component Name=\"TransformID\" PosX=\"0\" PosY=\"0\" "
               "PosZ=\"4\" "
               "RotX=\"0\" RotY=\"0\" RotZ=\"0\" ScaleX=\"36\" ScaleY=\"36\" ScaleZ=\"1\"/>"
            << "<Component Name=\"SpriteID\" TextureName=\"white.png\" StartAnimation=\"0\">"
            << "<Animation Name=\"Still\" StartFrame=\"0\" EndFrame=\"0\" AnimationSpeed=\"1\" "
               "Looping=\"true\"/>"
            << "</Component><Component Name=\"BeatPulseID\"/></Object></Object>\n";
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        manager->ParseLevel(test::WriteTempFile("pulse_level.xml", level.str()));
        engine->InitializeSystems();
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        audio->SetMusicSource();
        manager->tempo = kTempo;
        audio->audioOffsetMs = kOffsetMs;
        BeatPulse::mode = setting::kBeatPulseOn;
    }
    void TearDown() override {
        engine.reset();
        BeatPulse::mode = setting::kBeatPulseAuto;
    }

    // The red of the window pixel (x, y from the top) in the frame just presented.
    int Red(int x, int y) const { return graphics->lastFrame.At(x, y)[0]; }
    // The marker's middle: half-way across, its side and its gap above the bottom edge.
    int MarkerRed() const {
        return Red(kWidth / 2,
                   kHeight - static_cast<int>(BeatPulse::kBottomPixels + BeatPulse::kSidePixels / 2));
    }

    test::GlTestContext context{kWidth, kHeight};
    std::unique_ptr<Engine> engine;
    InputManager* input = nullptr;
    EntityManager* manager = nullptr;
    Graphics* graphics = nullptr;
    AudioSystem* audio = nullptr;
};

TEST_F(BeatPulsePicture, ItFlashesOnEveryBeatBrighterOnTheBarAndFollowsTheOffset) {
    engine->RunFrames(2);
    const std::shared_ptr<Sound> track = audio->FindMusic(kTrack);
    ASSERT_NE(track, nullptr);
    int bars = 0, beats = 0, rests = 0;
    // A little over two bars of frames: every kind of moment is met several times.
    for (int frame = 0; frame < 300; ++frame) {
        // What the marker reads this frame: the heard position less the offset, on the track's loop.
        double seen = audio->GetHeardTime(track) - kOffsetMs / 1000.0;
        seen = std::fmod(seen + kTrackSeconds, kTrackSeconds);
        if (frame == 150) {
            // The camera moves on: the marker stays where it is on screen.
            manager->FindByName("CAMERA")->FindTransform()->position.x += 700.0f;
        }
        engine->RunFrames(1);
        const double beatSeconds = 60.0 / kTempo;
        const double beat = std::floor(seen / beatSeconds);
        const double since = seen - beat * beatSeconds;
        // Moments a millisecond's rounding could put on either side of an edge tell nothing.
        if (std::fabs(since - BeatPulse::kFlashSeconds) < 0.003 || since < 0.003 ||
            beatSeconds - since < 0.003) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "frame " << frame << ", music time " << seen);
        // The texture is white over a black clear: the red is the light times 255.
        if (since >= BeatPulse::kFlashSeconds) {
            EXPECT_NEAR(MarkerRed(), 255 * BeatPulse::kRestLight, 3);
            ++rests;
        } else if (static_cast<int>(beat) % 4 == 0) {
            EXPECT_NEAR(MarkerRed(), 255 * BeatPulse::kBarLight, 3);
            ++bars;
        } else {
            EXPECT_NEAR(MarkerRed(), 255 * BeatPulse::kBeatLight, 3);
            ++beats;
        }
        // Nothing else is drawn: the marker is a small shape at the bottom, out of the play's way.
        EXPECT_EQ(Red(kWidth / 2, kHeight / 2), 0);
        // Beside the marker, a side's length to the right of its middle.
        EXPECT_EQ(Red(kWidth / 2 + static_cast<int>(BeatPulse::kSidePixels),
                      kHeight - static_cast<int>(BeatPulse::kBottomPixels + BeatPulse::kSidePixels / 2)),
                  0);
    }
    EXPECT_GT(bars, 3);
    EXPECT_GT(beats, 10);
    EXPECT_GT(rests, 100);
}

TEST_F(BeatPulsePicture, PausedOrSwitchedOffNothingIsDrawn) {
    engine->RunFrames(3);
    ASSERT_GT(MarkerRed(), 40) << "drawn while playing";
    MessagePause pause(true, false);
    BroadcastMessage(pause);
    engine->RunFrames(1);
    EXPECT_EQ(MarkerRed(), 0) << "hidden under the pause menu";
    MessagePause resume(false, false);
    BroadcastMessage(resume);
    engine->RunFrames(1);
    EXPECT_GT(MarkerRed(), 40);
    BeatPulse::mode = setting::kBeatPulseOff;
    engine->RunFrames(1);
    EXPECT_EQ(MarkerRed(), 0);
}

} // namespace
