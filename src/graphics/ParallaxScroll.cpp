#include "graphics/ParallaxScroll.h"

#include "entities/EntityManager.h"
#include "entities/XmlValues.h"
#include "graphics/EntityNames.h"

#include <tinyxml2.h>

void ParallaxScroll::Initialize() {
    if (EntityManager::instance) {
        if (Entity* found = EntityManager::instance->FindByName(entity_name::kCamera)) {
            camera = found;
        }
    }
}

std::unique_ptr<Component> ParallaxScroll::Deserialize(const tinyxml2::XMLElement* element) {
    auto layer = std::make_unique<ParallaxScroll>();
    // Only layers read from a file carry their type number; made or copied ones carry 0.
    layer->type = CT_PARALLAX;
    xml::QueryReal(element, "Depth", layer->depth);
    return layer;
}

std::unique_ptr<Component> ParallaxScroll::Create() {
    return std::make_unique<ParallaxScroll>();
}

std::unique_ptr<Component> ParallaxScroll::Clone() {
    auto copy = std::make_unique<ParallaxScroll>();
    copy->depth = depth;
    return copy;
}

void ParallaxScroll::Serialize(tinyxml2::XMLElement* element) {
    xml::SetString(element, "Name", GetID());
    xml::SetReal(element, "Depth", depth);
}

void ParallaxScroll::Forget(const Component& dying) {
    if (camera && dying.owner == camera && dying.type == CT_TRANSFORM) {
        camera = nullptr;
    }
}
