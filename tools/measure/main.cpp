// SPDX-License-Identifier: GPL-3.0-or-later
// briska_measure [audio folder]
// Measures every track of the folder's AudioList.xml, every level's stack of layers and every
// effect; prints the tables and what breaks the limits. Exits 1 when anything does.
#include "measure/Measure.h"

#include <tinyxml2.h>

#include <cstdio>
#include <string>
#include <vector>

// Gathers the track names from the folder's list, hands them to the analysis in one call, then
// prints its tables to stdout and its problems to stderr, so the two can be redirected apart. Exit
// status 2 means bad usage; 1 covers both an unreadable list and reported problems.
int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: %s [audio folder, default Resources/Audio]\n", argv[0]);
        return 2;
    }
    std::string folder = argc == 2 ? argv[1] : "Resources/Audio";
    // Paths are joined by plain concatenation, so "Foo" must become "Foo/" to give
    // "Foo/AudioList.xml".
    if (folder.back() != '/') {
        folder += '/';
    }
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile((folder + "AudioList.xml").c_str()) != tinyxml2::XML_SUCCESS) {
        std::fprintf(stderr, "Measure: cannot read \"%sAudioList.xml\"\n", folder.c_str());
        return 1;
    }
    std::vector<std::string> names;
    // Only Audio elements at the document's top level are found, not ones nested under a root;
    // those without AudioName are skipped silently.
    for (auto* e = doc.FirstChildElement("Audio"); e; e = e->NextSiblingElement("Audio")) {
        if (const char* name = e->Attribute("AudioName")) {
            names.push_back(name);
        }
    }
    const measure::Analysis a = measure::Analyse(folder, names);
    std::fputs(measure::FormatTables(a).c_str(), stdout);
    int problems = 0;
    auto report = [&](const std::string& name, const std::vector<std::string>& list) {
        for (const std::string& p : list) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), p.c_str());
            ++problems;
        }
    };
    report("Audio", a.problems);
    // Pointers avoid copying the two row vectors; effects have another row type and need their own
    // loop.
    for (const auto* rows : {&a.tracks, &a.stacks}) {
        for (const measure::Row& row : *rows) {
            report(row.name, row.problems);
        }
    }
    for (const measure::EffectRow& row : a.effects) {
        report(row.name, row.problems);
    }
    // The count itself is not returned: POSIX keeps only the low 8 bits, so 256 problems would
    // read as success.
    return problems == 0 ? 0 : 1;
}
