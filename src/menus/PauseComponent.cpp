// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/PauseComponent.h"

#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "gameplay/PlayerController.h"
#include "graphics/EntityNames.h"
#include "graphics/Sprite.h"
#include "menus/ButtonComponent.h"
#include "menus/FirstStart.h"
#include "menus/OptionsMenu.h"
#include "platform/InputManager.h"

#include <algorithm>
#include <iostream>
#include <vector>

int PauseComponent::messageCount = 0;

namespace {

constexpr int kMainMenuLevel = level::kMainMenu;

constexpr NamedPart kButtons[] = {
    {PauseComponent::kResume, entity_name::kResumeButton},
    {PauseComponent::kQuit, entity_name::kQuitButton},
    {PauseComponent::kHowToPlay, entity_name::kHowToPlayButton},
    {PauseComponent::kYes, entity_name::kYesButton},
    {PauseComponent::kNo, entity_name::kNoButton},
    {PauseComponent::kBack, entity_name::kBackButton},
    {PauseComponent::kOptions, entity_name::kPauseOptionsButton},
};

// Levels without them (the end screen's menu) are not reported: there is nothing to restart.
constexpr NamedPart kRestartButtons[] = {
    {PauseComponent::kRestartCheckpoint, entity_name::kRestartCheckpointButton},
    {PauseComponent::kRestartLevel, entity_name::kRestartLevelButton},
};

} // namespace

void BroadcastUnpause() {
    MessagePause resume(false, false);
    BroadcastMessage(resume);
}

void PlaceOverCamera(Entity* entity) {
    Transform* transform = entity ? entity->FindTransform() : nullptr;
    Entity* camera =
        EntityManager::instance ? EntityManager::instance->FindByName(entity_name::kCamera) : nullptr;
    Transform* view = camera ? camera->FindTransform() : nullptr;
    if (!transform || !view || entity == camera) {
        return;
    }
    transform->position.x = view->position.x;
    transform->position.y = view->position.y;
    // The children's hit tests read their world matrices, which follow at once.
    transform->ComputeMatrix();
    for (Entity* child : entity->children) {
        if (Transform* childTransform = child->FindTransform()) {
            childTransform->ComputeMatrix();
        }
    }
}

ButtonComponent* PauseComponent::ButtonAt(int key) const {
    const auto found = buttons.find(key);
    return found == buttons.end() ? nullptr : found->second;
}

void PauseComponent::Initialize() {
    state = kPlain;
    active = false;
    howToPlayScreen = parts.FindSprite(entity_name::kHowToPlayScreen);
    panel = parts.FindSprite(entity_name::kPausePanel);
    quitText = parts.FindSprite(entity_name::kPauseQuitText);
    quitPanel = parts.FindSprite(entity_name::kPauseQuitPanel);
    for (Sprite* sprite : {howToPlayScreen, panel, quitText, quitPanel}) {
        ShowSprite(sprite, false);
    }
    buttons = parts.FindButtons(kButtons, true);
    if (EntityManager::instance) {
        for (const NamedPart& part : kRestartButtons) {
            if (EntityManager::instance->FindByName(part.entity)) {
                const auto found = parts.FindButtons(std::span(&part, 1), true);
                buttons.insert(found.begin(), found.end());
            }
        }
    }
    focus.backButtons = {ButtonAt(kBack), ButtonAt(kNo), ButtonAt(kResume)};
}

void PauseComponent::SendMessage(Message& message) {
    if (message.id != MSG_PAUSE) {
        focus.OnMessage(message);
        return;
    }
    std::cout << "Message receive:" << messageCount << std::endl;
    ++messageCount;
    // The lost flag belongs to the lose screen.
    if (static_cast<MessagePause&>(message).paused) {
        Open();
        return;
    }
    if (state == kHowToPlayShown) {
        state = kPlain;
        // This menu receives the message too and closes there.
        BroadcastUnpause();
        Close();
    } else if (opened) {
        Close();
    }
}

void PauseComponent::Update(float dt) {
    (void)dt;
    if (!startChecked) {
        startChecked = true;
        if (firststart::HowToPlayDue()) {
            ShowHowToPlayOnStart();
        }
    }
    // Every frame, open or not: the arrows and Enter of the running game are used up here and
    // never reach the menu when it opens later.
    std::vector<ButtonComponent*> listed;
    for (auto& [key, button] : buttons) {
        listed.push_back(button);
    }
    focus.Step(listed);
    if (!active) {
        for (auto& [key, button] : buttons) {
            SetGhost(button);
        }
        return;
    }

    for (auto& [key, button] : buttons) {
        if (!button->clicked) {
            continue;
        }
        switch (button->buttonID) {
        case kResume:
            state = kPlain;
            Close();
            button->clicked = false;
            BroadcastUnpause();
            break;
        case kQuit:
            state = kQuitAsked;
            confirming = !confirming;
            ShowQuitConfirmation();
            button->clicked = false;
            break;
        case kHowToPlay:
            ShowHowToPlay();
            button->clicked = false;
            break;
        case kBack:
            button->clicked = false;
            if (backResumes) {
                state = kPlain;
                Close();
                BroadcastUnpause();
                break;
            }
            state = kBackFromHowToPlay;
            Open();
            break;
        case kYes:
            if (!confirming) {
                break;
            }
            state = kQuitting;
            BroadcastUnpause();
            Close();
            // The level manager's request also clears the editor's selection.
            if (LevelManager::instance) {
                LevelManager::instance->RequestLevel(kMainMenuLevel);
            }
            active = false;
            button->clicked = false;
            break;
        case kNo:
            if (!confirming) {
                break;
            }
            BackFromConfirmation();
            button->clicked = false;
            break;
        case kOptions:
            button->clicked = false;
            OpenOptions();
            break;
        case kRestartCheckpoint:
            button->clicked = false;
            RestartFromCheckpoint();
            break;
        case kRestartLevel:
            button->clicked = false;
            RestartLevel();
            // The level goes: nothing else of this menu acts.
            return;
        default:
            break;
        }
    }
}

