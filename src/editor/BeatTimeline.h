// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

class Editor;
class Entity;
class EntityManager;
class Hazard;

// The "Beat Timeline" window: the selected obstacle's beats over the level's 8-bar loop, one
// slot a box, with the warning half slot before each beat and the music's playhead; a click on a
// slot adds or removes that beat. Below, every other obstacle of the level in a lane of its own
// on the same time scale, so beats that fall together line up; a click on a lane selects it.
namespace beat_timeline {

inline constexpr const char* kWindowTitle = "Beat Timeline";
// Bars of the music loop the schedules repeat in.
inline constexpr int kLoopBars = 8;

// An obstacle of the level and its schedule.
struct Lane {
    Entity* entity = nullptr;
    Hazard* schedule = nullptr;
    // "NAME (ID n)", what the lane shows and what a test finds it by.
    std::string label;
};

// The entity's first component with a beat schedule, or null.
Hazard* ScheduleOf(const Entity& entity);
// Every live entity of the world with a schedule, in the world's order, but the one left out.
std::vector<Lane> Lanes(const EntityManager& entities, const Entity* leftOut);
// Slots of the loop: 8 bars of TotalBeat slots; 0 when TotalBeat is not positive.
int LoopSlots(const Hazard& schedule);
// A slot on the beat list is taken off it (every entry of it); any other is added before the
// first later beat, so a list in order stays in order. True when the slot was added.
bool ToggleBeat(Hazard& schedule, int slot);
// The warning slots again from the beat list, and the schedule made to join the music afresh.
void RefreshWarnings(Hazard& schedule);
// Where in the loop the music is, from 0 to 1: the loop is 8 bars of 4 beats of the tempo.
float LoopFraction(float musicTime, int tempo);
// Whether the schedules have a beat at the same moment (slots of different sizes compared by time).
bool BeatsTogether(int slotA, int totalBeatA, int slotB, int totalBeatB);

// Draws the window while open is set; its close button clears it.
void Draw(Editor& editor, bool& open);

} // namespace beat_timeline
