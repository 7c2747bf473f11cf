// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/ComponentPrototypes.h"

#include <utility>

namespace {

PrototypeMap& Prototypes() {
    // Built on first use, so static initialisation order across files does not matter.
    static PrototypeMap prototypes;
    return prototypes;
}

} // namespace

const PrototypeMap& ComponentPrototypes() {
    return Prototypes();
}

void SetComponentPrototypes(PrototypeMap prototypes) {
    // Replaces the whole map, not merging; references already handed out see the new entries.
    Prototypes() = std::move(prototypes);
}
