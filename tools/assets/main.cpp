// SPDX-License-Identifier: GPL-3.0-or-later
// briska_assets <repository root> [<level root>] [--only name,name,...] [--quiet]
// Writes Resources/Images, Resources/Audio and their lists. Same bytes on every run. The level
// cards are drawn from the playable levels of the level root (by default the repository root).
#include "assets/Generator.h"

#include <cstdio>
#include <cstring>
#include <sstream>

int main(int argc, char** argv) {
    assets::GenerateOptions options;
    bool rootGiven = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            std::stringstream list(argv[++i]);
            std::string name;
            while (std::getline(list, name, ',')) {
                if (!name.empty()) {
                    options.only.push_back(name);
                }
            }
        } else if (std::strcmp(argv[i], "--quiet") == 0) {
            options.verbose = false;
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr,
                         "usage: %s <repository root> [<level root>] [--only name,name,...] [--quiet]\n",
                         argv[0]);
            return 2;
        } else if (!rootGiven) {
            options.root = argv[i];
            rootGiven = true;
        } else {
            options.levelRoot = argv[i];
        }
    }
    return assets::Generate(options) == 0 ? 0 : 1;
}
