// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PerformanceStats.h"

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "graphics/Graphics.h"

#include <imgui.h>

#include <cstdio>
#include <string>

namespace {

// Drops the front slot and leaves the last one as it was: {1, 2, 3} becomes {2, 3, 3}. The walk
// must go upwards, since going down would copy the last value into every slot.
void Shift(float (&history)[PerformanceStats::kHistory]) {
    for (int i = 0; i < PerformanceStats::kHistory - 1; ++i) {
        history[i] = history[i + 1];
    }
}

// The histories hold seconds; the labels say milliseconds.
std::string Label(const char* prefix, float seconds) {
    char number[32];
    std::snprintf(number, sizeof number, "%.2f", static_cast<double>(seconds) * 1000.0);
    return std::string(prefix) + number + " ms";
}

} // namespace

void PerformanceStats::Sample(float dt, const Readings& readings) {
    sampleTimer += dt;
    // Exactly one second is not enough, and until the first sample the window shows the members'
    // initial values.
    if (!(sampleTimer > 1.0f)) {
        return;
    }
    overlay = "DrawCalls: " + std::to_string(readings.spritesDrawn);
    // Starting again from zero drops the overshoot, so samples lie slightly more than a second
    // apart.
    sampleTimer = 0.0f;
    const int last = kHistory - 1;
    float frameTime = dt;
    drawScale = 1.0f;
    if (const Graphics* graphics = Graphics::instance) {
        if (graphics->FrameInterval() > 0.0f) {
            frameTime = graphics->FrameInterval();
        }
        drawScale = graphics->DrawScale();
    }
    shares.clear();
    if (const Engine* engine = Engine::instance) {
        const auto& systems = engine->GetSystems();
        // A system and its time are paired by index, so an empty slot is skipped without being
        // closed up, and the shorter list ends the walk.
        for (size_t i = 0; i < systems.size() && i < engine->updateNanoseconds.size(); ++i) {
            if (systems[i]) {
                const float seconds = SecondsBetween(0, engine->updateNanoseconds[i]);
                // A system taking 0.004 s of a 0.016 s frame gets the share 0.25, drawn as 25.0 %.
                // A frame time of zero gives a share of 0 instead of a division by zero.
                shares.push_back(
                    {systems[i]->GetName(), seconds, frameTime > 0.0f ? seconds / frameTime : 0.0f});
            }
        }
    }
    // Stored before the shifts, so the sample ends up in the last two slots and Draw can read the
    // newest value from the last. All four histories shift together, which keeps one index meaning
    // one moment.
    frameTimes[last] = frameTime;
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
    // Placed anew on each call, so the window stays at the bottom left: on 1920 x 1080 it is 640 x
    // 216 at y 864.
    ImGui::SetNextWindowPos(ImVec2(0.0f, height - height / 5.0f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(2.0f * width / 6.0f, height / 5.0f), ImGuiCond_Always);
    ImGui::Begin("Performance", &open);
    // The item width, so that the labels to the right of the chart stay inside the window.
    const ImVec2 size(0.0f, 80.0f);
    // Each later chart starts where the first did, so the four lines share one frame.
    const float left = ImGui::GetStyle().ItemSpacing.x;

    // The clear frame background keeps a later chart from covering the earlier ones. It stays
    // pushed through all four and goes with the last pop, which therefore takes three colours, not
    // two.
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_PlotLines, ImVec4(1.0f, 0.0f, 0.0f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.0f, 0.0f, 1.0f));
    ImGui::PlotLines(Label(" Frame Time   - ", frameTimes[last]).c_str(), frameTimes, kHistory, 0,
                     overlay.c_str(), 0.0f, kScaleMax, size);
    ImGui::SameLine(left);
    // Each further label starts with one more line break, so the four stack instead of
    // overprinting.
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
    const float frameTime = frameTimes[last];
    // Adding 0.5 before the cast rounds to the nearest percent: 0.756 gives 76.
    ImGui::Text("Between frames %.2f ms (%.1f a second), scene drawn at %d %%",
                static_cast<double>(frameTime) * 1000.0,
                frameTime > 0.0f ? 1.0 / static_cast<double>(frameTime) : 0.0,
                static_cast<int>(drawScale * 100.0f + 0.5f));
    for (const SystemShare& system : shares) {
        ImGui::Text("%-18s %6.2f ms %5.1f %%", system.name.c_str(),
                    static_cast<double>(system.seconds) * 1000.0, static_cast<double>(system.share) * 100.0);
    }
    ImGui::End();
}
