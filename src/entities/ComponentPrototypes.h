// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entities/Component.h"

#include <map>
#include <memory>
#include <string>

using PrototypeMap = std::map<std::string, std::shared_ptr<Component>>;

// ID string to a default instance of its class, filled before main runs and never changed.
// Defined by the composition root (GameComponents.cpp), which knows every component class;
// this layer only reads the map.
// A prototype is only ever asked to Deserialize. Classes not built yet have no entry, so level
// elements naming them are skipped like any unknown name.
const PrototypeMap& ComponentPrototypes();
