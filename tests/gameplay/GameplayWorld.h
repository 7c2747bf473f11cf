// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/AudioComponent.h"
#include "audio/AudioSystem.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "platform/ControllerSource.h"
#include "platform/InputManager.h"
#include "support/AudioFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace test {

// The systems a gameplay component talks to, without a window: the entity manager, the level
// manager, the input manager with the game's bindings and a frame-stepped audio system over a
// generated folder. "base.wav" and "next.wav" loop as music (two seconds each); the effects are
// the ones the test names, so a test can hear whether its one effect played.
struct GameplayWorld {
    explicit GameplayWorld(std::vector<std::string> effects = {"placeholder_JUMP.ogg",
                                                               "placeholder_damaged.ogg", "playerReflect.ogg",
                                                               "riser.wav"},
                           double musicSeconds = 2.0) {
        std::vector<ToneRecipe> effectTones;
        for (const std::string& name : effects) {
            const bool ogg = name.size() > 4 && name.substr(name.size() - 4) == ".ogg";
            effectTones.push_back({name, 0.2, 880.0, ogg ? AudioFormat::Ogg : AudioFormat::Wav, 2});
        }
        folder = MakeAudioFolder(TempDir() + "/audio",
                                 {{"base.wav", musicSeconds, 220.0, AudioFormat::Wav},
                                  {"next.wav", musicSeconds, 330.0, AudioFormat::Wav}},
                                 effectTones);
        levels = std::make_unique<LevelManager>();
        entities = std::make_unique<EntityManager>();
        input = std::make_unique<InputManager>(std::make_unique<test::NoControllers>());
        input->Initialize();
        AudioOptions options;
        options.output = AudioOutput::FrameStepped;
        options.soundFolder = folder;
        options.musicListPath = folder + "AudioList.xml";
        options.effectListPath = folder + "SFXList.xml";
        audio = std::make_unique<AudioSystem>(options);
        audio->Initialize();
    }

    ~GameplayWorld() {
        // Components go before the systems they unregister from.
        testing::internal::CaptureStdout();
        entities->ClearAll();
        testing::internal::GetCapturedStdout();
    }

    // Loads the objects as a level file; the parser's report goes nowhere.
    void Load(const std::string& objects, int tempo = 960) {
        entities->tempo = tempo;
        const std::string path = WriteTempFile("level.xml", objects);
        testing::internal::CaptureStdout();
        entities->LoadLevel(path);
        testing::internal::GetCapturedStdout();
    }

    Entity* Find(const std::string& name) const { return entities->FindByName(name); }

    // One engine frame of the systems here: entities, then audio.
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            entities->Update(kFixedStep);
            audio->Update(kFixedStep);
        }
    }

    void Key(int virtualKey, bool down) { input->SetKey(virtualKey, down); }

    // Whether an effect is heard now: the music layers play nearly silent, an effect at half scale.
    bool EffectHeard() const { return audio->GetLibrary()->GetLastPeak() > 0.25f; }
    // Lets every 0.2 s effect end.
    void LetEffectsEnd() {
        for (int i = 0; i < 20; ++i) {
            audio->Update(kFixedStep);
        }
    }

    void Broadcast(Message& message) { entities->SendMessage(message); }

    std::string folder;
    std::unique_ptr<LevelManager> levels;
    std::unique_ptr<EntityManager> entities;
    std::unique_ptr<InputManager> input;
    std::unique_ptr<AudioSystem> audio;
};

// The level text of one object.
inline std::string Object(const std::string& name, const std::string& components) {
    return "<Object Name=\"" + name + "\">\n" + components + "</Object>\n";
}

inline std::string TransformAt(float x, float y, float scaleX = 1.0f, float scaleY = 1.0f) {
    return "<Component Name=\"TransformID\" PosX=\"" + std::to_string(x) + "\" PosY=\"" + std::to_string(y) +
           "\" PosZ=\"0\" RotX=\"0\" RotY=\"0\" RotZ=\"0\" ScaleX=\"" + std::to_string(scaleX) +
           "\" ScaleY=\"" + std::to_string(scaleY) + "\" ScaleZ=\"1\"/>\n";
}

inline std::string Box(float halfWidth, float halfHeight, bool ghost = false) {
    return "<Component Name=\"AABBColliderID\" width=\"" + std::to_string(halfWidth) + "\" height=\"" +
           std::to_string(halfHeight) + "\" ghost=\"" + (ghost ? "true" : "false") + "\"/>\n";
}

// A sprite without texture whose animations are named A0, A1, ... with distinct start frames.
inline std::string SpriteWith(int animations) {
    std::string text = "<Component Name=\"SpriteID\" TextureName=\"none.png\" StartAnimation=\"0\">\n";
    for (int i = 0; i < animations; ++i) {
        text += "<Animation Name=\"A" + std::to_string(i) + "\" StartFrame=\"" + std::to_string(i * 2) +
                "\" EndFrame=\"" + std::to_string(i * 2 + 1) +
                "\" AnimationSpeed=\"0.1\" Looping=\"true\"/>\n";
    }
    return text + "</Component>\n";
}

inline std::string Body(bool isStatic, bool gravity = false) {
    return std::string("<Component Name=\"RigidBodyID\" mass=\"10\" restitution=\"0\" staticFriction=\"0\" "
                       "dynamicFriction=\"0\" gravity=\"") +
           (gravity ? "true" : "false") + "\" kinematics=\"false\" staticObj=\"" +
           (isStatic ? "true" : "false") + "\" discreteCollision=\"true\"/>\n";
}

// The camera whose audio component carries the music, the beat clock.
inline std::string MusicCamera(const std::string& track = "base.wav") {
    return Object("CAMERA", TransformAt(0, 0) + "<Component Name=\"AudioID\" filename=\"" + track +
                                "\" OneShot=\"1\"/>\n");
}

} // namespace test
