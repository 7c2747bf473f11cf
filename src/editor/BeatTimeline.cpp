// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BeatTimeline.h"

#include "audio/AudioSystem.h"
#include "editor/Editor.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "hazards/Hazard.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace beat_timeline {

namespace {

// Draws the selected obstacle's beats as a clickable strip of slots, with a lane below for every
// other live obstacle that has a schedule and a playhead across them all. The rows share one left
// edge and one width but are cut into their own numbers of slots, so beats that fall at the same
// moment line up vertically. Draw gathers the click and the picked lane while the window is built
// and acts on them after it has ended. A changed beat list must be followed by RefreshWarnings,
// which brings the derived warning slots and the beat index back in step.
constexpr float kLabelWidth = 210.0f;
constexpr float kSlotRowHeight = 30.0f;
constexpr float kLaneHeight = 18.0f;
// Below this a slot is too narrow to click: the strip grows and the window scrolls instead.
constexpr float kNarrowestSlot = 7.0f;

constexpr ImU32 kBarEven = IM_COL32(48, 52, 64, 255);
constexpr ImU32 kBarOdd = IM_COL32(64, 70, 86, 255);
constexpr ImU32 kBarLine = IM_COL32(200, 200, 210, 255);
constexpr ImU32 kBeat = IM_COL32(236, 120, 40, 255);
constexpr ImU32 kWarning = IM_COL32(250, 220, 60, 255);
constexpr ImU32 kLaneBeat = IM_COL32(120, 150, 200, 255);
constexpr ImU32 kLaneTogether = IM_COL32(236, 120, 40, 255);
constexpr ImU32 kPlayhead = IM_COL32(120, 255, 160, 255);

// The hook is optional; when set, it learns where each widget was drawn, under the window's title
// and the given id.
void Report(const std::string& id, const ImVec2& min, const ImVec2& max) {
    if (Editor::inspectorWidgetDrawn) {
        Editor::inspectorWidgetDrawn({kWindowTitle, id, min, max});
    }
}

std::string LabelOf(const Entity& entity) {
    return entity.name + " (ID " + std::to_string(entity.id) + ")";
}

// A plain search, so it also works on a list that is not in order.
bool OnList(const Hazard& schedule, int slot) {
    return std::find(schedule.beats.begin(), schedule.beats.end(), slot) != schedule.beats.end();
}

// The selected obstacle's slots; returns the slot clicked, or -1.
int DrawSlots(const Hazard& schedule, ImVec2 origin, float slotWidth) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const int totalBeat = schedule.TotalBeat;
    // Zero slots when TotalBeat is not positive, so the loop body, which divides by totalBeat, is
    // not entered then.
    const int slots = LoopSlots(schedule);
    int clicked = -1;
    for (int slot = 0; slot < slots; ++slot) {
        const ImVec2 min(origin.x + static_cast<float>(slot) * slotWidth, origin.y);
        const ImVec2 max(min.x + slotWidth, min.y + kSlotRowHeight);
        ImGui::SetCursorScreenPos(min);
        // Every button has the same label, so the slot number is what gives each its own ImGui ID.
        ImGui::PushID(slot);
        if (ImGui::InvisibleButton("slot", ImVec2(slotWidth, kSlotRowHeight))) {
            clicked = slot;
        }
        if (ImGui::IsItemHovered()) {
            // Bars and slots are shown counting from 1, the beat as stored from 0: with TotalBeat
            // 8, slot 13 reads "Bar 2, slot 6 of 8 (beat 13)".
            ImGui::SetTooltip("Bar %d, slot %d of %d (beat %d)", slot / totalBeat + 1, slot % totalBeat + 1,
                              totalBeat, slot);
        }
        ImGui::PopID();
        Report("slot " + std::to_string(slot), min, max);
        // Painted from the bottom up: bar colour, beat, warning, bar line. The one-pixel inset
        // leaves a gap between neighbouring slots.
        draw->AddRectFilled(ImVec2(min.x + 1.0f, min.y + 1.0f), ImVec2(max.x - 1.0f, max.y - 1.0f),
                            (slot / totalBeat) % 2 == 0 ? kBarEven : kBarOdd);
        if (OnList(schedule, slot)) {
            draw->AddRectFilled(ImVec2(min.x + 1.0f, min.y + 1.0f), ImVec2(max.x - 1.0f, max.y - 1.0f),
                                kBeat);
        }
        // The warning runs from half a slot before the beat to the beat; a beat on slot 0 is
        // warned at the end of the loop.
        const int next = slot + 1 == slots ? 0 : slot + 1;
        if (OnList(schedule, next)) {
            // Covers only the lower part of the right half, so a slot that is a beat and also
            // warns of the next one shows both colours.
            draw->AddRectFilled(ImVec2(min.x + slotWidth * 0.5f, max.y - kSlotRowHeight * 0.35f), max,
                                kWarning);
        }
        if (slot % totalBeat == 0) {
            // The line and number reach up to 15 pixels above the strip, into the space Draw
            // leaves there.
            draw->AddLine(ImVec2(min.x, min.y - 14.0f), ImVec2(min.x, max.y), kBarLine);
            const std::string bar = std::to_string(slot / totalBeat + 1);
            draw->AddText(ImVec2(min.x + 3.0f, min.y - 15.0f), kBarLine, bar.c_str());
        }
    }
    return clicked;
}

