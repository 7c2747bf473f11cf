// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/InspectorWidgets.h"

#include "audio/AudioSystem.h"
#include "editor/Editor.h"
#include "entities/Component.h"
#include "graphics/TextureManager.h"

#include <imgui.h>

namespace inspector {

namespace {

// The header of the section being drawn, for the widget observer.
std::string currentSection;

template <typename List> std::vector<std::string> NamesOf(const List& list) {
    std::vector<std::string> names;
    for (const auto& [name, entry] : list) {
        names.push_back(name);
    }
    return names;
}

} // namespace

void Spot(const char* id) {
    if (Editor::inspectorWidgetDrawn) {
        Editor::inspectorWidgetDrawn({currentSection, id, ImGui::GetItemRectMin(), ImGui::GetItemRectMax()});
    }
}

void SetSection(const char* name) {
    currentSection = name;
}

bool Section(const char* header) {
    currentSection = header;
    const bool open = ImGui::CollapsingHeader(header, ImGuiTreeNodeFlags_DefaultOpen);
    Spot(header);
    return open;
}

void Label(const char* text) {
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

bool TextBox(const char* id, std::string& value, size_t capacity) {
    std::vector<char> buffer(capacity, '\0');
    value.copy(buffer.data(), capacity - 1);
    const bool entered = ImGui::InputText(id, buffer.data(), capacity, ImGuiInputTextFlags_EnterReturnsTrue);
    Spot(id);
    if (!entered) {
        return false;
    }
    value = buffer.data();
    return true;
}

int NameCombo(const char* id, const std::vector<std::string>& names, const std::string& current) {
    int index = -1;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == current) {
            index = static_cast<int>(i);
        }
    }
    const int before = index;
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

void DeleteButton(const char* text, Component& component) {
    if (Button(text)) {
        component.dead = true;
    }
}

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
