// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/MenuParts.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "graphics/Sprite.h"
#include "menus/ButtonComponent.h"

#include <iostream>

namespace {

// Resolves entity names to sprites and buttons through the global entity manager and reports each
// name that fails once per MenuParts object. FindButtons builds a menu's key map on top of
// FindButton, while the free functions wrap single actions on a piece behind a null check, so
// callers can pass lookup results straight on. Without an entity manager every lookup gives null.
Entity* FindEntity(const std::string& name) {
    return EntityManager::instance ? EntityManager::instance->FindByName(name) : nullptr;
}

} // namespace

Sprite* MenuParts::FindSprite(const std::string& name) {
    Entity* entity = FindEntity(name);
    Sprite* sprite = entity ? entity->GetComponent<Sprite>() : nullptr;
    // insert runs only when the lookup failed, and its second member is true only for a name not
    // yet in the set. FindButton uses the same set, so a name that fails in both is written once.
    if (!sprite && reported.insert(name).second) {
        std::cerr << "Menus: no entity \"" << name << "\" with a sprite in this level" << std::endl;
    }
    return sprite;
}

ButtonComponent* MenuParts::FindButton(const std::string& name) {
    Entity* entity = FindEntity(name);
    ButtonComponent* button = entity ? entity->GetComponent<ButtonComponent>() : nullptr;
    if (!button && reported.insert(name).second) {
        std::cerr << "Menus: no entity \"" << name << "\" with a button in this level" << std::endl;
    }
    return button;
}

std::map<int, ButtonComponent*> MenuParts::FindButtons(std::span<const NamedPart> names, bool ghosts) {
    std::map<int, ButtonComponent*> buttons;
    for (const NamedPart& entry : names) {
        if (ButtonComponent* button = FindButton(entry.entity)) {
            // Only found buttons are stored, so the map holds no null at this point. If two
            // entries share a key, the later one replaces the earlier.
            buttons[entry.key] = button;
        }
    }
    if (ghosts) {
        for (auto& [key, button] : buttons) {
            SetGhost(button);
        }
    }
    return buttons;
}

void ShowSprite(Sprite* sprite, bool shown) {
    if (sprite) {
        sprite->visible = shown;
    }
}

void ShowButton(ButtonComponent* button, bool shown) {
    if (button) {
        button->SetShown(shown);
    }
}

void SetGhost(ButtonComponent* button) {
    if (button) {
        button->SetGhost();
    }
}

void ClearClicked(ButtonComponent* button) {
    if (button) {
        button->clicked = false;
    }
}

// Each link is checked in turn: a null sprite or one without an owner gives null.
Transform* TransformOf(const Sprite* sprite) {
    return sprite && sprite->owner ? sprite->owner->FindTransform() : nullptr;
}
