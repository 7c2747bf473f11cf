// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/QuitRequest.h"

namespace quit {

namespace {
// Holds the single probe that Requested asks; setting another replaces it.
Probe current = nullptr;
} // namespace

void SetProbe(Probe probe) {
    current = probe;
}

bool Requested() {
    return current != nullptr && current();
}

} // namespace quit
