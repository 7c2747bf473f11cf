#pragma once

#include <set>
#include <string>

class ButtonComponent;
class Sprite;
class Transform;

// Finding a menu's pieces by entity name and showing or hiding them. A piece that a level lacks
// comes back null and is named once on standard error; every step below accepts null and then
// does nothing, so a menu with a missing piece still runs its other parts.
class MenuParts {
public:
    // The sprite of the named entity, or null.
    Sprite* FindSprite(const std::string& name);
    // The button component of the named entity, or null.
    ButtonComponent* FindButton(const std::string& name);

    std::set<std::string> reported; // names already reported by this menu
};

void ShowSprite(Sprite* sprite, bool shown);
void ShowButton(ButtonComponent* button, bool shown);
void SetGhost(ButtonComponent* button);
void ClearClicked(ButtonComponent* button);
bool IsClicked(const ButtonComponent* button);
// The transform of the sprite's entity, or null.
Transform* TransformOf(const Sprite* sprite);
