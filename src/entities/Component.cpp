// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/Component.h"

// Searches kComponentTypes in order and falls back to an empty string, never null.
const char* ComponentIdString(int type) {
    for (const auto& info : kComponentTypes) {
        if (info.type == type) {
            return info.idString;
        }
    }
    return "";
}
