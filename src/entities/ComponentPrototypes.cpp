#include "entities/ComponentPrototypes.h"

#include "audio/AudioComponent.h"
#include "entities/Transform.h"

namespace {

PrototypeMap BuildPrototypes() {
    PrototypeMap map;
    // Every component class is registered here, once, under its ID string, as it is built.
    map.emplace("TransformID", std::make_shared<Transform>());
    map.emplace("AudioID", std::make_shared<AudioComponent>());
    return map;
}

} // namespace

const PrototypeMap& ComponentPrototypes() {
    static const PrototypeMap prototypes = BuildPrototypes();
    return prototypes;
}

// Fill the registry during static initialisation, before the entry point runs.
[[maybe_unused]] static const PrototypeMap& gPrototypesAtStartUp = ComponentPrototypes();
