// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/RunSummary.h"

#include "engine/Message.h"
#include "engine/Progress.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Fields.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "graphics/EntityNames.h"
#include "menus/ButtonComponent.h"

namespace {

// The two lines under the entity's position, one glyph height and a half apart.
constexpr float kLineGap = 54.0f;
constexpr float kTextDepth = 0.2f;

} // namespace

void RunSummary::Initialize() {
    written = false;
    paused = false;
    mainMenuButton =
        EntityManager::instance && EntityManager::instance->FindByName(entity_name::kEndMainMenuButton)
            ? parts.FindButton(entity_name::kEndMainMenuButton)
            : nullptr;
    if (mainMenuButton) {
        mainMenuButton->SetShown(true);
        focus.Focus(mainMenuButton);
    }
}

void RunSummary::SendMessage(Message& message) {
    if (message.id == MSG_PAUSE) {
        paused = static_cast<MessagePause&>(message).PausesGame();
        // The key or pad press that closed the menu must not also take this button.
        pauseChanged = true;
        if (mainMenuButton) {
            mainMenuButton->SetShown(!paused);
            mainMenuButton->clicked = false;
        }
        return;
    }
    focus.OnMessage(message);
}

void RunSummary::Update(float dt) {
    (void)dt;
    if (mainMenuButton && (paused || pauseChanged)) {
        // What is pressed meanwhile is the pause menu's; only the pad's state is learnt here.
        focus.Step({});
        pauseChanged = false;
        mainMenuButton->clicked = false;
    } else if (mainMenuButton) {
        focus.Step({mainMenuButton});
        // Back from the pause menu, the only button is focused again.
        if (!focus.focused) {
            focus.Focus(mainMenuButton);
        }
        if (mainMenuButton->clicked) {
            mainMenuButton->clicked = false;
            if (LevelManager::instance) {
                LevelManager::instance->RequestLevel(level::kMainMenu);
            }
        }
    }
    if (written || !owner || !owner->FindTransform()) {
        return;
    }
    written = true;
    const Progress* progress = Progress::instance;
    const int milliseconds = progress ? progress->runMilliseconds : 0;
    const int count = progress ? progress->runRespawns : 0;
    Vector3 at = owner->FindTransform()->position;
    at.z += kTextDepth;
    time.Show("RUN TIME " + FormatPlayTime(milliseconds), at);
    at.y -= kLineGap;
    respawns.Show("RESPAWNS " + std::to_string(count), at);
}

void RunSummary::Forget(const Component& dying) {
    time.Forget(dying);
    respawns.Forget(dying);
    ForgetIfSame(mainMenuButton, dying);
    focus.Forget(dying);
}

std::unique_ptr<Component> RunSummary::Deserialize(const tinyxml2::XMLElement* element) {
    auto component = std::make_unique<RunSummary>();
    fields::Read(component->Fields(), *component, element);
    return component;
}

std::unique_ptr<Component> RunSummary::Create() {
    return std::make_unique<RunSummary>();
}

std::unique_ptr<Component> RunSummary::Clone() {
    return std::make_unique<RunSummary>();
}

void RunSummary::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

fields::Table RunSummary::Fields() const {
    // Everything it shows is found by name or made when the level starts.
    static constexpr fields::Field kFields[] = {fields::Name("RunSummaryID")};
    return kFields;
}
