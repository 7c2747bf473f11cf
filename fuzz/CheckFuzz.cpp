// SPDX-License-Identifier: GPL-3.0-or-later
// `briska --check` on any bytes: the first byte picks what the file is (a playable level, a menu,
// an archetype list) or that it goes through the file check and the attribute scan as a file;
// the rest is the level. Every component is read and written back and every level-wide check
// runs, with the shipped lists (run from the repository root).
#include "FuzzSupport.h"

#include "LevelChecker.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static const ResourceLists lists = [] {
        std::ostringstream report;
        return LoadResourceLists(report);
    }();
    if (size == 0) {
        return 0;
    }
    const uint8_t kind = data[0];
    if (kind & 1) {
        const std::string path = fuzz::WriteScratch(data + 1, size - 1, "_check.xml");
        CheckLevelFile(path, lists);
        return 0;
    }
    LevelRole role;
    role.playable = kind & 2;
    role.mainMenu = kind & 4;
    role.levelSelection = kind & 8;
    role.pauseMenu = kind & 16;
    role.archetypes = kind & 32;
    role.tempo = kind & 64 ? 96 : 120;
    CheckLevelText(std::string(reinterpret_cast<const char*>(data + 1), size - 1), role, lists);
    return 0;
}