// Draws one obstacle's beats across the shared strip width. Beats that coincide with one of the
// selected obstacle's get the beat colour; selected may be null, and then none do.
void DrawLaneBeats(const Hazard& lane, const Hazard* selected, ImVec2 origin, float stripWidth) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(origin, ImVec2(origin.x + stripWidth, origin.y + kLaneHeight - 2.0f), kBarEven);
    const int slots = LoopSlots(lane);
    if (slots == 0) {
        draw->AddText(ImVec2(origin.x + 4.0f, origin.y), kBarLine, "no TotalBeat: never fires");
        return;
    }
    // Each lane divides the same width by its own slots. On a 640-pixel strip, beat 4 of 16 slots
    // starts at 4 * 40 = 160, and so does beat 8 of 32 slots at 8 * 20.
    const float slotWidth = stripWidth / static_cast<float>(slots);
    for (int beat : lane.beats) {
        // A beat outside the loop would be painted beyond the strip.
        if (beat < 0 || beat >= slots) {
            continue;
        }
        bool together = false;
        if (selected && LoopSlots(*selected) > 0) {
            together = std::any_of(selected->beats.begin(), selected->beats.end(), [&](int mine) {
                return BeatsTogether(beat, lane.TotalBeat, mine, selected->TotalBeat);
            });
        }
        const float x = origin.x + static_cast<float>(beat) * slotWidth;
        // The lower limit of 2 keeps a mark at least one pixel wide when the slots are very
        // narrow.
        draw->AddRectFilled(ImVec2(x + 1.0f, origin.y + 1.0f),
                            ImVec2(x + std::max(slotWidth - 1.0f, 2.0f), origin.y + kLaneHeight - 3.0f),
                            together ? kLaneTogether : kLaneBeat);
    }
}

} // namespace

// Gives the first live Hazard among the components, or null; any further one is not shown or
// edited here. The pointer still belongs to the entity.
Hazard* ScheduleOf(const Entity& entity) {
    for (const auto& component : entity.components) {
        if (auto* schedule = dynamic_cast<Hazard*>(component.get()); schedule && !component->dead) {
            return schedule;
        }
    }
    return nullptr;
}

// A null leftOut leaves nothing out. The lanes hold plain pointers into the world, so they must
// not be kept past a change to it; Draw builds them anew each frame.
std::vector<Lane> Lanes(const EntityManager& entities, const Entity* leftOut) {
    std::vector<Lane> lanes;
    for (const auto& entity : entities.entities) {
        if (entity.get() == leftOut || entity->dead) {
            continue;
        }
        if (Hazard* schedule = ScheduleOf(*entity)) {
            lanes.push_back({entity.get(), schedule, LabelOf(*entity)});
        }
    }
    return lanes;
}

// Zero means that no slots can be laid out; callers test for it before dividing by the count.
int LoopSlots(const Hazard& schedule) {
    return schedule.TotalBeat > 0 ? kLoopBars * schedule.TotalBeat : 0;
}

