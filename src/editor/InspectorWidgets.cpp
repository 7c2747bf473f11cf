// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/InspectorWidgets.h"

#include "audio/AudioSystem.h"
#include "editor/Editor.h"
#include "entities/Component.h"
#include "entities/Fields.h"
#include "graphics/TextureManager.h"

#include <imgui.h>

namespace inspector {

namespace {

// The header of the section being drawn, for the widget observer.
std::string currentSection;

// Works for a container whose elements unpack into a name and an entry. The names come in the
// container's own iteration order and are copied, so an index picked from a combo belongs to the
// returned vector.
template <typename List> std::vector<std::string> NamesOf(const List& list) {
    std::vector<std::string> names;
    for (const auto& [name, entry] : list) {
        names.push_back(name);
    }
    return names;
}

} // namespace

// Reports the rectangle of the item ImGui drew last, so it has to follow its widget before another
// item is submitted. Without an observer it does nothing.
void Spot(const char* id) {
    if (Editor::inspectorWidgetDrawn) {
        Editor::inspectorWidgetDrawn({currentSection, id, ImGui::GetItemRectMin(), ImGui::GetItemRectMax()});
    }
}

void SpotWindow(const char* window, const char* id) {
    if (Editor::windowWidgetDrawn) {
        Editor::windowWidgetDrawn({window, id, ImGui::GetItemRectMin(), ImGui::GetItemRectMax()});
    }
}

// For rows that sit under no collapsing header; DrawInspector passes an empty name for the
// entity's own rows. The name holds until the next SetSection or Section call.
void SetSection(const char* name) {
    currentSection = name;
}

bool Section(const char* header) {
    // Set before Spot, so that the header itself is reported under its own section and not the
    // previous one.
    currentSection = header;
    const bool open = ImGui::CollapsingHeader(header, ImGuiTreeNodeFlags_DefaultOpen);
    Spot(header);
    return open;
}

// A null text also skips SameLine, so the widget that follows starts on a line of its own.
void Label(const char* text) {
    if (!text) {
        return;
    }
    ImGui::TextUnformatted(text);
    ImGui::SameLine();
}

bool FloatBox(const char* label, const char* id, float& value, float step, float fastStep) {
    Label(label);
    const bool changed = ImGui::InputFloat(id, &value, step, fastStep, "%f");
    Spot(id);
    return changed;
}

bool IntBox(const char* label, const char* id, int& value, int step, int fastStep) {
    Label(label);
    const bool changed = ImGui::InputInt(id, &value, step, fastStep);
    Spot(id);
    return changed;
}

bool Float3Box(const char* label, const char* id, Vector3& value, const char* format) {
    if (label) {
        Label(label);
    }
    float v[3] = {value.x, value.y, value.z};
    const bool changed = ImGui::InputFloat3(id, v, format);
    Spot(id);
    if (changed) {
        value = Vector3(v[0], v[1], v[2]);
    }
    return changed;
}

bool CheckBox(const char* label, const char* id, bool& value) {
    Label(label);
    const bool changed = ImGui::Checkbox(id, &value);
    Spot(id);
    return changed;
}

// Returns true only on Enter; until then value is untouched. The capacity counts the terminator,
// so 60 allows 59 bytes, and it must be at least 1 or the subtraction below wraps. A longer value
// is shown cut, and Enter then stores the cut text.
bool TextBox(const char* id, std::string& value, size_t capacity) {
    std::vector<char> buffer(capacity, '\0');
    // std::string::copy writes no terminator; the zero-filled buffer and the byte held back supply
    // it.
    value.copy(buffer.data(), capacity - 1);
    const bool entered = ImGui::InputText(id, buffer.data(), capacity, ImGuiInputTextFlags_EnterReturnsTrue);
    Spot(id);
    if (!entered) {
        return false;
    }
    value = buffer.data();
    return true;
}

// Returns the index of a newly picked name, or -1 when nothing changed. With names a, b, c and
// current b, picking c returns 2, while picking b again returns -1. A current name missing from
// the list starts at -1, so picking any entry counts; among duplicates the last match is
// preselected.
int NameCombo(const char* id, const std::vector<std::string>& names, const std::string& current) {
    int index = -1;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == current) {
            index = static_cast<int>(i);
        }
    }
    const int before = index;
    // It captures nothing, so it converts to the plain function pointer Combo takes; the vector
    // travels through the data pointer instead and is only read.
    const auto getter = [](void* data, int i, const char** text) {
        *text = (*static_cast<const std::vector<std::string>*>(data))[static_cast<size_t>(i)].c_str();
        return true;
    };
    ImGui::Combo(id, &index, getter, const_cast<std::vector<std::string>*>(&names),
                 static_cast<int>(names.size()));
    Spot(id);
    return index != before ? index : -1;
}

