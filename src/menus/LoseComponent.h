// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entities/Component.h"
#include "menus/MenuFocus.h"
#include "menus/MenuParts.h"

#include <map>

class ButtonComponent;
class Sprite;

// The screen of a lost level: Retry loads the level again, Quit asks before ending the program.
// It opens on a pause message whose lost flag is set; actions follow each button's buttonID.
class LoseComponent : public Component {
public:
    enum Key : int {
        kRetry = 0,
        kQuit = 1,
        kYes = 2,
        kNo = 3,
    };

    LoseComponent() : Component(CT_LOSE) {}

    // Finds the screen's entities by name and hides them.
    void Initialize() override;
    // Acts on clicked buttons in key order.
    void Update(float dt) override;
    // A lost message shows the screen; key messages feed the focus.
    void SendMessage(Message& message) override;
    // Lets go of the parts of other entities, and of its own, that are about to be deleted.
    void Forget(const Component& dying) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "LoseID"; }

    void ShowLoseScreen();

    Sprite* losePanel = nullptr; // not owned, like every pointer here
    Sprite* confirmationPanel = nullptr;
    std::map<int, ButtonComponent*> buttons;
    bool confirming = false;

    MenuFocus focus;

private:
    ButtonComponent* ButtonAt(int key) const;
    // Shows the listed keys' buttons and hides every other one.
    void ShowOnly(std::initializer_list<int> keys);

    MenuParts parts;
};
