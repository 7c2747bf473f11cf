// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/Tween.h"
#include "entities/Component.h"
#include "menus/MenuFocus.h"
#include "menus/MenuParts.h"

#include <map>
#include <vector>

class ButtonComponent;
class Sprite;

// The title screen: slides the button board and the gradient in, starts the first level, opens
// the level selection and the options, shows the credits with a fade and asks before quitting.
class MainMenu : public Component {
public:
    // What each button key does.
    enum Key : int {
        kReset = 0,
        kStart = 1,
        kLevelSelect = 2,
        kCredits = 3,
        kExit = 4,
        kConfirmYes = 5,
        kConfirmNo = 6,
        kCreditBack = 7,
        kOptions = 8,
    };
    using Handler = void (MainMenu::*)();

    MainMenu() : Component(CT_MAIN_MENU) {}

    // Builds the maps, finds the menu's entities by name and starts the slides.
    void Initialize() override;
    // Runs the handlers of clicked buttons in key order, then steps the slides and fades.
    void Update(float dt) override;
    // The main menu's level message initialises the menu again; key messages feed the focus.
    void SendMessage(Message& message) override;
    // Lets go of the parts of other entities, and of its own, that are about to be deleted.
    void Forget(const Component& dying) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "MainMenuID"; }

    void Reset();
    void Start();
    void LevelSelect();
    void Credits();
    void CreditsBack();
    void Exit();
    void ConfirmQuit();
    void Options();

    Sprite* background = nullptr; // not owned, like every pointer here
    Sprite* quitText = nullptr;
    Sprite* quitPanel = nullptr;
    Sprite* board = nullptr;
    Sprite* gradient = nullptr;
    Sprite* creditScreen = nullptr;
    Sprite* fade = nullptr;
    Tween boardSlide;
    Tween gradientSlide;
    Tween fadeAlpha;
    Tween creditsAlpha;
    float boardValue = 0.0f;
    float gradientValue = 0.0f;
    float fadeValue = 0.0f;
    float creditsValue = 0.0f;
    std::map<int, ButtonComponent*> buttons;
    std::map<int, Handler> handlers;

    MenuFocus focus;

private:
    ButtonComponent* ButtonAt(int key) const;
    // Shows the listed keys' buttons and hides every other one.
    void ShowOnly(std::initializer_list<int> keys, bool clearHidden);

    MenuParts parts;
};
