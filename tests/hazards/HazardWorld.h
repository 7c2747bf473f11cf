// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/AudioComponent.h"
#include "audio/AudioSystem.h"
#include "engine/Engine.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "graphics/Sprite.h"
#include "support/AudioFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test {

// An entity manager, a level manager and a frame-stepped audio system whose "CAMERA" loops a
// two-second track. At tempo 960 with TotalBeat 4 a slot is 0.0625 s and 8 bars are exactly the
// track. The effect list holds "levelose.ogg".
struct HazardWorld {
    static constexpr int kTempo = 960;
    static constexpr int kTotalBeat = 4;
    static constexpr float kSlot = 0.0625f;
    // Frames per two-second loop, rounded up.
    static constexpr int kLoopFrames = 121;

    HazardWorld() {
        folder = MakeAudioFolder(TempDir() + "/hazards", {{"a.wav", 2.0, 220.0, AudioFormat::Wav}},
                                 {{"levelose.ogg", 0.2, 880.0, AudioFormat::Ogg, 1}});
        AudioOptions options;
        options.output = AudioOutput::FrameStepped;
        options.soundFolder = folder;
        options.musicListPath = folder + "AudioList.xml";
        options.effectListPath = folder + "SFXList.xml";
        entities = std::make_unique<EntityManager>();
        levels = std::make_unique<LevelManager>();
        audio = std::make_unique<AudioSystem>(options);
        entities->tempo = kTempo;
        Entity* camera = AddEntity("CAMERA");
        auto music = std::make_unique<AudioComponent>();
        music->filename = "a.wav";
        camera->AttachComponent(std::move(music));
        camera->InitializeComponents();
        audio->Initialize();
    }

    // A live entity with a transform at (x, y) of the given scale.
    Entity* AddEntity(const std::string& name, float x = 0.0f, float y = 0.0f, float scaleX = 1.0f,
                      float scaleY = 1.0f) {
        entities->entities.push_back(std::make_unique<Entity>());
        Entity* entity = entities->entities.back().get();
        entity->name = name;
        entity->id = ++entities->nextId;
        auto* transform = static_cast<Transform*>(entity->AttachComponent(std::make_unique<Transform>()));
        transform->position = Vector3{x, y, 0.0f};
        transform->scale = Vector3{scaleX, scaleY, 1.0f};
        entity->RefreshTransform();
        return entity;
    }

    // A sprite with one animation per (start, end) pair, each a frame per `speed` seconds.
    static Sprite* AddSprite(Entity* entity, const std::vector<std::pair<int, int>>& frames,
                             float speed = 0.05f) {
        auto* sprite = static_cast<Sprite*>(entity->AttachComponent(std::make_unique<Sprite>()));
        sprite->animations.clear();
        for (size_t i = 0; i < frames.size(); ++i) {
            Animation animation;
            animation.name = "A" + std::to_string(i);
            animation.startFrame = frames[i].first;
            animation.endFrame = frames[i].second;
            animation.currentFrame = frames[i].first;
            animation.speed = speed;
            animation.looping = false;
            sprite->animations.push_back(animation);
        }
        sprite->currentAnimation = frames.empty() ? -1 : 0;
        return sprite;
    }

    // One engine frame of the two systems that matter here: the entity manager, then the audio.
    void RunFrames(int frames, const std::function<void()>& afterEach = {}) {
        for (int i = 0; i < frames; ++i) {
            entities->Update(kFixedStep);
            audio->Update(kFixedStep);
            if (afterEach) {
                afterEach();
            }
        }
    }

    std::vector<Entity*> Named(const std::string& name) const {
        std::vector<Entity*> found;
        for (const auto& entity : entities->entities) {
            if (entity->name == name) {
                found.push_back(entity.get());
            }
        }
        for (const auto& entity : entities->pending) {
            if (entity->name == name) {
                found.push_back(entity.get());
            }
        }
        return found;
    }

    std::string folder;
    std::unique_ptr<EntityManager> entities;
    std::unique_ptr<LevelManager> levels;
    std::unique_ptr<AudioSystem> audio;
};

// The element a component writes, printed on one line.
inline std::string Written(Component& component) {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    document.InsertEndChild(element);
    component.Serialize(element);
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    return printer.CStr();
}

// The component the prototype reads from the text of one element.
template <typename T> std::unique_ptr<T> Read(const std::string& text) {
    tinyxml2::XMLDocument document;
    document.Parse(text.c_str());
    T prototype;
    std::unique_ptr<Component> made = prototype.Deserialize(document.FirstChildElement());
    return std::unique_ptr<T>(static_cast<T*>(made.release()));
}

} // namespace test
