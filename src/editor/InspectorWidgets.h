// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The inspector's rows: a text label and one widget on a line, each widget reading its field
// and writing it back on the frame it reports a change. Shared by the inspector's sections.
#include "engine/MathTypes.h"

#include <span>
#include <string>
#include <vector>

class Component;
class Hazard;

namespace inspector {

// Names the section the next widgets report; "" for the entity's own rows.
void SetSection(const char* name);
// A collapsing header, open at first; the widgets drawn after it report it as their section.
bool Section(const char* header);
void Label(const char* text);
bool FloatBox(const char* label, const char* id, float& value, float step = 0.0f, float fastStep = 0.0f);
bool IntBox(const char* label, const char* id, int& value, int step, int fastStep);
// Three floats side by side, with the given format for each.
bool Float3Box(const char* label, const char* id, Vector3& value, const char* format = "%.3f");
bool CheckBox(const char* label, const char* id, bool& value);
// A single-line text box whose text applies only when Enter is pressed.
bool TextBox(const char* id, std::string& value, size_t capacity);
// A drop-down of names with the current value's entry shown; returns the chosen index or -1.
int NameCombo(const char* id, const std::vector<std::string>& names, const std::string& current);
bool Button(const char* text, float width = 0.0f, float height = 0.0f);
// Marks the component for removal; the entity manager drops it at its next update.
void DeleteButton(const char* text, Component& component);
// Reports the last widget drawn to the editor's widget observer, when one listens.
void Spot(const char* id);
// Reports the last widget drawn in another of the editor's windows (the menu bar, the lists) to
// the editor's window observer, with the window as its section.
void SpotWindow(const char* window, const char* id);

std::vector<std::string> TextureNames();
std::vector<std::string> MusicNames();
std::vector<std::string> EffectNames();

// The rows of the component's key table that the inspector offers, in the table's order: each
// edits the value the file stores, so whatever the designer types is saved and read back.
void FieldRows(Component& component);

// A component class's section: its header, its table's rows, the rows of what its class keeps
// in children elements (when it has any) and its delete button (none when null).
struct SectionRows {
    int type;
    const char* header;
    const char* deleteText;
    void (*childRows)(Component&) = nullptr;
};
// Draws the section listed for the component's type number; false when none is.
bool ListedSection(std::span<const SectionRows> sections, Component& component);

// The beat boxes of a beat-driven component and "Add Beat".
void BeatListRows(Component& component);
// One box per waypoint (x and y, what the file stores of each) and "Add Waypoint".
void WaypointRows(std::vector<Vector3>& waypoints);

// The sections of the hazards, and of the player, checkpoint, menus and the rest; each returns
// false for a component it has no section for.
bool HazardSection(Component& component);
bool GameplaySection(Component& component);

} // namespace inspector
