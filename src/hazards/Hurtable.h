// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What an obstacle hurts. The obstacles sit below the player's layer and never name the
// player's class: the player controller implements this, and a bullet that hits the "PLAYER"
// asks its components for it.
class Hurtable {
public:
    virtual ~Hurtable() = default;

    // One hit: the same as any other hazard's touch.
    virtual void Hurt() = 0;

    // The first component of the list (an entity's) that can be hurt, or null.
    template <typename List> static Hurtable* FirstOf(const List& components) {
        for (const auto& component : components) {
            if (auto* hurtable = dynamic_cast<Hurtable*>(component.get())) {
                return hurtable;
            }
        }
        return nullptr;
    }
};
