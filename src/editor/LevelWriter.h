// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

class Entity;

// Writes entities back in the level layout: one top-level "Object" per entity without a parent,
// "Name" and "ID" attributes, the components' elements in component order, then the children's
// "Object" elements.
namespace level_writer {

// The "Object" element of one entity and, recursively, its children.
tinyxml2::XMLElement* WriteEntity(tinyxml2::XMLDocument& document, const Entity& entity);
// Every entity of the list without a parent, in list order, saved atomically to the path.
// False when the file could not be written; the reason is then in `reason`.
bool WriteEntities(const std::vector<std::unique_ptr<Entity>>& entities, const std::string& path,
                   std::string& reason);

} // namespace level_writer
