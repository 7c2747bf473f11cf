// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/AudioComponent.h"
#include "audio/AudioSystem.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "support/AudioFixtures.h"
#include "support/TestSupport.h"

#include <memory>
#include <string>

namespace test {

// An entity manager and a frame-stepped audio system over a generated folder of sounds:
// "a.wav", "b.wav" and "c.ogg" loop as music (two seconds each), "hit.wav" is an effect.
struct AudioTestWorld {
    explicit AudioTestWorld(double musicSeconds = 2.0) {
        folder = MakeAudioFolder(TempDir() + "/audio",
                                 {{"a.wav", musicSeconds, 220.0, AudioFormat::Wav},
                                  {"b.wav", musicSeconds, 330.0, AudioFormat::Wav},
                                  {"c.ogg", musicSeconds, 440.0, AudioFormat::Ogg}},
                                 {{"hit.wav", 0.2, 880.0, AudioFormat::Wav, 1}});
        entities = std::make_unique<EntityManager>();
        audio = std::make_unique<AudioSystem>(Options());
    }

    AudioOptions Options() const { return OptionsFor(folder); }

    // Frame-stepped sound from the lists in a folder.
    static AudioOptions OptionsFor(const std::string& folder) {
        AudioOptions options;
        options.output = AudioOutput::FrameStepped;
        options.soundFolder = folder;
        options.musicListPath = folder + "AudioList.xml";
        options.effectListPath = folder + "SFXList.xml";
        return options;
    }

    // A live entity with a transform at (x, y).
    Entity* AddEntity(const std::string& name, float x = 0.0f, float y = 0.0f) {
        entities->entities.push_back(std::make_unique<Entity>());
        Entity* entity = entities->entities.back().get();
        entity->name = name;
        auto* transform = static_cast<Transform*>(entity->AttachComponent(std::make_unique<Transform>()));
        transform->position = Vector3{x, y, 0.0f};
        entity->RefreshTransform();
        return entity;
    }

    AudioComponent* AddAudio(Entity* entity, const std::string& file, bool oneShot = false) {
        auto component = std::make_unique<AudioComponent>();
        component->filename = file;
        component->OneShot = oneShot;
        return static_cast<AudioComponent*>(entity->AttachComponent(std::move(component)));
    }

    std::string folder;
    std::unique_ptr<EntityManager> entities;
    std::unique_ptr<AudioSystem> audio;
};

} // namespace test
