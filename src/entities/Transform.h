// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"
#include "entities/Component.h"

// Position, rotation (degrees) and scale of an entity, turned into its world matrix every frame.
class Transform : public Component {
public:
    Transform() : Component(CT_TRANSFORM) {}

    void Initialize() override;
    void Update(float dt) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    std::string GetID() override;
    fields::Table Fields() const override;

    // Recomputes the matrix from the fields and the parent's current matrix.
    void ComputeMatrix();

    // A new transform is all zeros, scale included: files always write the scale.
    Vector3 position;
    Vector3 rotation;
    Vector3 scale;
    Matrix4 matrix;
};
