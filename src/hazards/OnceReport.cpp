// SPDX-License-Identifier: GPL-3.0-or-later
#include "hazards/OnceReport.h"

#include "entities/Entity.h"

#include <iostream>

// Prints a fault on standard error the first time its bit comes; a null owner gives an empty name.
void OnceReport::Report(unsigned kind, const Entity* owner, const std::string& what) {
    if (reported & kind) {
        return;
    }
    reported |= kind;
    std::cerr << "Hazard: \"" << (owner ? owner->name : std::string()) << "\" " << what << std::endl;
}