bool Button(const char* text, float width, float height) {
    const bool pressed = ImGui::Button(text, ImVec2(width, height));
    Spot(text);
    return pressed;
}

// Only marks the component. It stays in the entity's list, so DrawInspector's loop over the
// components is not disturbed halfway.
void DeleteButton(const char* text, Component& component) {
    if (Button(text)) {
        component.dead = true;
    }
}

namespace {

constexpr size_t kTextLength = 60;

// A string chosen from a list; the list's names come from the loaded data.
bool NameRow(const fields::Inspect& inspect, std::string& value, const std::vector<std::string>& names) {
    Label(inspect.label);
    const int chosen = NameCombo(inspect.id, names, value);
    if (chosen < 0) {
        return false;
    }
    value = names[static_cast<size_t>(chosen)];
    return true;
}

bool StringRow(const fields::Field& field, Component& component) {
    const fields::Inspect& inspect = field.inspect;
    std::string& value = *field.text(component);
    switch (inspect.widget) {
    case fields::Widget::TextureName:
        return NameRow(inspect, value, TextureNames());
    case fields::Widget::MusicName:
        return NameRow(inspect, value, MusicNames());
    case fields::Widget::EffectName:
        return NameRow(inspect, value, EffectNames());
    default:
        Label(inspect.label);
        return TextBox(inspect.id, value, kTextLength);
    }
}

// The rows after a Triple's or a Colour's first, which share its box.
float* Following(fields::Table table, size_t index, size_t offset, Component& component) {
    // Null when the table ends too early or the row is not a Real: in a table of 6 rows, index 4
    // with offset 2 gives 6, which is out of range. The callers then draw nothing.
    const size_t at = index + offset;
    return at < table.size() && table[at].kind == fields::Kind::Real ? table[at].real(component) : nullptr;
}

bool RealRow(fields::Table table, size_t index, Component& component) {
    const fields::Field& field = table[index];
    const fields::Inspect& inspect = field.inspect;
    float& value = *field.real(component);
    switch (inspect.widget) {
    case fields::Widget::Slider: {
        Label(inspect.label);
        const bool changed = ImGui::SliderFloat(inspect.id, &value, inspect.low, inspect.high);
        Spot(inspect.id);
        return changed;
    }
    case fields::Widget::Triple: {
        // The other two numbers are the next two rows, so the table's order matters. FieldRows
        // still reaches those rows by itself and passes over them only if they are Hidden or have
        // no id.
        float* y = Following(table, index, 1, component);
        float* z = Following(table, index, 2, component);
        if (!y || !z) {
            return false;
        }
        Vector3 shown(value, *y, *z);
        if (!Float3Box(inspect.label, inspect.id, shown)) {
            return false;
        }
        value = shown.x;
        *y = shown.y;
        *z = shown.z;
        return true;
    }
    case fields::Widget::Colour: {
        // The channels are separate floats in the component, while ColorEdit4 wants four in a row,
        // hence the copy out and, after an edit, back.
        float* channels[4] = {&value, Following(table, index, 1, component),
                              Following(table, index, 2, component), Following(table, index, 3, component)};
        if (!channels[1] || !channels[2] || !channels[3]) {
            return false;
        }
        float colour[4] = {*channels[0], *channels[1], *channels[2], *channels[3]};
        Label(inspect.label);
        const bool changed = ImGui::ColorEdit4(inspect.id, colour);
        Spot(inspect.id);
        if (changed) {
            for (size_t i = 0; i < 4; ++i) {
                *channels[i] = colour[i];
            }
        }
        return changed;
    }
    default: {
        // The box shows the stored value times a factor, which must not be zero: with a factor of
        // 100, a stored 0.5 reads 50, and typing 75 stores 0.75. Writing back only after an edit
        // spares untouched values the rounding.
        float shown = value * inspect.shown;
        if (!FloatBox(inspect.label, inspect.id, shown, inspect.step, inspect.fastStep)) {
            return false;
        }
        value = shown / inspect.shown;
        return true;
    }
    }
}

// The fraction is cut, so 2.5 gives 2 and 0.5 gives 0; the fallback serves only steps of zero or
// less.
int Steps(float step, int fallback) {
    return step > 0.0f ? static_cast<int>(step) : fallback;
}

// Draws one field by its kind and returns true only when the component was given a new value,
// which is what FieldRows runs the change hook on.
bool Row(fields::Table table, size_t index, Component& component) {
    const fields::Field& field = table[index];
    const fields::Inspect& inspect = field.inspect;
    switch (field.kind) {
    case fields::Kind::Real:
        return RealRow(table, index, component);
    case fields::Kind::Int:
        return IntBox(inspect.label, inspect.id, *field.integer(component), Steps(inspect.step, 1),
                      Steps(inspect.fastStep, 100));
    case fields::Kind::BoolWord:
    case fields::Kind::BoolDigit: {
        bool& value = *field.boolean(component);
        if (inspect.widget != fields::Widget::NumberBox) {
            return CheckBox(inspect.label, inspect.id, value);
        }
        int number = value ? 1 : 0;
        if (!IntBox(inspect.label, inspect.id, number, Steps(inspect.step, 1),
                    Steps(inspect.fastStep, 100))) {
            return false;
        }
        // Any number but zero counts as true: typing 5 stores true, and the box shows 1 on the
        // next frame.
        value = number != 0;
        return true;
    }
    case fields::Kind::String:
        return StringRow(field, component);
    case fields::Kind::Name:
    case fields::Kind::Count:
        return false;
    }
    return false;
}

} // namespace

