// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <set>
#include <span>
#include <string>

class ButtonComponent;
class Sprite;
class Transform;

// A menu piece's key in its menu's map and the name of its entity.
struct NamedPart {
    int key;
    const char* entity;
};

// Finding a menu's pieces by entity name and showing or hiding them. A piece that a level lacks
// comes back null and is named once on standard error; every step below accepts null and then
// does nothing, so a menu with a missing piece still runs its other parts.
class MenuParts {
public:
    // The sprite of the named entity, or null.
    Sprite* FindSprite(const std::string& name);
    // The button component of the named entity, or null.
    ButtonComponent* FindButton(const std::string& name);
    // The named buttons by key. A missing button leaves its key out: its handler can then never
    // run. With ghosts set, every button found is made a ghost, as a closed menu's buttons are.
    std::map<int, ButtonComponent*> FindButtons(std::span<const NamedPart> names, bool ghosts);

    std::set<std::string> reported; // names already reported by this menu
};

void ShowSprite(Sprite* sprite, bool shown);
void ShowButton(ButtonComponent* button, bool shown);
void SetGhost(ButtonComponent* button);
void ClearClicked(ButtonComponent* button);
// The transform of the sprite's entity, or null.
Transform* TransformOf(const Sprite* sprite);