// Returns whether the slot is a beat afterwards. The warnings are not touched, so the caller has
// to run RefreshWarnings next.
bool ToggleBeat(Hazard& schedule, int slot) {
    auto& beats = schedule.beats;
    if (OnList(schedule, slot)) {
        // Takes out every copy of the slot, so a list with duplicates is also cleared by one
        // click.
        beats.erase(std::remove(beats.begin(), beats.end(), slot), beats.end());
        return false;
    }
    // Inserts before the first larger beat, which keeps an ascending list ascending: 8 put into 0,
    // 4, 12 gives 0, 4, 8, 12. With no larger beat it goes to the end.
    beats.insert(std::find_if(beats.begin(), beats.end(), [slot](int beat) { return beat > slot; }), slot);
    return true;
}

void RefreshWarnings(Hazard& schedule) {
    // The same half slot before each beat that Initialize works out; play goes on from the
    // edited world, so its warnings must match the list.
    schedule.warningSlots.clear();
    for (int beat : schedule.beats) {
        // Beat 4 warns at 3.5. Beat 0 would give -0.5, so it wraps to the last half slot of the
        // loop: 31.5 when there are 32 slots. One entry is added per beat, in the same order as
        // the beats.
        const float warning = static_cast<float>(beat - 1) + 0.5f;
        schedule.warningSlots.push_back(warning < 0.0f ? static_cast<float>(LoopSlots(schedule) - 1) + 0.5f
                                                       : warning);
    }
    // Removing a beat can leave the index past the end: with index 2 and three beats cut to two,
    // it goes back to 0. The negative test comes first because the cast would turn a negative
    // index into a huge one.
    if (schedule.beatIndex < 0 || static_cast<size_t>(schedule.beatIndex) >= schedule.beats.size()) {
        schedule.beatIndex = 0;
    }
    // Called last, when the beats, the warnings and the index agree again.
    schedule.Rejoin();
}

// Returns how far the music is through the loop, from 0 up to but not including 1. A tempo that is
// not positive gives 0 instead of a division by zero.
float LoopFraction(float musicTime, int tempo) {
    if (tempo <= 0) {
        return 0.0f;
    }
    // Four beats to the bar and the tempo in beats per minute: at 120, one bar lasts 4 * 60 / 120
    // = 2 seconds.
    const float loop = static_cast<float>(kLoopBars) * 4.0f * 60.0f / static_cast<float>(tempo);
    // Negative music time is held at 0, since fmod keeps the sign and would put the playhead left
    // of the strip.
    const float at = std::fmod(std::max(musicTime, 0.0f), loop);
    return at / loop;
}

bool BeatsTogether(int slotA, int totalBeatA, int slotB, int totalBeatB) {
    // Slot a of a bar cut into A equals slot b of one cut into B when a / A = b / B.
    return totalBeatA > 0 && totalBeatB > 0 &&
           static_cast<long long>(slotA) * totalBeatB == static_cast<long long>(slotB) * totalBeatA;
}

