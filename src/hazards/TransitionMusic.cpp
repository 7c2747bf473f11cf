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

// Waits for the music to pass a scheduled beat, plays a sound, counts a delay in frame time, then
// swaps the camera's track and brings the other hazards' schedules into step with it. Update
// drives this one way through the flags: armed lets it watch the music, triggered moves it on to
// the delay, and done ends it for good. OnBeat and TransitionStep set the last two, and Switch
// does the work on the level. A copy takes the three flags, but its delay count and its watching
// start afresh.
TransitionMusic::TransitionMusic(const TransitionMusic& other)
    : Hazard(other), armed(other.armed), triggered(other.triggered), done(other.done) {}

// The strings must equal what each class's GetID returns. A hazard class missing from this list
// keeps its place and is only told to follow the restart.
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
    // Dropping the watch here makes the next armed frame take a new starting time; with the old
    // one, beats passed in the meantime would count as just reached.
    if (!armed || !HasSchedule() || !AudioSystem::instance) {
        watching = false;
        return;
    }
    // Every scheduled beat counts, not only the next one: the first that the music reaches after
    // the arming, on the first frame at or after it.
    const float now = AudioSystem::instance->GetMusicTime();
    // The first watched frame only notes the time, so a beat at or before it does not trigger
    // until the music loops round.
    if (!watching) {
        watching = true;
        watchedTime = now;
        return;
    }
    // Only a backward jump of more than half a loop counts as a wrap. With a loop of 8 s, going
    // from 7.9 to 0.1 is one (4.1 < 7.9), while slipping from 7.9 to 7.8 is not (11.8 > 7.9).
    const bool wrapped = now + 0.5f * LoopDuration() < watchedTime;
    const float from = watchedTime;
    // After a small step back the later time is kept, so beats already tested are not met a second
    // time.
    if (wrapped || now > watchedTime) {
        watchedTime = now;
    }
    for (int beat : beats) {
        if (!IsPlayableBeat(beat)) {
            continue;
        }
        const float time = static_cast<float>(beat) * slotDuration;
        // The window leaves out its start and includes its end, so a beat on the border of two
        // frames belongs to one of them only. After a wrap it has two pieces: from 7.9 to 0.1,
        // beats later than 7.9 and beats up to 0.1 both count.
        const bool reached = wrapped ? (time > from || time <= now) : (time > from && time <= now);
        if (reached) {
            OnBeat(dt);
            // The delay runs from the triggering beat, so its own frame counts towards it.
            TransitionStep(dt);
            // Leaving at the first match keeps a long frame that spans several beats from playing
            // the sound and counting the delay twice.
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
    // The count is tested before it grows, so the switch comes on a later call than the one that
    // passes the delay. With DelayTime 0.05 and frames of 0.02, three calls bring it to 0.06 and
    // the fourth switches.
    if (!(delayTimer > DelayTime)) {
        delayTimer += dt;
        return;
    }
    // Set whatever Switch manages to do, so a missing track or camera is not tried again.
    done = true;
    Switch();
}

void TransitionMusic::Switch() {
    EntityManager* entities = EntityManager::instance;
    if (LevelManager::instance) {
        LevelManager::instance->currentSection = Section;
    }
    // The new track starts first, so that the rewound schedules join it, not the old one: each
    // takes the first of its beats still ahead of the new track's start. The beat the switch
    // came on was the old track's, and nothing acts on it twice.
    Entity* camera = entities ? entities->FindByName(entity_name::kCamera) : nullptr;
    AudioComponent* music = camera ? camera->GetComponent<AudioComponent>() : nullptr;
    AudioSystem* audio = AudioSystem::instance;
    std::shared_ptr<Sound> track = audio ? audio->FindMusic(NewBGMFileName) : nullptr;
    if (!track) {
        std::cout << "Sound Error when transitioning" << std::endl;
    } else if (!music) {
        if (!reportedNoCamera) {
            reportedNoCamera = true;
            std::cerr
                << "TransitionMusic: \"" << (owner ? owner->name : std::string())
                << "\": the level has no \"CAMERA\" entity with an AudioComponent; the music is not switched"
                << std::endl;
        }
    } else {
        music->SetSound(track);
        audio->RestartMusic(track);
    }
    if (entities) {
        for (const auto& entity : entities->entities) {
            for (const auto& component : entity->components) {
                auto* hazard = dynamic_cast<Hazard*>(component.get());
                if (!hazard) {
                    continue;
                }
                // These are rewound even if no new track started; the other hazards are told of a
                // restart only when there was one.
                if (IsRewoundOnTransition(component->GetID())) {
                    hazard->ResetBeats();
                } else if (track && music) {
                    hazard->FollowRestart();
                }
            }
        }
    }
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
    // The copy constructor leaves out the file names and the delay, so the field table has to
    // supply them.
    auto copy = std::make_unique<TransitionMusic>(*this);
    fields::Copy(Fields(), *this, *copy);
    return copy;
}

void TransitionMusic::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
    WriteHazard(element);
}

fields::Table TransitionMusic::Fields() const {
    // Reading, writing and cloning all go through these rows: a setting added here gets all three,
    // while run-time state such as delayTimer stays out of the level file.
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
        fields::Real<&TransitionMusic::DelayTime>("DelayTime", 0.0f, fields::range::kSeconds,
                                                  {.label = "Delay Time:  \t", .id = "##DelayTime"}),
        SectionRow(),
    };
    return kFields;
}
