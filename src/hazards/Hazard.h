// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entities/Component.h"

#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// A beat counts when the music time is this close to it. A frame step is 0.01666 s, so each
// beat lies inside its window for several frames; advancing on the first keeps it from firing twice.
constexpr float kBeatWindow = 0.04f;
// The cat and the PINGU take a slightly wider window.
constexpr float kWideBeatWindow = 0.05f;
// The warning half a slot before a beat is tested with this window.
constexpr float kWarningWindow = 0.05f;

// The base of every component that acts in time with the music. It holds a schedule of beats
// (slot numbers of a bar, counted from the start of the track), turns them into music times
// from the level's tempo and offers the derived classes each beat and a warning half a slot
// earlier. The schedule repeats with every loop of the track.
class Hazard : public Component {
public:
    explicit Hazard(int componentType) : Component(componentType) {}
    // The copy every derived copy and Clone starts from: the base fields, TotalBeat, the beats
    // and the section. Times and the position in the schedule start again at 0; Initialize
    // computes them.
    Hazard(const Hazard& other);
    Hazard& operator=(const Hazard&) = delete;

    // Computes the slot duration, the first beat's time and the warning slots from the tempo of
    // the level being loaded.
    void Initialize() override;
    // Follows the editor and the pause: MessageEditorOn and MessagePause set the two flags.
    void SendMessage(Message& message) override;

    // Rewinds the schedule to its first beat.
    virtual void ResetBeats();
    // The derived class's action on its beat.
    virtual void OnBeat(float dt) = 0;

    // The shared part of every derived Deserialize, after its table is read: the "Beat"
    // children, and the slot duration of the TotalBeat read.
    void ReadHazard(const tinyxml2::XMLElement* element);
    // The shared part written last by every derived Serialize: the "Beat" children.
    void WriteHazard(tinyxml2::XMLElement* element) const;

    // The rows every derived table holds, each where its class writes it. A visible divider
    // label names the TotalBeat box "BeatDivider" in the inspector instead of "##BeatDivider".
    static fields::Field TotalBeatRow(bool visibleDividerLabel);
    static fields::Field BeatCountRow();
    static fields::Field SectionRow();

    // Seconds of one slot: a bar of 4 beats of the tempo divided into TotalBeat slots; 0 when
    // either is not positive.
    static float SlotDuration(int tempo, int totalBeat);
    // False for an empty schedule or a TotalBeat that is not positive: such a hazard never fires.
    bool HasSchedule() const;
    // The warning test for the next beat, half a slot before it.
    bool IsWarningDue() const;
    // The beat test for the next beat with the class's window. A schedule whose beats all lie
    // on one slot (a schedule of one beat, say) comes round to the time it has just fired at;
    // it waits until the music has left that window, so it fires once per loop, not on every
    // frame of its window. Any other repeat is a beat of its own and fires in turn.
    bool IsBeatDue(float window);
    // On to the next beat, back to the first after the last.
    void AdvanceBeat();
    // The beat half of the step: when the next beat is due, OnBeat(dt) and advance. True when
    // it fired. Each derived Update decides first whether it runs at all (editing, paused).
    bool StepBeat(float dt, float window);

    bool editing = false;
    bool paused = false;
    std::vector<float> warningSlots;
    int Section = 0;
    float nextBeatTime = 0.0f; // seconds of music time
    float slotDuration = 0.0f; // seconds
    int TotalBeat = 0;
    std::vector<int> beats;
    int beatIndex = 0;

private:
    bool reportedNoSchedule = false;
    bool holdingRepeat = false;
    float takenBeatTime = 0.0f;
};
