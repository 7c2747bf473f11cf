// SPDX-License-Identifier: GPL-3.0-or-later
// The level loader on any bytes: parse and initialise, three frames of the entity and collision
// updates, every component written back and copied, then the level cleared.
#include "FuzzSupport.h"

#include "engine/Engine.h"
#include "entities/EntityManager.h"
#include "physics/CollisionManager.h"

#include <tinyxml2.h>

#include <memory>

// Each input gets a newly built engine with a collision and an entity system, all torn down before
// the call returns. The harness steps the two systems itself, entities first, rather than through
// the engine. It compares no results, so a fault shows only as a crash, a hang or a sanitizer
// report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string path = fuzz::WriteScratch(data, size, "_level.xml");
    {
        Engine engine;
        auto* collision = new CollisionManager();
        auto* entities = new EntityManager();
        engine.AddSystem(collision);
        engine.AddSystem(entities);
        collision->Initialize();
        entities->LoadLevel(path);
        for (int frame = 0; frame < 3; ++frame) {
            entities->Update(kFixedStep);
            collision->Update(kFixedStep);
        }
        tinyxml2::XMLDocument document;
        for (const auto& entity : entities->entities) {
            tinyxml2::XMLElement* object = document.NewElement("Object");
            document.InsertEndChild(object);
            for (const auto& component : entity->components) {
                tinyxml2::XMLElement* element = document.NewElement("Component");
                object->InsertEndChild(element);
                component->Serialize(element);
                // The clone is destroyed at the end of each pass, while its original is still
                // alive.
                std::unique_ptr<Component> copy = component->Clone();
            }
        }
        tinyxml2::XMLPrinter printer;
        document.Print(&printer);
        // The entities go while the collision system still exists; after DestroySystems neither
        // pointer may be used.
        entities->ClearAll();
        engine.DestroySystems();
    }
    return 0;
}