void Draw(Editor& editor, bool& open) {
    EntityManager* entities = EntityManager::instance;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float width = std::min(display.x - 40.0f, 1240.0f);
    // Applies only when ImGui has no stored place for the window, so one the user moved or resized
    // stays as it is.
    ImGui::SetNextWindowPos(ImVec2((display.x - width) * 0.5f, display.y - 330.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(width, 310.0f), ImGuiCond_FirstUseEver);
    // ImGui needs End after Begin even when Begin returns false, hence the call on the early way
    // out.
    if (!ImGui::Begin(kWindowTitle, &open, ImGuiWindowFlags_HorizontalScrollbar) || !entities) {
        ImGui::End();
        return;
    }
    Entity* selected = editor.selectedEntity;
    // A schedule that is not null implies a selected entity, which the code below relies on when
    // it uses selected.
    Hazard* schedule = selected ? ScheduleOf(*selected) : nullptr;
    const float music = AudioSystem::instance ? AudioSystem::instance->GetMusicTime() : 0.0f;

    if (!schedule) {
        ImGui::TextUnformatted("Select an obstacle (a component with beats) to edit its beats.");
    } else {
        ImGui::Text("%s, %s: TotalBeat %d, %d beats", LabelOf(*selected).c_str(), schedule->GetID().c_str(),
                    schedule->TotalBeat, static_cast<int>(schedule->beats.size()));
        if (LoopSlots(*schedule) == 0) {
            ImGui::TextUnformatted(
                "TotalBeat is not positive: set it in the inspector to lay out the slots.");
        }
        std::string outside;
        for (int beat : schedule->beats) {
            if (beat < 0 || beat >= LoopSlots(*schedule)) {
                outside += ' ';
                outside += std::to_string(beat);
            }
        }
        // With no slots every beat would count as outside, and the TotalBeat message above already
        // covers that case.
        if (!outside.empty() && LoopSlots(*schedule) > 0) {
            ImGui::Text("Beats outside the loop (never fire):%s", outside.c_str());
        }
    }

    const ImVec2 top = ImGui::GetCursorScreenPos();
    // The lower limit keeps the strip's width positive in a window narrower than the labels.
    const float available = std::max(ImGui::GetContentRegionAvail().x - kLabelWidth, 64.0f);
    const int slots = schedule ? LoopSlots(*schedule) : 0;
    float stripWidth = available;
    float slotWidth = slots > 0 ? available / static_cast<float>(slots) : 0.0f;
    // With 320 pixels for 64 slots a slot would be 5 wide; it becomes 7 and the strip 448. The
    // lanes use the widened strip too, so they stay aligned.
    if (slots > 0 && slotWidth < kNarrowestSlot) {
        slotWidth = kNarrowestSlot;
        stripWidth = slotWidth * static_cast<float>(slots);
    }
    const float stripX = top.x + kLabelWidth;
    float y = top.y + 16.0f;
    int clicked = -1;
    if (slots > 0) {
        ImGui::SetCursorScreenPos(ImVec2(top.x, y + 6.0f));
        ImGui::TextUnformatted(selected->name.c_str());
        clicked = DrawSlots(*schedule, ImVec2(stripX, y), slotWidth);
        y += kSlotRowHeight + 8.0f;
    }
    const float lanesTop = y;
    Entity* picked = nullptr;
    // The selected obstacle is left out when it has its own row of slots above.
    const std::vector<Lane> lanes = Lanes(*entities, schedule ? selected : nullptr);
    for (size_t i = 0; i < lanes.size(); ++i) {
        const Lane& lane = lanes[i];
        ImGui::SetCursorScreenPos(ImVec2(top.x, y));
        // Two obstacles may have the same label, so the row number keeps their IDs apart.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(lane.label.c_str(), lane.entity == selected, 0,
                              ImVec2(kLabelWidth - 8.0f, kLaneHeight - 2.0f))) {
            picked = lane.entity;
        }
        ImGui::PopID();
        Report("lane " + lane.label, ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
        DrawLaneBeats(*lane.schedule, schedule, ImVec2(stripX, y), stripWidth);
        y += kLaneHeight;
    }
    if (lanes.empty()) {
        ImGui::SetCursorScreenPos(ImVec2(top.x, y));
        ImGui::TextUnformatted(schedule ? "No other obstacle in the level." : "No obstacle in the level.");
        y += kLaneHeight;
    }
    // The same music time the obstacles read, over the slots and every lane.
    const float playheadX = stripX + LoopFraction(music, entities->tempo) * stripWidth;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(playheadX, top.y + 14.0f),
                                        ImVec2(playheadX, std::max(y, lanesTop + 4.0f)), kPlayhead, 2.0f);
    ImGui::SetCursorScreenPos(ImVec2(top.x, y + 4.0f));
    // Shapes put on the draw list do not count towards the window's content, so this empty item as
    // wide as the whole strip is what lets the scrollbar reach its end.
    ImGui::Dummy(ImVec2(kLabelWidth + stripWidth, 1.0f));
    ImGui::End();

    // Through the component's own beat list: the inspector shows it and a save writes it.
    if (clicked >= 0 && schedule) {
        ToggleBeat(*schedule, clicked);
        RefreshWarnings(*schedule);
    }
    if (picked) {
        editor.selectedEntity = picked;
    }
}

} // namespace beat_timeline
