// SPDX-License-Identifier: GPL-3.0-or-later
#include "physics/LineSegment.h"

#include "entities/XmlValues.h"

// Loads, saves, creates and copies a segment whose stored state is its type name and ghost flag,
// both described by the table from Fields.
std::unique_ptr<Component> LineSegment::Deserialize(const tinyxml2::XMLElement* element) {
    auto segment = std::make_unique<LineSegment>();
    fields::Read(segment->Fields(), *segment, element);
    return segment;
}

std::unique_ptr<Component> LineSegment::Create() {
    return std::make_unique<LineSegment>();
}

std::unique_ptr<Component> LineSegment::Clone() {
    auto segment = std::make_unique<LineSegment>();
    segment->type = type;
    segment->owner = owner;
    segment->dead = dead;
    // The ghost flag travels through the table here and not by an assignment above. The rigid body
    // is left out, because copying the bare pointer would bypass the body's list of users.
    fields::Copy(Fields(), *this, *segment);
    return segment;
}

void LineSegment::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

fields::Table LineSegment::Fields() const {
    static constexpr fields::Field kFields[] = {
        // Without "Name" the element would be dropped on the next load, and the segment with it.
        fields::Name("LineSegmentColliderID"),
        fields::BoolWord<&LineSegment::ghost>("ghost", false, {.label = "Ghost:\t", .id = "##SegmentGhost"}),
    };
    return kFields;
}
