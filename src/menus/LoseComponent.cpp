// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/LoseComponent.h"

#include "audio/AudioSystem.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/LevelManager.h"
#include "entities/XmlValues.h"
#include "graphics/EntityNames.h"
#include "graphics/Sprite.h"
#include "menus/ButtonComponent.h"
#include "menus/PauseComponent.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace {

// Shows the lost-level screen and its quit question, two views over one set of buttons. A pause
// message marked as lost opens the first view through ShowLoseScreen; from then on Update polls
// the buttons' clicked flags and switches views. The confirming flag says which view is up and
// decides which clicks count: Retry and Quit while it is false, Yes and No while it is true.
// Initialize must have run first, as it finds the panels and buttons that the other methods show
// and hide.
constexpr const char* kLoseSound = "levelose.ogg";

// These keys decide which buttons ShowOnly shows, while Update acts on each button's own buttonID.
// The two numbers must agree for a button, or it would be shown for one action and perform
// another.
constexpr NamedPart kButtons[] = {
    {LoseComponent::kRetry, entity_name::kRetryButton},
    {LoseComponent::kQuit, entity_name::kLoseQuitButton},
    {LoseComponent::kYes, entity_name::kQuitYesButton},
    {LoseComponent::kNo, entity_name::kQuitNoButton},
};

} // namespace

ButtonComponent* LoseComponent::ButtonAt(int key) const {
    const auto found = buttons.find(key);
    return found == buttons.end() ? nullptr : found->second;
}

void LoseComponent::Initialize() {
    losePanel = parts.FindSprite(entity_name::kLosePanel);
    confirmationPanel = parts.FindSprite(entity_name::kConfirmationPanel);
    ShowSprite(losePanel, false);
    ShowSprite(confirmationPanel, false);
    buttons = parts.FindButtons(kButtons, true);
    focus.backButtons = {ButtonAt(kNo)};
}

void LoseComponent::SendMessage(Message& message) {
    if (message.id == MSG_PAUSE) {
        // The cast is valid only because the id was tested first. An ordinary pause also ends here
        // and does not reach the focus.
        if (static_cast<MessagePause&>(message).lost) {
            ShowLoseScreen();
        }
        return;
    }
    focus.OnMessage(message);
}

// Sets every button in the map, so the result does not depend on what was shown before; an empty
// list hides them all. Clicked flags are left to the caller.
void LoseComponent::ShowOnly(std::initializer_list<int> keys) {
    for (auto& [key, button] : buttons) {
        button->SetShown(std::find(keys.begin(), keys.end(), key) != keys.end());
    }
}

void LoseComponent::ShowLoseScreen() {
    // Scrolling levels: the screen hangs under this entity, placed over the camera's view.
    PlaceOverCamera(owner);
    ShowSprite(losePanel, true);
    // Without an audio system the screen still opens, just silently.
    if (AudioSystem::instance) {
        AudioSystem::instance->PlayEffect(kLoseSound);
    }
    ShowSprite(confirmationPanel, false);
    ShowOnly({kRetry, kQuit});
}

void LoseComponent::Update(float dt) {
    (void)dt;
    std::vector<ButtonComponent*> listed;
    for (auto& [key, button] : buttons) {
        listed.push_back(button);
    }
    focus.Step(listed);

    for (auto& [key, button] : buttons) {
        // A click that does not fit the current view matches no branch below and is passed over
        // without being cleared here.
        if (!button->clicked) {
            continue;
        }
        const int action = button->buttonID;
        if (action == kRetry && !confirming) {
            // Cleared before leaving, or the next Update would act on the same click again. The
            // return limits a frame to one such action; a later button's click waits for the next
            // frame.
            button->clicked = false;
            ShowSprite(losePanel, false);
            ShowOnly({});
            // Loading deletes this component with every other entity, so the level manager
            // reloads the level on its next update, outside the entity manager's walk; asking
            // for the current level loads it again from its file.
            if (LevelManager::instance) {
                LevelManager::instance->RequestLevel(LevelManager::instance->levelNumber);
            }
            // The screen came up on a pause message, so retrying has to end that pause as well as
            // ask for the level.
            BroadcastUnpause();
            return;
        }
        if (action == kQuit && !confirming) {
            std::cout << "quit" << std::endl;
            std::cout << "QUIT" << (confirming ? 1 : 0) << std::endl;
            ShowSprite(losePanel, false);
            ShowOnly({});
            ShowSprite(confirmationPanel, true);
            ShowOnly({kYes, kNo});
            // Prints 0, like the line before the panels change, because confirming is raised only
            // after it.
            std::cout << "QUIT " << (confirming ? 1 : 0) << std::endl;
            // From here Retry and Quit are ignored and Yes and No are accepted, until No lowers
            // the flag again.
            confirming = true;
            button->clicked = false;
            return;
        }
        if (action == kYes && confirming) {
            // The flag stays up: the main loop ends after this frame.
            Message quit(MSG_QUIT);
            BroadcastMessage(quit);
            continue;
        }
        if (action == kNo && confirming) {
            std::cout << "QUIT NO" << (confirming ? 1 : 0) << std::endl;
            std::cout << "quit no" << std::endl;
            // Undoes what Quit did: the first two buttons and the lose panel return, and the
            // question goes away.
            ShowOnly({kRetry, kQuit});
            ShowSprite(confirmationPanel, false);
            ShowSprite(losePanel, true);
            button->clicked = false;
            confirming = false;
            return;
        }
    }
}

std::unique_ptr<Component> LoseComponent::Deserialize(const tinyxml2::XMLElement* element) {
    auto component = std::make_unique<LoseComponent>();
    fields::Read(component->Fields(), *component, element);
    return component;
}

std::unique_ptr<Component> LoseComponent::Create() {
    return std::make_unique<LoseComponent>();
}

// Only the view flag is carried over. Panels and buttons are looked up by the copy's own
// Initialize.
std::unique_ptr<Component> LoseComponent::Clone() {
    auto copy = std::make_unique<LoseComponent>();
    copy->confirming = confirming;
    return copy;
}

void LoseComponent::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

fields::Table LoseComponent::Fields() const {
    // Everything it shows is found by name or made when the level starts.
    static constexpr fields::Field kFields[] = {fields::Name("LoseID")};
    return kFields;
}

// Covers each component pointer this class keeps; the focus has its own, such as the No button
// given to it in Initialize.
void LoseComponent::Forget(const Component& dying) {
    ForgetIfSame(losePanel, dying);
    ForgetIfSame(confirmationPanel, dying);
    ForgetInMap(buttons, dying);
    focus.Forget(dying);
}
