// SPDX-License-Identifier: GPL-3.0-or-later
#include "hazards/TransitionMusic.h"

#include "audio/AudioComponent.h"
#include "audio/AudioSystem.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/XmlValues.h"
#include "graphics/EntityNames.h"

#include <tinyxml2.h>

#include <iostream>

TransitionMusic::TransitionMusic(const TransitionMusic& other)
    : Hazard(other), armed(other.armed), triggered(other.triggered), done(other.done) {}

bool TransitionMusic::IsRewoundOnTransition(const std::string& id) {
    return id == "RotatingMothsID" || id == "AlternatingLightsID" || id == "ElectricCatID" ||
           id == "MovingPlatformID";
}

void TransitionMusic::Update(float dt) {
    if (editing || done) {
        return;
    }
    if (triggered) {
        TransitionStep(dt);
        return;
    }
    if (!armed || !HasSchedule() || !AudioSystem::instance) {
        return;
    }
    // Every scheduled beat counts, not only the next one.
    for (int beat : beats) {
        if (AudioSystem::instance->IsMusicAt(static_cast<float>(beat) * slotDuration, kBeatWindow)) {
            OnBeat(dt);
            // The delay runs from the triggering beat, so its own frame counts towards it.
            TransitionStep(dt);
            return;
        }
    }
}

void TransitionMusic::OnBeat(float dt) {
    (void)dt;
    if (!TransitionMusicFileName.empty() && AudioSystem::instance) {
        AudioSystem::instance->PlayEffect(TransitionMusicFileName);
    }
    triggered = true;
}

void TransitionMusic::TransitionStep(float dt) {
    if (!(delayTimer > DelayTime)) {
        delayTimer += dt;
        return;
    }
    done = true;
    Switch();
}

void TransitionMusic::Switch() {
    EntityManager* entities = EntityManager::instance;
    if (entities) {
        for (const auto& entity : entities->entities) {
            for (const auto& component : entity->components) {
                if (!IsRewoundOnTransition(component->GetID())) {
                    continue;
                }
                if (auto* hazard = dynamic_cast<Hazard*>(component.get())) {
                    hazard->ResetBeats();
                }
            }
        }
    }
    if (LevelManager::instance) {
        LevelManager::instance->currentSection = Section;
    }
    Entity* camera = entities ? entities->FindByName(entity_name::kCamera) : nullptr;
    AudioComponent* music = camera ? camera->GetComponent<AudioComponent>() : nullptr;
    AudioSystem* audio = AudioSystem::instance;
    std::shared_ptr<Sound> track = audio ? audio->FindMusic(NewBGMFileName) : nullptr;
    if (!track) {
        std::cout << "Sound Error when transitioning" << std::endl;
        return;
    }
    if (!music) {
        if (!reportedNoCamera) {
            reportedNoCamera = true;
            std::cerr
                << "TransitionMusic: \"" << (owner ? owner->name : std::string())
                << "\": the level has no \"CAMERA\" entity with an AudioComponent; the music is not switched"
                << std::endl;
        }
        return;
    }
    music->SetSound(track);
    audio->RestartMusic(track);
}

std::unique_ptr<Component> TransitionMusic::Deserialize(const tinyxml2::XMLElement* element) {
    auto transition = std::make_unique<TransitionMusic>();
    fields::Read(transition->Fields(), *transition, element);
    transition->ReadHazard(element);
    return transition;
}

std::unique_ptr<Component> TransitionMusic::Create() {
    return std::make_unique<TransitionMusic>();
}

std::unique_ptr<Component> TransitionMusic::Clone() {
    auto copy = std::make_unique<TransitionMusic>(*this);
    fields::Copy(Fields(), *this, *copy);
    return copy;
}

void TransitionMusic::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
    WriteHazard(element);
}

fields::Table TransitionMusic::Fields() const {
    static const fields::Field kFields[] = {
        fields::Name("TransitionMusicID"),
        TotalBeatRow(false),
        fields::String<&TransitionMusic::TransitionMusicFileName>("TransitionMusicFileName", "",
                                                                  {.label = "TransitionMusicFileName",
                                                                   .id = "##TransMusicFileName",
                                                                   .widget = fields::Widget::EffectName}),
        fields::String<&TransitionMusic::NewBGMFileName>(
            "NewBGMFileName", "",
            {.label = "NewFileName", .id = "##NewFileName", .widget = fields::Widget::MusicName}),
        fields::Real<&TransitionMusic::DelayTime>("DelayTime", 0.0f,
                                                  {.label = "Delay Time:  \t", .id = "##DelayTime"}),
        SectionRow(),
    };
    return kFields;
}
