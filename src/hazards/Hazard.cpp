// SPDX-License-Identifier: GPL-3.0-or-later
#include "hazards/Hazard.h"

#include "audio/AudioSystem.h"
#include "engine/FileCheck.h"
#include "engine/Message.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/XmlValues.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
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
    slotDuration = SlotDuration(CurrentTempo(), TotalBeat);
    warningSlots.clear();
    if (TotalBeat > 0) {
        // A beat outside the loop can never come; it is left out and the others play.
        const std::string name = owner ? owner->name : std::string();
        for (int beat : beats) {
            if (!IsPlayableBeat(beat)) {
                std::cerr << "Hazard: \"" << name << "\" beat " << beat << " is outside the loop's slots 0.."
                          << int64_t{kBarsPerLoop} * TotalBeat - 1 << "; it is left out" << std::endl;
            }
        }
    }
    beatIndex = std::max(PlayableFrom(0), 0);
    Rejoin();
    if (!HasSchedule()) {
        if (!reportedNoSchedule) {
            reportedNoSchedule = true;
            const std::string name = owner ? owner->name : std::string();
            std::cerr << "Hazard: \"" << name << "\" "
                      << (beats.empty()    ? "has no beats"
                          : TotalBeat <= 0 ? "has no TotalBeat"
                                           : "has no beat inside its loop")
                      << "; it never fires" << std::endl;
        }
        nextBeatTime = 0.0f;
        return;
    }
    nextBeatTime = static_cast<float>(beats[beatIndex]) * slotDuration;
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
    // Whatever held the schedule, the music went on meanwhile: it joins it again where it is.
    if (message.id == MSG_EDITOR) {
        const bool on = static_cast<MessageEditorOn&>(message).on;
        if (editing && !on) {
            Rejoin();
        }
        editing = on;
    } else if (message.id == MSG_PAUSE) {
        const bool pause = static_cast<MessagePause&>(message).PausesGame();
        if (paused && !pause) {
            Rejoin();
        }
        paused = pause;
    }
}

void Hazard::ResetBeats() {
    const int first = PlayableFrom(0);
    beatIndex = std::max(first, 0);
    nextBeatTime = first < 0 ? 0.0f : static_cast<float>(beats[first]) * slotDuration;
    joinPending = true;
    joinAtNow = false;
}

bool Hazard::IsPlayableBeat(int beat) const {
    return TotalBeat > 0 && beat >= 0 && int64_t{beat} < int64_t{kBarsPerLoop} * TotalBeat;
}

float Hazard::LoopDuration() const {
    return static_cast<float>(kBarsPerLoop * static_cast<int64_t>(std::max(TotalBeat, 0))) * slotDuration;
}

int Hazard::PlayableFrom(int from) const {
    const int count = static_cast<int>(beats.size());
    for (int step = 0; step < count; ++step) {
        const int index = ((from % count) + step) % count;
        if (IsPlayableBeat(beats[index])) {
            return index;
        }
    }
    return -1;
}

void Hazard::JoinMusic(float musicTime, bool atNow) {
    joinPending = false;
    loopCount = 0;
    lastMusicTime = musicTime;
    const int first = PlayableFrom(0);
    if (first < 0) {
        return;
    }
    for (int i = first; i < static_cast<int>(beats.size()); ++i) {
        const float time = static_cast<float>(beats[i]) * slotDuration;
        if (IsPlayableBeat(beats[i]) && (time > musicTime || (atNow && time == musicTime))) {
            beatIndex = i;
            nextBeatTime = time;
            nextBeatLoop = 0;
            return;
        }
    }
    beatIndex = first;
    nextBeatTime = static_cast<float>(beats[first]) * slotDuration;
    nextBeatLoop = 1;
}

