// SPDX-License-Identifier: GPL-3.0-or-later
// The inspector's sections of the beat-driven components and the bullet: their tables' rows,
// then the beats and waypoints their files keep as children.
#include "editor/InspectorWidgets.h"

#include "hazards/Hazard.h"
#include "hazards/MovingPlatform.h"
#include "hazards/PINGU.h"

#include <imgui.h>

namespace inspector {

namespace {

void PlatformChildRows(Component& component) {
    BeatListRows(component);
    ImGui::Separator();
    if (auto* platform = dynamic_cast<MovingPlatform*>(&component)) {
        WaypointRows(platform->waypoints);
    }
}

void PinguChildRows(Component& component) {
    BeatListRows(component);
    ImGui::Separator();
    if (auto* pingu = dynamic_cast<PINGU*>(&component)) {
        WaypointRows(pingu->waypoints);
    }
}

const SectionRows kHazardSections[] = {
    {CT_MOVING_PLATFORM, "MovingPlatform", "Delete Moving Platform", &PlatformChildRows},
    {CT_ROTATING_MOTHS, "RotatingMoths", "Delete Rotating Moths", &BeatListRows},
    {CT_PINGU, "Pingu", "Delete Pingu", &PinguChildRows},
    {CT_BULLET, "Bullet", "Delete Bullet"},
    {CT_ELECTRIC_CAT, "Electric Cat", "Delete Electric Cat", &BeatListRows},
    {CT_ALTERNATING_LIGHTS, "AlternatingLights", "Delete Alternating Light", &BeatListRows},
    {CT_TRANSITION_MUSIC, "TransitionMusic", "Delete Transition Music", &BeatListRows},
    {CT_BEAT_ANIMATION_SYNC, "BeatAnimationSync", "Delete Beat Animation Sync", &BeatListRows},
};

} // namespace

void BeatListRows(Component& component) {
    auto* hazard = dynamic_cast<Hazard*>(&component);
    if (!hazard) {
        return;
    }
    for (size_t i = 0; i < hazard->beats.size(); ++i) {
        const std::string id = "##beat" + std::to_string(i);
        ImGui::InputInt(id.c_str(), &hazard->beats[i], 1, 100);
        Spot(id.c_str());
    }
    if (Button("Add Beat")) {
        hazard->beats.push_back(0);
    }
}

void WaypointRows(std::vector<Vector3>& waypoints) {
    // The file keeps x and y of a waypoint; a z typed here would be lost on the next save.
    for (size_t i = 0; i < waypoints.size(); ++i) {
        const std::string id = "##Waypoint" + std::to_string(i);
        float xy[2] = {waypoints[i].x, waypoints[i].y};
        if (ImGui::InputFloat2(id.c_str(), xy, "%f")) {
            waypoints[i].x = xy[0];
            waypoints[i].y = xy[1];
        }
        Spot(id.c_str());
    }
    if (Button("Add Waypoint")) {
        waypoints.emplace_back(0.0f, 0.0f, 0.0f);
    }
}

bool HazardSection(Component& component) {
    return ListedSection(kHazardSections, component);
}

} // namespace inspector
