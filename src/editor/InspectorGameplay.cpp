// SPDX-License-Identifier: GPL-3.0-or-later
// The inspector's sections of the player, the checkpoint, the menu components and the layers
// and colliders that carry only a flag or a depth: each is its table's rows.
#include "editor/InspectorWidgets.h"

#include "entities/Component.h"

namespace inspector {

namespace {

// The checkpoint and the menus find or make all they show at run time: a header and a delete
// button.
const SectionRows kGameplaySections[] = {
    {CT_PLAYER_CONTROLLER, "PlayerController", "Delete Player Controller"},
    {CT_CHECKPOINT, "CheckPoint", "Delete Check Point"},
    {CT_BUTTON, "Button ", "Delete ButtonComponent"},
    {CT_PAUSE, "PauseMenu", "Delete Pause Menu"},
    {CT_LOSE, "LoseScreen", "Delete Lose Screen"},
    {CT_MAIN_MENU, "MainMenu", "Delete Main Menu"},
    {CT_LEVEL_SELECTION, "LevelSelection", "Delete Level Selection"},
    {CT_OPTIONS, "OptionsMenu", "Delete Options Menu"},
    {CT_RUN_SUMMARY, "RunSummary", "Delete Run Summary"},
    {CT_BEAT_PULSE, "BeatPulse", "Delete Beat Pulse"},
    {CT_PARALLAX, "ParallaxScroll", "Delete Parallax Scroll"},
    {CT_LINE_SEGMENT, "LineSegmentCollider", "Delete Line Segment"},
};

} // namespace

bool GameplaySection(Component& component) {
    return ListedSection(kGameplaySections, component);
}

} // namespace inspector
