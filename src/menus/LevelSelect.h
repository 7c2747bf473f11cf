// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"
#include "engine/Tween.h"
#include "entities/Component.h"
#include "menus/MenuFocus.h"
#include "menus/MenuParts.h"
#include "menus/TextLabel.h"

#include <map>

class ButtonComponent;
class Sprite;

// The level selection: one picture card per playable level, stacked; Up and Down shuffle to the
// previous or next card with a lift and a drop, Select starts the level on top, Back returns to
// the main menu. Clicks are acted on when the button message arrives.
class LevelSelect : public Component {
public:
    enum Key : int {
        kSelect = 0,
        kBack = 4,
        kUp = 5,
        kDown = 6,
    };
    using Handler = void (LevelSelect::*)();

    // The type number is set by Deserialize only; a made one stays 0 until it is read from a file.
    LevelSelect() = default;

    // Finds the screen's entities by name, puts card 1 in front and starts the board's slide.
    void Initialize() override;
    // Runs a shuffle's lift and drop and the board's slide.
    void Update(float dt) override;
    // A button message runs the handlers of every clicked button in key order; key messages
    // feed the focus.
    void SendMessage(Message& message) override;
    // Lets go of the parts of other entities, and of its own, that are about to be deleted.
    void Forget(const Component& dying) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "LevelSelectionID"; }

    void Up();
    void Down();
    void Select();
    void Back();

    bool Shuffling() const { return movingUp || movingDown; }

    Sprite* board = nullptr; // not owned, like every pointer here
    int levelIndex = 1;
    float cardValue = 0.0f;
    Tween lift;
    Tween drop;
    Tween boardSlide;
    float boardValue = 0.0f;
    Sprite* currentCard = nullptr;
    Sprite* nextCard = nullptr;
    Sprite* background = nullptr;
    bool movingUp = false;
    bool movingDown = false;
    bool dropping = false;
    Vector3 savedCardPosition;
    Vector3 nextCardPosition;
    Vector3 cardScale;
    Vector3 boardHome;
    std::map<int, ButtonComponent*> buttons;
    std::map<int, Handler> handlers;
    std::map<int, Sprite*> cards;

    MenuFocus focus;
    // What the player has done in the level of the card on top, under its picture.
    TextLabel cardLines[3];
    int shownProgressIndex = 0; // the card those lines are for; 0 before the first

private:
    void ShowProgress();
    ButtonComponent* ButtonAt(int key) const;
    Sprite* CardAt(int index) const;
    // The first half of Up and Down: the lift of the current card towards the new index.
    void StartShuffle(int newIndex);
    void PutBoardHome();
    void Request(int level);

    MenuParts parts;
};
