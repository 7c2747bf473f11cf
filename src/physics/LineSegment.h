// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "physics/BaseCollider.h"

// A collider that keeps only its ghost flag: it takes part in no test and is never registered.
class LineSegment : public BaseCollider {
public:
    LineSegment() : BaseCollider(CT_LINE_SEGMENT) {}

    // A new segment from the file's keys; missing or unreadable keys keep the defaults.
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    // A new segment with the defaults (the editor's "add component").
    std::unique_ptr<Component> Create() override;
    // Same base fields and ghost flag.
    std::unique_ptr<Component> Clone() override;
    // Writes "Name" and "ghost", so a saved level reloads with the segment and its flag.
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "LineSegmentColliderID"; }
};
