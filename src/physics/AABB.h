// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"
#include "graphics/DebugBox.h"
#include "physics/BaseCollider.h"
#include "physics/CollisionManager.h"

// An axis-aligned box collider, tested only against other boxes. The extents are half sizes:
// a box written with "width" 50 is 100 units wide.
class AABB : public BaseCollider {
public:
    AABB() : BaseCollider(CT_AABB) {}
    // Leaves the collision manager's box list.
    ~AABB() override;

    // Finds the entity's rigid body and joins the collision manager's box list.
    void Initialize() override;
    // Moves the editor's outline onto the box.
    void Update(float dt) override;
    // A new box from the file's keys; missing or unreadable keys keep the defaults.
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    // A new box with the defaults (the editor's "add component").
    std::unique_ptr<Component> Create() override;
    // Same base fields, ghost and extents; no rigid body until initialised.
    std::unique_ptr<Component> Clone() override;
    // Writes "Name" and the keys, in file order.
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "AABBColliderID"; }

    // The box test against another box: the overlap contact, or for a non-discrete body the
    // sweep along the relative velocity over dt. A hit is also appended to the manager's contacts.
    Contact BoxTest(float dt, AABB& other);

    // The outline's model matrix: the entity's world matrix scaled to the box's full size.
    Matrix4 OutlineModel() const;

    // The entity's first box gets its debug outline, drawn while the editor is on; the step the
    // composition root hooks onto every loaded, cloned or copied entity.
    static void SetUpDebugBox(Entity& entity);
    // Marks every box of the entity as a mover; called by the component that moves the entity
    // through the world (the player's, a bullet's) from its Initialize, so physics needs to know
    // neither class.
    static void MarkMovers(Entity& entity);

    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    // A mover's box starts tests against every other box in the region; other boxes only
    // answer them. Not stored; set by MarkMovers.
    bool mover = false;
    // What Update last computed for the outline; the debug outline is drawn with it.
    Matrix4 outlineModel = Matrix4::Identity();
    // The outline the editor shows; listed in the debug draw list while the box lives.
    DebugBox debugBox;
};

// The overlap contact of two boxes given by centres and half extents (touching edges count).
// The axis of least overlap wins, y on a tie; the normal points from b towards a.
Contact BoxOverlapContact(const Vector3& centreA, float halfWidthA, float halfHeightA, const Vector3& centreB,
                          float halfWidthB, float halfHeightB);
