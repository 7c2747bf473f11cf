// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entities/Component.h"

// Marks a background layer: its depth and the level's camera entity. Layers are placed by their
// Transform and drawn by their Sprite like anything else.
class ParallaxScroll : public Component {
public:
    ParallaxScroll() = default;

    // Finds the "CAMERA" entity; keeps the old one when the level has none.
    void Initialize() override;
    // The camera entity is let go of when it goes (its transform goes only with it).
    void Forget(const Component& dying) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "ParallaxID"; }

    float depth = 10.0f;
    Entity* camera = nullptr; // not owned
};
