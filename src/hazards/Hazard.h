// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entities/Component.h"

#include <algorithm>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// The warning half a slot before a beat is tested with this window. The beat itself has none:
// it is taken on the first frame whose music time has reached it, never earlier.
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

    // Rewinds the schedule: its next beat becomes the first one still ahead of the music.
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
    // Whether a slot number can ever come: inside the 8-bar loop of TotalBeat slots a bar.
    bool IsPlayableBeat(int beat) const;
    // Seconds of the 8-bar loop the schedule repeats in.
    float LoopDuration() const;
    // The beat test for the next beat: true on the first frame whose music time has reached
    // it, in the loop it belongs to. The first test after Initialize, ResetBeats or Rejoin joins
    // the music where it is (JoinMusic) and fires nothing. A beat that lies on the slot just
    // fired is a beat of its own and fires on the next frame; the first beat of the list, when
    // it is not later than the last one fired, belongs to the next loop, so a schedule of one
    // beat fires once per loop.
    bool IsBeatDue();
    // On to the next playable beat, back to the first after the last.
    void AdvanceBeat();
    // The beat half of the step: when the next beat is due, OnBeat(dt) and advance. True when
    // it fired. Each derived Update decides first whether it runs at all (editing, paused).
    bool StepBeat(float dt);
    // The next beat becomes the first in the list still ahead of the music time in this loop,
    // or the first of the next loop when none is. A beat right at the music time counts as
    // ahead when atNow is set: a level that starts with the music at 0 takes its slot-0 beats.
    void JoinMusic(float musicTime, bool atNow);
    // The music restarted from its start (a transition) without rewinding this schedule: the
    // new track's start begins a loop, and a beat still due in this loop comes at its time in
    // the new track; the restart is not taken for a wrap past it.
    void FollowRestart() {
        lastMusicTime = 0.0f;
        loopCount = std::max(loopCount, nextBeatLoop);
    }
    // Asks the next beat test to join the music again where it is: after the start, a pause,
    // the editor.
    void Rejoin() {
        joinPending = true;
        joinAtNow = true;
    }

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
    // The index of the first playable beat at or after from (wrapping), or -1.
    int PlayableFrom(int from) const;

    bool reportedNoSchedule = false;
    bool joinPending = true;
    // False after a rewind: the new track's start is the beat the old one has just given.
    bool joinAtNow = true;
    // Loops of the music seen since the schedule joined it, and the loop the next beat is in.
    int loopCount = 0;
    int nextBeatLoop = 0;
    float lastMusicTime = 0.0f;
};
