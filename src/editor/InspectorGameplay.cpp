// The inspector's sections of the player, the checkpoint, the menu components and the layers
// and colliders that carry only a flag or a depth.
#include "editor/InspectorWidgets.h"

#include "gameplay/CheckPoint.h"
#include "gameplay/PlayerController.h"
#include "graphics/ParallaxScroll.h"
#include "menus/ButtonComponent.h"
#include "menus/LevelSelect.h"
#include "menus/LoseComponent.h"
#include "menus/MainMenu.h"
#include "menus/PauseComponent.h"
#include "physics/LineSegment.h"

#include <imgui.h>

namespace inspector {

namespace {

void PlayerRows(PlayerController& player) {
    FloatBox("Speed: \t", "##PlayerSpeed", player.MoveSpeed);
    FloatBox("Jump:  \t", "##JumpSpeed", player.JumpForce);
    DeleteButton("Delete Player Controller", player);
}

void ButtonRows(ButtonComponent& button) {
    IntBox("Button:  \t", "##Button Id", button.buttonID, 1, 100);
    bool visible = button.visibility;
    if (CheckBox("Visbility:\t", "##Visbility", visible)) {
        // The sprite and the collider follow at once, so a hidden button is neither drawn nor
        // clicked from this frame on.
        button.SetShown(visible);
    }
    DeleteButton("Delete ButtonComponent", button);
}

// A component whose state is all found or made at run time: only its name and delete button.
void NameOnlyRows(const char* text, const char* deleteText, Component& component) {
    ImGui::TextUnformatted(text);
    DeleteButton(deleteText, component);
}

} // namespace

bool GameplaySection(Component& component) {
    switch (component.type) {
    case CT_PLAYER_CONTROLLER:
        if (auto* player = dynamic_cast<PlayerController*>(&component);
            player && Section("PlayerController")) {
            PlayerRows(*player);
        }
        return true;
    case CT_CHECKPOINT:
        if (Section("CheckPoint")) {
            NameOnlyRows("CheckPoint  \t", "Delete Check Point", component);
        }
        return true;
    case CT_BUTTON:
        if (auto* button = dynamic_cast<ButtonComponent*>(&component); button && Section("Button ")) {
            ButtonRows(*button);
        }
        return true;
    case CT_PAUSE:
        if (Section("PauseMenu")) {
            NameOnlyRows("PauseMenu  \t", "Delete Pause Menu", component);
        }
        return true;
    case CT_LOSE:
        if (Section("LoseScreen")) {
            NameOnlyRows("LoseScreen  \t", "Delete Lose Screen", component);
        }
        return true;
    case CT_MAIN_MENU:
        if (Section("MainMenu")) {
            NameOnlyRows("MainMenu  \t", "Delete Main Menu", component);
        }
        return true;
    case CT_LEVEL_SELECTION:
        if (Section("LevelSelection")) {
            NameOnlyRows("LevelSelection  \t", "Delete Level Selection", component);
        }
        return true;
    case CT_OPTIONS:
        if (Section("OptionsMenu")) {
            NameOnlyRows("OptionsMenu  \t", "Delete Options Menu", component);
        }
        return true;
    case CT_RUN_SUMMARY:
        if (Section("RunSummary")) {
            NameOnlyRows("RunSummary  \t", "Delete Run Summary", component);
        }
        return true;
    case CT_PARALLAX:
        if (auto* layer = dynamic_cast<ParallaxScroll*>(&component); layer && Section("ParallaxScroll")) {
            FloatBox("Depth: \t", "##Depth", layer->depth);
            DeleteButton("Delete Parallax Scroll", *layer);
        }
        return true;
    case CT_LINE_SEGMENT:
        if (auto* segment = dynamic_cast<LineSegment*>(&component);
            segment && Section("LineSegmentCollider")) {
            CheckBox("Ghost:\t", "##SegmentGhost", segment->ghost);
            DeleteButton("Delete Line Segment", *segment);
        }
        return true;
    default:
        return false;
    }
}

} // namespace inspector
