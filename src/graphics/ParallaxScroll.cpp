// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/ParallaxScroll.h"

#include "entities/EntityManager.h"
#include "entities/XmlValues.h"
#include "graphics/EntityNames.h"

#include <tinyxml2.h>

// Gives a background layer its depth and a pointer to the camera entity; nothing here moves the
// layer. One field table drives reading, copying and writing, so the three work from the same
// settings. The camera pointer is not in that table: a layer that was read or copied starts with
// null until Initialize looks the entity up by name, and Forget clears it again.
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
    fields::Read(layer->Fields(), *layer, element);
    return layer;
}

std::unique_ptr<Component> ParallaxScroll::Create() {
    return std::make_unique<ParallaxScroll>();
}

std::unique_ptr<Component> ParallaxScroll::Clone() {
    auto copy = std::make_unique<ParallaxScroll>();
    fields::Copy(Fields(), *this, *copy);
    return copy;
}

void ParallaxScroll::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

fields::Table ParallaxScroll::Fields() const {
    static constexpr fields::Field kFields[] = {
        fields::Name("ParallaxID"),
        fields::Real<&ParallaxScroll::depth>("Depth", 10.0f, xml::Range{0.0, 10000.0},
                                             {.label = "Depth: \t", .id = "##Depth"}),
    };
    return kFields;
}

void ParallaxScroll::Forget(const Component& dying) {
    // The type is tested as well as the owner, because the loss of another component of the camera
    // entity must not clear the pointer.
    if (camera && dying.owner == camera && dying.type == CT_TRANSFORM) {
        camera = nullptr;
    }
}
