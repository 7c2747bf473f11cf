// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entities/Component.h"
#include "menus/MenuFocus.h"
#include "menus/MenuParts.h"
#include "menus/TextLabel.h"

class ButtonComponent;

// The end screen's account of the run just finished: the time of its levels from each start to
// its exit, added up, and the respawns, written under the entity's position; and the screen's
// "Main menu" button, focused from the start so that Enter or the controller's A takes it.
class RunSummary : public Component {
public:
    RunSummary() : Component(CT_RUN_SUMMARY) {}

    // Finds the button (a level without it shows the figures only); the texts are written on
    // the first update.
    void Initialize() override;
    // Writes the run's totals once the level has settled; a click on the button, or Enter or A
    // on its focus, asks for the main menu.
    void Update(float dt) override;
    // Key messages feed the focus; while the pause menu is open over the screen the button is
    // hidden, so that the menu's keys and clicks are its own.
    void SendMessage(Message& message) override;
    // Lets go of its glyphs when they are about to be deleted.
    void Forget(const Component& dying) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "RunSummaryID"; }

    TextLabel time;
    TextLabel respawns;
    bool written = false;
    ButtonComponent* mainMenuButton = nullptr; // not owned
    bool paused = false;
    bool pauseChanged = false; // a pause message came since the last update
    MenuFocus focus;

private:
    MenuParts parts;
};
