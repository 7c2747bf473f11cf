// SPDX-License-Identifier: GPL-3.0-or-later
#include "physics/LineSegment.h"

#include "entities/XmlValues.h"

std::unique_ptr<Component> LineSegment::Deserialize(const tinyxml2::XMLElement* element) {
    auto segment = std::make_unique<LineSegment>();
    xml::QueryBool(element, "ghost", segment->ghost);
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
    segment->ghost = ghost;
    return segment;
}

void LineSegment::Serialize(tinyxml2::XMLElement* element) {
    // Without "Name" the element would be dropped on the next load, and the segment with it.
    xml::SetString(element, "Name", GetID());
    xml::SetBoolWord(element, "ghost", ghost);
}