void FieldRows(Component& component) {
    const fields::Table table = component.Fields();
    for (size_t i = 0; i < table.size(); ++i) {
        const fields::Field& field = table[i];
        if (!field.IsRead() || field.inspect.widget == fields::Widget::Hidden || !field.inspect.id) {
            continue;
        }
        // Row comes first because it draws the widget; the optional hook runs after it, so it
        // already sees the new value.
        if (Row(table, i, component) && field.inspect.changed) {
            field.inspect.changed(component);
        }
    }
}

// True means the type is listed, even if its header is closed, so ComponentSection stops trying
// further tables. The first matching entry wins.
bool ListedSection(std::span<const SectionRows> sections, Component& component) {
    for (const SectionRows& section : sections) {
        if (section.type != component.type) {
            continue;
        }
        if (Section(section.header)) {
            FieldRows(component);
            if (section.childRows) {
                section.childRows(component);
            }
            if (section.deleteText) {
                DeleteButton(section.deleteText, component);
            }
        }
        return true;
    }
    return false;
}

// Without a manager the list is empty, and the combo then has nothing to pick.
std::vector<std::string> TextureNames() {
    return TextureManager::instance ? NamesOf(TextureManager::instance->textures)
                                    : std::vector<std::string>();
}

std::vector<std::string> MusicNames() {
    return AudioSystem::instance ? NamesOf(AudioSystem::instance->musicList) : std::vector<std::string>();
}

std::vector<std::string> EffectNames() {
    return AudioSystem::instance ? NamesOf(AudioSystem::instance->effectList) : std::vector<std::string>();
}

} // namespace inspector
