// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/OnceReport.h"

#include <iostream>

// Uses kind as a bit mask collected in reported, so kinds that must be told apart need different
// bits.
void OnceReport::Report(unsigned kind, const std::string& name, const std::string& what) {
    if (reported & kind) {
        return;
    }
    reported |= kind;
    std::cerr << prefix << ": \"" << name << "\" " << what << std::endl;
}