void PauseComponent::ShowHowToPlay() {
    state = kHowToPlayShown;
    ShowSprite(howToPlayScreen, true);
    // The screen covers the pause buttons: what is not drawn is neither focused nor clicked.
    for (auto& [key, button] : buttons) {
        button->SetShown(key == kBack);
    }
}

void PauseComponent::ShowAllBut(std::initializer_list<int> hidden) {
    for (auto& [key, button] : buttons) {
        button->SetShown(std::find(hidden.begin(), hidden.end(), key) == hidden.end());
    }
}

void PauseComponent::FollowCamera() {
    // Playable levels scroll: the menu is laid out around its entity, which goes to wherever the
    // camera looks when the menu opens. The camera stands still while the game is paused.
    PlaceOverCamera(owner);
}

void PauseComponent::Open() {
    FollowCamera();
    opened = true;
    active = true;
    ShowSprite(panel, true);
    ShowSprite(howToPlayScreen, false);
    ShowSprite(quitText, false);
    ShowSprite(quitPanel, false);
    confirming = false;
    ShowAllBut({kYes, kNo, kBack});
}

void PauseComponent::Close() {
    for (Sprite* sprite : {panel, howToPlayScreen, quitPanel, quitText}) {
        ShowSprite(sprite, false);
    }
    for (auto& [key, button] : buttons) {
        button->SetShown(false);
    }
    active = false;
    backResumes = false;
    // So that the next Escape pauses again.
    if (InputManager::instance) {
        InputManager::instance->paused = false;
    }
}

void PauseComponent::OpenOptions() {
    OptionsMenu* options = OptionsMenu::Find(parts);
    if (!options) {
        return;
    }
    ShowSprite(panel, false);
    for (auto& [key, button] : buttons) {
        button->SetShown(false);
        button->clicked = false;
    }
    options->Open(
        [this] {
            // Back from the options: the menu as it opened, still paused.
            if (active) {
                Open();
            }
        },
        this);
}

void PauseComponent::ShowHowToPlayOnStart() {
    if (InputManager::instance) {
        // As Escape pauses: the next Escape resumes.
        InputManager::instance->paused = true;
    }
    MessagePause pause(true, false);
    BroadcastMessage(pause);
    if (!active) {
        // A handler of the pause resumed the game at once: there is nothing to show the help over.
        return;
    }
    ShowHowToPlay();
    backResumes = true;
    firststart::HowToPlaySeen();
}

void PauseComponent::RestartFromCheckpoint() {
    state = kPlain;
    Close();
    Entity* player =
        EntityManager::instance ? EntityManager::instance->FindByName(entity_name::kPlayer) : nullptr;
    if (auto* controller = player ? player->GetComponent<PlayerController>() : nullptr) {
        // Placed before the resume, so that the count-in holds the player at its checkpoint.
        controller->Respawn();
    }
    BroadcastUnpause();
}

void PauseComponent::RestartLevel() {
    state = kPlain;
    Close();
    // Loading deletes this component with the rest of the level: the level manager loads the
    // file again on its next update, outside the entity manager's walk.
    if (LevelManager::instance && EntityManager::instance) {
        LevelManager::instance->RequestReload(EntityManager::instance->currentLevelFile);
    }
    BroadcastUnpause();
}

void PauseComponent::ShowQuitConfirmation() {
    if (!confirming) {
        return;
    }
    ShowSprite(quitPanel, true);
    ShowSprite(quitText, true);
    ShowSprite(panel, false);
    for (auto& [key, button] : buttons) {
        const bool shown = key == kYes || key == kNo;
        button->SetShown(shown);
        if (!shown) {
            button->clicked = false;
        }
    }
}

void PauseComponent::BackFromConfirmation() {
    ShowSprite(panel, true);
    ShowSprite(quitPanel, false);
    ShowSprite(quitText, false);
    ShowAllBut({kYes, kNo, kBack});
    state = kPlain;
    confirming = false;
}

std::unique_ptr<Component> PauseComponent::Deserialize(const tinyxml2::XMLElement* element) {
    auto component = std::make_unique<PauseComponent>();
    fields::Read(component->Fields(), *component, element);
    return component;
}

std::unique_ptr<Component> PauseComponent::Create() {
    return std::make_unique<PauseComponent>();
}

std::unique_ptr<Component> PauseComponent::Clone() {
    auto copy = std::make_unique<PauseComponent>();
    copy->state = state;
    copy->active = active;
    copy->opened = opened;
    return copy;
}

void PauseComponent::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

fields::Table PauseComponent::Fields() const {
    // Everything it shows is found by name or made when the level starts.
    static constexpr fields::Field kFields[] = {fields::Name("PauseID")};
    return kFields;
}

void PauseComponent::Forget(const Component& dying) {
    ForgetIfSame(howToPlayScreen, dying);
    ForgetIfSame(panel, dying);
    ForgetIfSame(quitText, dying);
    ForgetIfSame(quitPanel, dying);
    ForgetInMap(buttons, dying);
    focus.Forget(dying);
}
