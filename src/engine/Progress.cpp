// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Progress.h"

#include "engine/FileCheck.h"
#include "engine/UserFolders.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

// Keeps the best result of each level in memory and mirrors it to an XML file. Load parses into
// temporaries and takes them over only when the whole record reads well; Finish and
// MarkHowToPlaySeen change the record and then call Save, which writes the text from ToXml. They
// share path: Load sets it, and while it is empty Save writes nothing. The run totals live in
// memory only and never reach the file.
Progress* Progress::instance = nullptr;

namespace {

// 4 MiB, the size limit handed to files::ReadBytes.
constexpr size_t kMaxFileBytes = 4 << 20;

// The whole text must be a decimal number from minimum to 1000000000: "12" gives 12, while "12s",
// an empty text or a missing attribute fails. On failure value keeps what it had.
bool ReadInt(const tinyxml2::XMLElement* element, const char* name, int minimum, int& value) {
    const char* text = element->Attribute(name);
    if (!text || !*text) {
        return false;
    }
    // strtol sets errno on overflow but does not clear it on success, so an old error would reject
    // a good number.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    // The upper bound also keeps the cast to int below lossless where long is wider.
    if (errno != 0 || *end != '\0' || parsed < minimum || parsed > 1000000000L) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// Why the document is not a progress record, or empty when it is one; fills the levels.
std::string ReadRecord(const tinyxml2::XMLDocument& document, std::map<int, LevelProgress>& levels,
                       bool& howToPlaySeen) {
    const tinyxml2::XMLElement* root = document.FirstChildElement("Progress");
    if (!root) {
        return "no <Progress> element";
    }
    // Older files lack it, and a value that is not a boolean is no reason to set the record
    // aside: either way the help has not been seen.
    howToPlaySeen = false;
    root->QueryBoolAttribute("HowToPlaySeen", &howToPlaySeen);
    for (const tinyxml2::XMLElement* entry = root->FirstChildElement("Level"); entry;
         entry = entry->NextSiblingElement("Level")) {
        int number = 0;
        LevelProgress level;
        bool finished = false;
        // One bad entry rejects the whole record. Levels read before it are already in the map by
        // then, which is why Load passes a temporary one.
        if (!ReadInt(entry, "Number", 0, number) || entry->QueryBoolAttribute("Finished", &finished) != 0 ||
            !ReadInt(entry, "BestTime", 0, level.bestMilliseconds) ||
            !ReadInt(entry, "FewestRespawns", 0, level.fewestRespawns)) {
            return "line " + std::to_string(entry->GetLineNum()) + ": a <Level> without Number, Finished, " +
                   "BestTime and FewestRespawns";
        }
        level.finished = finished;
        // When a number occurs twice, the later entry replaces the earlier one.
        levels[number] = level;
    }
    return {};
}

} // namespace

Progress::Progress() {
    instance = this;
}

Progress::~Progress() {
    // If a newer object has taken over instance, destroying this one must not clear the newer
    // one's pointer.
    if (instance == this) {
        instance = nullptr;
    }
}

bool Progress::Load(const std::string& filePath) {
    // Set before anything is read, so that with a missing file the next Save knows where to create
    // it.
    path = filePath;
    playerRecord = true;
    levels.clear();
    howToPlaySeen = false;
    StartRun();
    std::error_code error;
    if (!std::filesystem::exists(filePath, error)) {
        return true;
    }
    std::vector<unsigned char> bytes;
    std::string problem;
    std::map<int, LevelProgress> read;
    bool seen = false;
    if (files::ReadBytes(filePath, kMaxFileBytes, bytes, problem)) {
        tinyxml2::XMLDocument document;
        if (document.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size()) !=
            tinyxml2::XML_SUCCESS) {
            problem = document.ErrorStr();
        } else {
            problem = ReadRecord(document, read, seen);
        }
    }
    // An empty problem is the only sign of success here, so a failing read has to leave a text in
    // it.
    if (problem.empty()) {
        levels = std::move(read);
        howToPlaySeen = seen;
        return true;
    }
    const std::string aside = filePath + ".bad";
    // After a successful rename path stays set, and the next Save creates a fresh file under the
    // old name. An earlier ".bad" file is replaced.
    std::filesystem::rename(filePath, aside, error);
    std::cerr << "Progress: \"" << filePath << "\" is damaged (" << problem << "); "
              << (error ? "left as it is (" + error.message() + ")" : "kept as \"" + aside + "\"")
              << ", starting a new record" << std::endl;
    if (error) {
        // Writing over it would lose it: nothing is written this session.
        path.clear();
    }
    return false;
}

void Progress::Finish(int level, int milliseconds, int respawns) {
    milliseconds = std::max(0, milliseconds);
    respawns = std::max(0, respawns);
    LevelProgress& record = levels[level];
    // A new entry starts with zeros, which would win every min, so the first finish stores its
    // numbers directly. Later ones compare each number separately: 80000 ms with 2 respawns, then
    // 75000 ms with 5, leaves 75000 and 2.
    if (!record.finished) {
        record.bestMilliseconds = milliseconds;
        record.fewestRespawns = respawns;
    } else {
        record.bestMilliseconds = std::min(record.bestMilliseconds, milliseconds);
        record.fewestRespawns = std::min(record.fewestRespawns, respawns);
    }
    record.finished = true;
    runMilliseconds += milliseconds;
    runRespawns += respawns;
    ++runLevels;
    Save();
}

LevelProgress Progress::Of(int level) const {
    // find, unlike operator[], adds no entry for an unknown level, so merely asking cannot put an
    // unplayed level into the file.
    const auto found = levels.find(level);
    return found == levels.end() ? LevelProgress{} : found->second;
}

bool Progress::AnyFinished() const {
    return std::any_of(levels.begin(), levels.end(), [](const auto& entry) { return entry.second.finished; });
}

void Progress::MarkHowToPlaySeen() {
    if (howToPlaySeen) {
        return;
    }
    howToPlaySeen = true;
    Save();
}

void Progress::StartRun() {
    runMilliseconds = 0;
    runRespawns = 0;
    runLevels = 0;
}

std::string Progress::ToXml() const {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("Progress");
    document.InsertEndChild(root);
    // Written only when true, since ReadRecord takes a missing attribute as false.
    if (howToPlaySeen) {
        root->SetAttribute("HowToPlaySeen", "true");
    }
    for (const auto& [number, level] : levels) {
        tinyxml2::XMLElement* entry = document.NewElement("Level");
        entry->SetAttribute("Number", number);
        entry->SetAttribute("Finished", level.finished ? "true" : "false");
        entry->SetAttribute("BestTime", level.bestMilliseconds);
        entry->SetAttribute("FewestRespawns", level.fewestRespawns);
        root->InsertEndChild(entry);
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    return printer.CStr();
}

bool Progress::Save() const {
    if (path.empty()) {
        return false;
    }
    std::string reason;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent folder, so there is nothing to create. If Ensure fails the
    // write is not tried, and reason holds the text of the step that failed.
    if ((!folder.empty() && !userfolders::Ensure(folder, &reason)) ||
        !files::WriteAtomically(path, ToXml(), &reason)) {
        std::cerr << "Progress: cannot write \"" << path << "\": " << reason << std::endl;
        return false;
    }
    return true;
}

std::string FormatPlayTime(int milliseconds) {
    milliseconds = std::max(0, milliseconds);
    // Tenths are cut, not rounded: 73290 ms gives 732 tenths, then 732 / 600 = 1 minute, 73 % 60 =
    // 13 seconds and 2 tenths, so "1:13.2".
    const int tenths = milliseconds / 100;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
    return text;
}
