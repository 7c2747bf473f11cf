// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/FirstStart.h"

#include "engine/Progress.h"
#include "entities/EntityManager.h"
#include "graphics/EntityNames.h"

namespace firststart {

bool HowToPlayDue() {
    const Progress* progress = Progress::instance;
    if (!progress || !progress->playerRecord || progress->howToPlaySeen) {
        return false;
    }
    // The end screen has a pause menu too, but nothing to play.
    return EntityManager::instance && EntityManager::instance->FindByName(entity_name::kPlayer);
}

void HowToPlaySeen() {
    if (Progress::instance) {
        Progress::instance->MarkHowToPlaySeen();
    }
}

} // namespace firststart
