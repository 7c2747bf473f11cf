// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Settings.h"

#include "engine/FileCheck.h"
#include "engine/UserFolders.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

// Keeps one int for each row of a settings table, where values[i] belongs to rows[i]. Get, Set and
// Load find a row by name and turn its position into that index. Set passes new values through
// Clamped and Load accepts only values Clamped would leave alone, so what is kept is always in
// range or one of the choices. Step works through Set, which is the one place that saves and calls
// the listener.
Settings* Settings::instance = nullptr;

namespace {

// Settings files are a few hundred bytes; anything far larger is not one.
constexpr size_t kMaxFileBytes = 1 << 20;

// Accepts a whole decimal number within a million either side of 0 and leaves value alone
// otherwise. The sign is allowed because an audio offset may be negative.
bool ParseInt(const char* text, int& value) {
    if (!text || !*text) {
        return false;
    }
    // Cleared first because strtol reports overflow through errno and leaves an older error
    // standing on success.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed < -1000000 || parsed > 1000000) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

} // namespace

// The span does not own the table, so the table must outlive this object. ResetToDefaults needs
// rows to be set already, as it creates one value per row.
Settings::Settings(std::span<const SettingRow> table) : rows(table) {
    ResetToDefaults();
    instance = this;
}

Settings::~Settings() {
    // A newer Settings may have taken over instance; then its pointer has to stay.
    if (instance == this) {
        instance = nullptr;
    }
}

// The pointer returned points into the table itself, which lets callers subtract rows.data() from
// it to get the index into values.
const SettingRow* Settings::Find(std::string_view name) const {
    for (const SettingRow& row : rows) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

void Settings::ResetToDefaults() {
    values.clear();
    for (const SettingRow& row : rows) {
        values.push_back(Clamped(row, row.defaultValue));
    }
}

int Settings::Clamped(const SettingRow& row, int value) const {
    if (!row.choices.empty()) {
        int best = row.choices.front();
        for (int choice : row.choices) {
            // The strict comparison lets the earlier choice win a tie. With 100, 75, 50 and 0, a
            // value of 60 becomes 50 (distance 10 against 15), and 25, equally far from 50 and 0,
            // becomes 50.
            if (std::abs(choice - value) < std::abs(best - value)) {
                best = choice;
            }
        }
        return best;
    }
    return std::clamp(value, row.minimum, row.maximum);
}

int Settings::Get(std::string_view name) const {
    const SettingRow* row = Find(name);
    return row ? values[static_cast<size_t>(row - rows.data())] : 0;
}

bool Settings::Set(std::string_view name, int value) {
    const SettingRow* row = Find(name);
    if (!row) {
        return false;
    }
    int& kept = values[static_cast<size_t>(row - rows.data())];
    const int clamped = Clamped(*row, value);
    // Compared after clamping: asking for 130 when a volume is already 100 counts as success but
    // neither writes nor notifies.
    if (clamped == kept) {
        return true;
    }
    kept = clamped;
    // A failed write is reported by Save but does not undo the change; the listener still runs and
    // Set still returns true.
    if (!path.empty()) {
        Save();
    }
    if (changed) {
        changed(row->name, kept);
    }
    return true;
}

bool Settings::Step(std::string_view name, int direction) {
    const SettingRow* row = Find(name);
    if (!row) {
        return false;
    }
    const int now = Get(name);
    // Overshooting is left to Set: 100 plus a step of 10 asks for 110 and stays at 100. A
    // direction of 0 counts as down.
    if (row->choices.empty()) {
        return Set(name, now + (direction > 0 ? row->step : -row->step));
    }
    // The current value is always one of the choices, so the search finds it. Up means later in
    // the list, not larger: from 100 the render scale goes to 75, and at the last choice it stays
    // there.
    const auto at = std::find(row->choices.begin(), row->choices.end(), now);
    const auto index = static_cast<long>(at - row->choices.begin());
    const long next =
        std::clamp(index + (direction > 0 ? 1L : -1L), 0L, static_cast<long>(row->choices.size()) - 1);
    return Set(name, row->choices[static_cast<size_t>(next)]);
}

bool Settings::Load(const std::string& filePath) {
    path = filePath;
    ResetToDefaults();
    std::error_code error;
    if (!std::filesystem::exists(filePath, error)) {
        return true;
    }
    std::vector<unsigned char> bytes;
    std::string problem;
    tinyxml2::XMLDocument document;
    if (!files::ReadBytes(filePath, kMaxFileBytes, bytes, problem)) {
        std::cerr << "Settings: cannot read \"" << filePath << "\": " << problem << "; using the defaults"
                  << std::endl;
        return false;
    }
    const tinyxml2::XMLElement* root = nullptr;
    if (document.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size()) == tinyxml2::XML_SUCCESS) {
        root = document.FirstChildElement("Settings");
    }
    // Reached both when parsing failed and when the root element is missing; document.Error()
    // tells which of the two to report.
    if (!root) {
        std::cerr << "Settings: cannot read \"" << filePath
                  << "\": " << (document.Error() ? document.ErrorStr() : "no <Settings> element")
                  << "; using the defaults" << std::endl;
        return false;
    }
    std::string unreadable;
    for (const tinyxml2::XMLElement* entry = root->FirstChildElement("Setting"); entry;
         entry = entry->NextSiblingElement("Setting")) {
        const char* name = entry->Attribute("Name");
        const SettingRow* row = name ? Find(name) : nullptr;
        if (!row) {
            // A setting of another version of the game: left for that version.
            continue;
        }
        int value = 0;
        const char* text = entry->Attribute("Value");
        // Stricter than Set, which would move the value: RenderScale="60" lies within 0 to 100,
        // but Clamped turns it into 50, so it is reported and the default 100 stays.
        if (!ParseInt(text, value) || value < row->minimum || value > row->maximum ||
            Clamped(*row, value) != value) {
            unreadable.append(unreadable.empty() ? "" : ", ")
                .append(row->name)
                .append("=\"")
                .append(text ? text : "")
                .append("\"");
            continue;
        }
        // Stored directly instead of through Set, so that loading neither writes the file nor
        // calls the listener.
        values[static_cast<size_t>(row - rows.data())] = value;
    }
    if (!unreadable.empty()) {
        std::cerr << "Settings: \"" << filePath << "\": cannot read " << unreadable
                  << "; using the defaults for them" << std::endl;
        // The readable settings stay in effect even though the result is false.
        return false;
    }
    return true;
}

std::string Settings::ToXml() const {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("Settings");
    document.InsertEndChild(root);
    for (size_t i = 0; i < rows.size(); ++i) {
        tinyxml2::XMLElement* entry = document.NewElement("Setting");
        entry->SetAttribute("Name", rows[i].name);
        entry->SetAttribute("Value", values[i]);
        root->InsertEndChild(entry);
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    return printer.CStr();
}

bool Settings::Save() const {
    if (path.empty()) {
        return false;
    }
    std::string reason;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // Ensure comes first because the file cannot be created in a folder that does not exist.
    if (!folder.empty() && !userfolders::Ensure(folder, &reason)) {
        std::cerr << "Settings: cannot write \"" << path << "\": " << reason << std::endl;
        return false;
    }
    if (!files::WriteAtomically(path, ToXml(), &reason)) {
        std::cerr << "Settings: cannot write \"" << path << "\": " << reason << std::endl;
        return false;
    }
    return true;
}
