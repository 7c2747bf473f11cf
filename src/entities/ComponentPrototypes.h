// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entities/Component.h"

#include <map>
#include <memory>
#include <string>

using PrototypeMap = std::map<std::string, std::shared_ptr<Component>>;

// ID string to a default instance of its class. Filled once by the composition root
// (WireGame in GameComponents.cpp), which knows every component class; this layer only reads
// the map. A prototype is only ever asked to Deserialize; a level element whose name has no
// entry is skipped.
const PrototypeMap& ComponentPrototypes();
// Installs the map ComponentPrototypes returns; the composition root calls it once, before any
// level is read.
void SetComponentPrototypes(PrototypeMap prototypes);
