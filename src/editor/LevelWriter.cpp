// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/LevelWriter.h"

#include "entities/Entity.h"
#include "entities/XmlValues.h"

#include <tinyxml2.h>

namespace level_writer {

tinyxml2::XMLElement* WriteEntity(tinyxml2::XMLDocument& document, const Entity& entity) {
    tinyxml2::XMLElement* object = document.NewElement("Object");
    object->SetAttribute("Name", entity.name.c_str());
    xml::SetInt(object, "ID", entity.id);
    for (const auto& component : entity.components) {
        // A component or child removed in the editor is gone from the level, though the entity
        // manager deletes it only at its next update.
        if (component->dead) {
            continue;
        }
        tinyxml2::XMLElement* element = document.NewElement("Component");
        component->Serialize(element);
        object->InsertEndChild(element);
    }
    for (const Entity* child : entity.children) {
        if (child->dead) {
            continue;
        }
        object->InsertEndChild(WriteEntity(document, *child));
    }
    return object;
}

bool WriteEntities(const std::vector<std::unique_ptr<Entity>>& entities, const std::string& path,
                   std::string& reason) {
    tinyxml2::XMLDocument document;
    for (const auto& entity : entities) {
        if (!entity->parent && !entity->dead) {
            document.InsertEndChild(WriteEntity(document, *entity));
        }
    }
    return xml::SaveDocument(document, path, &reason);
}

} // namespace level_writer
