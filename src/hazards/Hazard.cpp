// SPDX-License-Identifier: GPL-3.0-or-later
#include "hazards/Hazard.h"

#include "audio/AudioSystem.h"
#include "engine/Message.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/XmlValues.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <iostream>

namespace {

// A track loop is taken as 8 bars.
constexpr int kBarsPerLoop = 8;

int CurrentTempo() {
    return EntityManager::instance ? EntityManager::instance->tempo : 0;
}

} // namespace

Hazard::Hazard(const Hazard& other)
    : Component(other), Section(other.Section), TotalBeat(other.TotalBeat), beats(other.beats) {}

float Hazard::SlotDuration(int tempo, int totalBeat) {
    if (tempo <= 0 || totalBeat <= 0) {
        return 0.0f;
    }
    // In 32-bit floats and in this order, as the level files were timed.
    return 60.0f / static_cast<float>(tempo) * 4.0f / static_cast<float>(totalBeat);
}

void Hazard::Initialize() {
    beatIndex = 0;
    holdingRepeat = false;
    slotDuration = SlotDuration(CurrentTempo(), TotalBeat);
    warningSlots.clear();
    if (!HasSchedule()) {
        if (!reportedNoSchedule) {
            reportedNoSchedule = true;
            const std::string name = owner ? owner->name : std::string();
            std::cerr << "Hazard: \"" << name << "\" "
                      << (beats.empty() ? "has no beats" : "has no TotalBeat") << "; it never fires"
                      << std::endl;
        }
        nextBeatTime = 0.0f;
        return;
    }
    nextBeatTime = static_cast<float>(beats[0]) * slotDuration;
    for (int beat : beats) {
        // Slot arithmetic in 64 bits: a number near the int limits in a broken level file must
        // not overflow. For every real schedule the result is the same as in int.
        float warning = static_cast<float>(static_cast<int64_t>(beat) - 1) + 0.5f;
        if (warning < 0.0f) {
            // A beat on slot 0 is warned half a slot before the end of the loop, just before it wraps.
            warning = static_cast<float>(int64_t{kBarsPerLoop} * TotalBeat - 1) + 0.5f;
        }
        warningSlots.push_back(warning);
    }
}

void Hazard::SendMessage(Message& message) {
    if (message.id == MSG_EDITOR) {
        editing = static_cast<MessageEditorOn&>(message).on;
    } else if (message.id == MSG_PAUSE) {
        paused = static_cast<MessagePause&>(message).PausesGame();
    }
}

void Hazard::ResetBeats() {
    holdingRepeat = false;
    beatIndex = 0;
    nextBeatTime = beats.empty() ? 0.0f : static_cast<float>(beats[0]) * slotDuration;
}

void Hazard::ReadHazard(const tinyxml2::XMLElement* element) {
    slotDuration = SlotDuration(CurrentTempo(), TotalBeat);
    // A "Beat" child without a value repeats the value read last.
    int beat = 0;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* name = child->Attribute("Name");
        if (!name || std::string(name) != "Beat") {
            continue;
        }
        xml::QueryInt(child, "Beat", beat);
        beats.push_back(beat);
    }
}

void Hazard::WriteHazard(tinyxml2::XMLElement* element) const {
    for (int beat : beats) {
        tinyxml2::XMLElement* child = element->GetDocument()->NewElement("Beat");
        xml::SetString(child, "Name", "Beat");
        xml::SetInt(child, "Beat", beat);
        element->InsertEndChild(child);
    }
}

namespace {

// A divider typed in the inspector applies at once. A divider of 0 or less, or a level without
// a tempo, gives no slot rather than an endless one: the hazard then stays still instead of
// firing on every frame.
void FollowTotalBeat(Component& component) {
    auto& hazard = static_cast<Hazard&>(component);
    hazard.slotDuration = Hazard::SlotDuration(CurrentTempo(), hazard.TotalBeat);
}

int BeatCount(Component& component) {
    return static_cast<int>(static_cast<Hazard&>(component).beats.size());
}

} // namespace

fields::Field Hazard::TotalBeatRow(bool visibleDividerLabel) {
    return fields::Int<&Hazard::TotalBeat>("TotalBeat", 0,
                                           {.label = "BeatDivider:  \t",
                                            .id = visibleDividerLabel ? "BeatDivider" : "##BeatDivider",
                                            .step = 1.0f,
                                            .fastStep = 100.0f,
                                            .changed = &FollowTotalBeat});
}

fields::Field Hazard::BeatCountRow() {
    return fields::Count("NumOfBeats", &BeatCount);
}

fields::Field Hazard::SectionRow() {
    return fields::Int<&Hazard::Section>(
        "Section", 0, {.label = "section:  \t", .id = "##section", .step = 1.0f, .fastStep = 100.0f});
}

bool Hazard::HasSchedule() const {
    return !beats.empty() && TotalBeat > 0 && slotDuration > 0.0f;
}

bool Hazard::IsWarningDue() const {
    if (!HasSchedule() || !AudioSystem::instance || beatIndex < 0 ||
        static_cast<size_t>(beatIndex) >= warningSlots.size()) {
        return false;
    }
    return AudioSystem::instance->IsMusicAt(warningSlots[beatIndex] * slotDuration, kWarningWindow);
}

bool Hazard::IsBeatDue(float window) {
    if (!HasSchedule() || !AudioSystem::instance) {
        return false;
    }
    AudioSystem& audio = *AudioSystem::instance;
    if (holdingRepeat) {
        if (!audio.IsMusicAt(takenBeatTime, window)) {
            holdingRepeat = false;
        } else if (nextBeatTime == takenBeatTime) {
            return false;
        }
    }
    return audio.IsMusicAt(nextBeatTime, window);
}

void Hazard::AdvanceBeat() {
    if (beats.empty()) {
        return;
    }
    takenBeatTime = nextBeatTime;
    beatIndex += 1;
    bool wrapped = false;
    if (beatIndex >= static_cast<int>(beats.size())) {
        beatIndex = 0;
        wrapped = true;
    }
    nextBeatTime = static_cast<float>(beats[beatIndex]) * slotDuration;
    // Only a round of beats that all share one slot comes back to the window it fired in; a
    // schedule with another slot in it moves on to that slot and waits for it.
    holdingRepeat =
        wrapped && std::all_of(beats.begin(), beats.end(), [this](int beat) { return beat == beats[0]; });
}

bool Hazard::StepBeat(float dt, float window) {
    if (!IsBeatDue(window)) {
        return false;
    }
    OnBeat(dt);
    AdvanceBeat();
    return true;
}
