// SPDX-License-Identifier: GPL-3.0-or-later
// The inspector's sections of the beat-driven components and the bullet: their own fields, the
// shared beat rows and the waypoint rows.
#include "editor/InspectorWidgets.h"

#include "entities/EntityManager.h"
#include "hazards/AlternatingLights.h"
#include "hazards/BeatAnimationSync.h"
#include "hazards/Bullet.h"
#include "hazards/ElectricCat.h"
#include "hazards/MovingPlatform.h"
#include "hazards/PINGU.h"
#include "hazards/RotatingMoths.h"
#include "hazards/TransitionMusic.h"

#include <imgui.h>

namespace inspector {

namespace {

int LevelTempo() {
    return EntityManager::instance ? EntityManager::instance->tempo : 0;
}

void MovingPlatformRows(MovingPlatform& platform) {
    FloatBox("Moving Speed:  \t", "##MovingSpeed", platform.MoveSpeed);
    BeatRows(platform, false);
    ImGui::Separator();
    WaypointRows(platform.waypoints);
    DeleteButton("Delete Moving Platform", platform);
}

void RotatingMothsRows(RotatingMoths& moths) {
    FloatBox("RotateVal:  \t", "##RotateVal", moths.RotValue);
    BeatRows(moths, false);
    DeleteButton("Delete Rotating Moths", moths);
}

void PinguRows(PINGU& pingu) {
    IntBox("Starting Direction:  \t", "##StartingDirection", pingu.Direction, 1, 100);
    FloatBox("Walking Speed:  \t", "##WalkingSpeed", pingu.walkSpeed);
    FloatBox("Distance To Fire:  \t", "##DistanceToFire", pingu.DistanceToFire);
    BeatListRows(pingu);
    ImGui::Separator();
    WaypointRows(pingu.waypoints);
    DeleteButton("Delete Pingu", pingu);
}

void ElectricCatRows(ElectricCat& cat) {
    ImGui::TextUnformatted("Electric Cat: \n");
    BeatRows(cat, true);
    ImGui::Separator();
    Float3Box("End Pos: ", "##EndPos", cat.endPosition);
    Float3Box("Start Pos: ", "##StartPos", cat.startPosition);
    IntBox("Direction:  \t", "##Direction", cat.Direction, 1, 100);
    DeleteButton("Delete Electric Cat", cat);
}

void AlternatingLightsRows(AlternatingLights& lights) {
    int hazardous = lights.Hazardous ? 1 : 0;
    if (IntBox("Hazardous:  \t", "##Hazardous", hazardous, 1, 100)) {
        lights.Hazardous = hazardous != 0;
    }
    IntBox("Type of Alternating:  \t", "##Type", lights.Type, 1, 100);
    IntBox("LightState:  \t", "##LightState", lights.lightState, 1, 100);
    BeatRows(lights, true);
    DeleteButton("Delete Alternating Light", lights);
}

void TransitionMusicRows(TransitionMusic& transition) {
    FloatBox("Delay Time:  \t", "##DelayTime", transition.DelayTime);
    ImGui::TextUnformatted("TransitionMusicFileName");
    const std::vector<std::string> effects = EffectNames();
    const int effect = NameCombo("##TransMusicFileName", effects, transition.TransitionMusicFileName);
    if (effect >= 0) {
        transition.TransitionMusicFileName = effects[static_cast<size_t>(effect)];
    }
    ImGui::TextUnformatted("NewFileName");
    const std::vector<std::string> music = MusicNames();
    const int track = NameCombo("##NewFileName", music, transition.NewBGMFileName);
    if (track >= 0) {
        transition.NewBGMFileName = music[static_cast<size_t>(track)];
    }
    BeatRows(transition, false);
    DeleteButton("Delete Transition Music", transition);
}

void BulletRows(Bullet& bullet) {
    FloatBox("Speed: \t", "##BulletSpeed", bullet.speed);
    DeleteButton("Delete Bullet", bullet);
}

} // namespace

void BeatListRows(Hazard& hazard) {
    for (size_t i = 0; i < hazard.beats.size(); ++i) {
        const std::string id = "##beat" + std::to_string(i);
        ImGui::InputInt(id.c_str(), &hazard.beats[i], 1, 100);
        Spot(id.c_str());
    }
    if (Button("Add Beat")) {
        hazard.beats.push_back(0);
    }
}

void BeatRows(Hazard& hazard, bool visibleDividerLabel) {
    IntBox("section:  \t", "##section", hazard.Section, 1, 100);
    if (IntBox("BeatDivider:  \t", visibleDividerLabel ? "BeatDivider" : "##BeatDivider", hazard.TotalBeat, 1,
               100)) {
        // A divider of 0 or less, or a level without a tempo, gives no slot rather than an
        // endless one: the hazard then stays still instead of firing on every frame.
        hazard.slotDuration = Hazard::SlotDuration(LevelTempo(), hazard.TotalBeat);
    }
    BeatListRows(hazard);
}

void WaypointRows(std::vector<Vector3>& waypoints) {
    for (size_t i = 0; i < waypoints.size(); ++i) {
        const std::string id = "##Waypoint" + std::to_string(i);
        Float3Box(nullptr, id.c_str(), waypoints[i], "%f");
    }
    if (Button("Add Waypoint")) {
        waypoints.emplace_back(0.0f, 0.0f, 0.0f);
    }
}

bool HazardSection(Component& component) {
    switch (component.type) {
    case CT_MOVING_PLATFORM:
        if (auto* platform = dynamic_cast<MovingPlatform*>(&component);
            platform && Section("MovingPlatform")) {
            MovingPlatformRows(*platform);
        }
        return true;
    case CT_ROTATING_MOTHS:
        if (auto* moths = dynamic_cast<RotatingMoths*>(&component); moths && Section("RotatingMoths")) {
            RotatingMothsRows(*moths);
        }
        return true;
    case CT_PINGU:
        if (auto* pingu = dynamic_cast<PINGU*>(&component); pingu && Section("Pingu")) {
            PinguRows(*pingu);
        }
        return true;
    case CT_BULLET:
        if (auto* bullet = dynamic_cast<Bullet*>(&component); bullet && Section("Bullet")) {
            BulletRows(*bullet);
        }
        return true;
    case CT_ELECTRIC_CAT:
        if (auto* cat = dynamic_cast<ElectricCat*>(&component); cat && Section("Electric Cat")) {
            ElectricCatRows(*cat);
        }
        return true;
    case CT_ALTERNATING_LIGHTS:
        if (auto* lights = dynamic_cast<AlternatingLights*>(&component);
            lights && Section("AlternatingLights")) {
            AlternatingLightsRows(*lights);
        }
        return true;
    case CT_TRANSITION_MUSIC:
        if (auto* transition = dynamic_cast<TransitionMusic*>(&component);
            transition && Section("TransitionMusic")) {
            TransitionMusicRows(*transition);
        }
        return true;
    case CT_BEAT_ANIMATION_SYNC:
        if (auto* sync = dynamic_cast<BeatAnimationSync*>(&component); sync && Section("BeatAnimationSync")) {
            BeatRows(*sync, true);
            DeleteButton("Delete Beat Animation Sync", *sync);
        }
        return true;
    default:
        return false;
    }
}

} // namespace inspector
