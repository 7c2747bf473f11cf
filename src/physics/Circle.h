// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"
#include "physics/BaseCollider.h"
#include "physics/CollisionManager.h"

// A circle (a sphere in the tests' three coordinates), tested only against other circles.
class Circle : public BaseCollider {
public:
    Circle() : BaseCollider(CT_CIRCLE) {}
    // Leaves the collision manager's circle list.
    ~Circle() override;

    // Finds the entity's rigid body, joins the circle list and reads the entity's centre.
    void Initialize() override;
    // A new circle from the file's keys; missing or unreadable keys keep the defaults.
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    // A new circle with the defaults (the editor's "add component").
    std::unique_ptr<Component> Create() override;
    // Same base fields, ghost and radius; centre 0 and no rigid body until initialised.
    std::unique_ptr<Component> Clone() override;
    // Writes "Name" and the keys, in file order.
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "CircleColliderID"; }

    // The circle test against another circle. Apart, it sweeps instead, and a contact found
    // within one unit of relative travel is appended to the manager's contacts while the
    // returned record says no hit. An overlap is appended and returned.
    Contact CircleTest(Circle& other);

    float radius = 0.0f;
    Vector3 centre; // the entity's centre as last read by Initialize or a test
};
