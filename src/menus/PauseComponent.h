// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entities/Component.h"
#include "menus/MenuFocus.h"
#include "menus/MenuParts.h"

#include <map>

class ButtonComponent;
class Sprite;

// The in-game pause menu: opens on a pause message with Resume, the two restarts, How to play,
// Options and Quit; Quit asks before returning to the main menu, the restarts ask nothing.
// Actions follow each button's buttonID.
class PauseComponent : public Component {
public:
    // Map keys, which decide what is shown; buttonIDs decide what a click does.
    enum Key : int {
        kResume = 0,
        kQuit = 1,
        kHowToPlay = 2,
        kYes = 3,
        kNo = 4,
        kBack = 5,
        kOptions = 6,
        // Back to the last checkpoint as after a hurt, and the level loaded again from its start.
        kRestartCheckpoint = 7,
        kRestartLevel = 8,
    };
    // The last menu action.
    enum State : int {
        kPlain = 0,
        kQuitAsked = 1,
        kHowToPlayShown = 2,
        kQuitting = 3,
        kBackFromHowToPlay = 5,
    };

    PauseComponent() : Component(CT_PAUSE) {}

    // Finds the menu's entities by name and hides them all.
    void Initialize() override;
    // While open, acts on clicked buttons in key order; while closed keeps the buttons ghosts.
    void Update(float dt) override;
    // Pause messages open and close the menu; key messages feed the focus.
    void SendMessage(Message& message) override;
    // Lets go of the parts of other entities, and of its own, that are about to be deleted.
    void Forget(const Component& dying) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "PauseID"; }

    void Open();
    void Close();
    void ShowQuitConfirmation();
    void BackFromConfirmation();
    // Hides the menu under the options screen, which brings it back with its "Back".
    void OpenOptions();
    // Pauses the game with How to play shown, as its button shows it; its Back then resumes the
    // game instead of showing the menu (the player asked for neither). The first start's help.
    void ShowHowToPlayOnStart();
    // Closes the menu with the player sent back to its respawn point; the game resumes with the
    // count-in, the obstacles rejoining the music.
    void RestartFromCheckpoint();
    // Closes the menu and loads the level again from its file: everything starts anew.
    void RestartLevel();

    int state = kHowToPlayShown;
    bool active = false;
    bool confirming = false;
    bool opened = false;
    bool backResumes = false;          // How to play was opened by the game, not from the menu
    bool startChecked = false;         // whether the first start's help was looked for in this level
    Sprite* howToPlayScreen = nullptr; // not owned, like every pointer here
    Sprite* panel = nullptr;
    Sprite* quitText = nullptr;
    Sprite* quitPanel = nullptr;
    std::map<int, ButtonComponent*> buttons;

    // Pause messages received by every pause menu since the program started.
    static int messageCount;

    MenuFocus focus;

private:
    ButtonComponent* ButtonAt(int key) const;
    // Shows the How to play screen with only its Back over the hidden pause buttons.
    void ShowHowToPlay();
    // Shows every button except the listed keys' ones.
    void ShowAllBut(std::initializer_list<int> hidden);
    // Puts the menu over what the camera looks at (see the comment in the source).
    void FollowCamera();

    MenuParts parts;
};

// Broadcasts a pause message with both flags clear: the game goes on.
void BroadcastUnpause();
// Moves the entity to the camera's x and y, keeping its z: the in-game menus hang under one
// entity that is placed over the camera's view whenever a menu opens.
void PlaceOverCamera(Entity* entity);
