// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PerformanceStats.h"

#include <imgui.h>

#include <cstdio>
#include <string>

namespace {

void Shift(float (&history)[PerformanceStats::kHistory]) {
    for (int i = 0; i < PerformanceStats::kHistory - 1; ++i) {
        history[i] = history[i + 1];
    }
}

std::string Label(const char* prefix, float seconds) {
    char number[32];
    std::snprintf(number, sizeof number, "%f", static_cast<double>(seconds));
    return std::string(prefix) + number + " ms";
}

} // namespace

void PerformanceStats::Sample(float dt, const Readings& readings) {
    sampleTimer += dt;
    if (!(sampleTimer > 1.0f)) {
        return;
    }
    overlay = "DrawCalls: " + std::to_string(readings.spritesDrawn);
    sampleTimer = 0.0f;
    const int last = kHistory - 1;
    frameTimes[last] = dt;
    drawTimes[last] = readings.drawTime;
    entityTimes[last] = readings.entityTime;
    collisionTimes[last] = readings.collisionTime;
    Shift(frameTimes);
    Shift(drawTimes);
    Shift(entityTimes);
    Shift(collisionTimes);
}

void PerformanceStats::Draw(float width, float height, bool& open) {
    const int last = kHistory - 1;
    ImGui::SetNextWindowPos(ImVec2(0.0f, height - height / 5.0f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(2.0f * width / 6.0f, height / 5.0f), ImGuiCond_Always);
    ImGui::Begin("Performance", &open);
    // The item width, so that the labels to the right of the chart stay inside the window.
    const ImVec2 size(0.0f, 80.0f);
    // Each later chart starts where the first did, so the four lines share one frame.
    const float left = ImGui::GetStyle().ItemSpacing.x;

    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_PlotLines, ImVec4(1.0f, 0.0f, 0.0f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.0f, 0.0f, 1.0f));
    ImGui::PlotLines(Label(" Frame Time   - ", frameTimes[last]).c_str(), frameTimes, kHistory, 0,
                     overlay.c_str(), 0.0f, kScaleMax, size);
    ImGui::SameLine(left);
    ImGui::PlotLines(Label("\n Graphics \t- ", drawTimes[last]).c_str(), drawTimes, kHistory, 0, nullptr,
                     0.0f, kScaleMax, size);
    ImGui::PopStyleColor(2);

    ImGui::PushStyleColor(ImGuiCol_PlotLines, ImVec4(0.0f, 1.0f, 0.0f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.0f, 1.0f, 0.0f, 1.0f));
    ImGui::SameLine(left);
    ImGui::PlotLines(Label("\n\n Entities \t- ", entityTimes[last]).c_str(), entityTimes, kHistory, 0,
                     nullptr, 0.0f, kScaleMax, size);
    ImGui::PopStyleColor(2);

    ImGui::PushStyleColor(ImGuiCol_PlotLines, ImVec4(0.0f, 0.0f, 1.0f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.0f, 0.0f, 1.0f, 1.0f));
    ImGui::SameLine(left);
    ImGui::PlotLines(Label("\n\n\n Collision    - ", collisionTimes[last]).c_str(), collisionTimes, kHistory,
                     0, nullptr, 0.0f, kScaleMax, size);
    ImGui::PopStyleColor(3);
    ImGui::End();
}