void Hazard::ReadHazard(const tinyxml2::XMLElement* element) {
    slotDuration = SlotDuration(CurrentTempo(), TotalBeat);
    // A "Beat" child without a value repeats the value read last.
    int beat = 0;
    const std::string id = element->Attribute("Name") ? element->Attribute("Name") : "";
    const int64_t loop = TotalBeat > 0 ? int64_t{kBarsPerLoop} * TotalBeat : 0;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* name = child->Attribute("Name");
        if (!name || std::string(name) != "Beat") {
            continue;
        }
        // The leading integer, as "%d" reads it, in 64 bits. A beat is kept as read so the file
        // is written back as it was; one past the loop is named here with its line and left out
        // of the schedule by Initialize. One past an int is held at the int's end, as far out.
        const char* text = child->Attribute("Beat");
        long long value = 0;
        if (!xml::ScanLong(text, value)) {
            beats.push_back(beat);
            continue;
        }
        const bool pastInt = value < INT_MIN || value > INT_MAX;
        const std::string shown = pastInt ? files::Printable(text) : std::to_string(value);
        beat = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
        if (loop > 0 && (value < 0 || value >= loop)) {
            xml::ReportAt(child, "\"" + id + "\" beat " + shown + " is outside the loop's slots 0.." +
                                     std::to_string(loop - 1) + "; it is left out");
        } else if (pastInt) {
            xml::ReportAt(child, "\"" + id + "\" beat " + shown + " is out of range (" +
                                     std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) +
                                     "); it is set to " + std::to_string(beat));
        }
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
    return fields::Int<&Hazard::TotalBeat>("TotalBeat", 0, fields::range::kTotalBeat,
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
        "Section", 0, fields::range::kIndex,
        {.label = "section:  \t", .id = "##section", .step = 1.0f, .fastStep = 100.0f});
}

bool Hazard::HasSchedule() const {
    return !beats.empty() && TotalBeat > 0 && slotDuration > 0.0f && PlayableFrom(0) >= 0;
}

bool Hazard::IsWarningDue() const {
    if (joinPending || !HasSchedule() || !AudioSystem::instance || beatIndex < 0 ||
        static_cast<size_t>(beatIndex) >= warningSlots.size()) {
        return false;
    }
    // The warning of a beat on slot 0 comes at the end of the loop before the beat's own.
    const int warningLoop = beats[beatIndex] == 0 ? nextBeatLoop - 1 : nextBeatLoop;
    if (warningLoop != loopCount) {
        return false;
    }
    return AudioSystem::instance->IsMusicAt(warningSlots[beatIndex] * slotDuration, kWarningWindow);
}

bool Hazard::IsBeatDue() {
    if (!HasSchedule() || !AudioSystem::instance) {
        return false;
    }
    const float now = AudioSystem::instance->GetMusicTime();
    if (joinPending) {
        JoinMusic(now, joinAtNow);
        // A beat right at the music time is due at once.
        return nextBeatLoop == 0 && now >= nextBeatTime;
    }
    // The music time runs back by most of a loop only when the track wraps.
    if (now + 0.5f * LoopDuration() < lastMusicTime) {
        ++loopCount;
    }
    lastMusicTime = now;
    // A beat the music has passed in an earlier loop (one past the end of a short track, say)
    // is taken late rather than stalling the schedule.
    return loopCount > nextBeatLoop || (loopCount == nextBeatLoop && now >= nextBeatTime);
}

void Hazard::AdvanceBeat() {
    const int next = PlayableFrom(beatIndex + 1);
    if (next < 0) {
        return;
    }
    const float fired = nextBeatTime;
    const bool startedOver = next <= beatIndex;
    beatIndex = next;
    nextBeatTime = static_cast<float>(beats[beatIndex]) * slotDuration;
    // An earlier slot waits for the next loop. A repeat of the slot just fired is a beat of its
    // own, except in a schedule whose beats all share one slot: that comes round to the beat it
    // has just taken, which is the next loop's.
    const bool oneSlot = startedOver && std::all_of(beats.begin(), beats.end(), [this, fired](int beat) {
                             return !IsPlayableBeat(beat) || static_cast<float>(beat) * slotDuration == fired;
                         });
    if (nextBeatTime < fired || oneSlot) {
        ++nextBeatLoop;
    }
}

bool Hazard::StepBeat(float dt) {
    if (!IsBeatDue()) {
        return false;
    }
    OnBeat(dt);
    AdvanceBeat();
    return true;
}
