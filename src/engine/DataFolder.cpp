// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/DataFolder.h"

#include <algorithm>
#include <system_error>

#include <unistd.h>

namespace datafolder {

namespace {

bool userWrites = false;

// Works on the path's text alone, so the folder need not exist and symbolic links are not
// resolved. The result is absolute only if path or base is.
std::filesystem::path Normal(const std::filesystem::path& path, const std::filesystem::path& base) {
    std::filesystem::path full = path.is_absolute() ? path : base / path;
    full = full.lexically_normal();
    // "a/b/" and "a/b" are one folder.
    if (full.has_relative_path() && full.filename().empty()) {
        // The root "/" has an empty filename too, but no relative path, so it is kept as it is.
        full = full.parent_path();
    }
    return full;
}

} // namespace

std::vector<std::filesystem::path> Places(const std::filesystem::path& workingDir,
                                          const std::filesystem::path& executable,
                                          const std::filesystem::path& installedDataDir) {
    std::vector<std::filesystem::path> places;
    const auto add = [&](const std::filesystem::path& place) {
        if (place.empty()) {
            return;
        }
        const std::filesystem::path normal = Normal(place, workingDir);
        // The first occurrence stays, so a repeated folder keeps its earlier turn.
        if (std::find(places.begin(), places.end(), normal) == places.end()) {
            places.push_back(normal);
        }
    };
    add(workingDir);
    if (!executable.empty()) {
        // For /usr/bin/briska this gives /usr/bin/../share/briska, which Normal shortens to
        // /usr/share/briska.
        add(executable.parent_path() / ".." / "share" / "briska");
    }
    add(installedDataDir);
    return places;
}

std::filesystem::path FirstWithData(const std::vector<std::filesystem::path>& places) {
    for (const std::filesystem::path& place : places) {
        std::error_code error;
        // With the error code, a place that cannot be examined counts as having no data instead of
        // throwing, and the search goes on.
        if (std::filesystem::is_directory(place / "Resources", error)) {
            return place;
        }
    }
    return {};
}

std::string NotFoundLine(const std::vector<std::filesystem::path>& places) {
    std::string line = "briska: cannot find the game's data (a \"Resources\" folder) in ";
    for (size_t i = 0; i < places.size(); ++i) {
        if (i > 0) {
            // Three places read "a, b or c"; two read "a or b".
            line += i + 1 == places.size() ? " or " : ", ";
        }
        line += places[i].string();
    }
    return line;
}

std::filesystem::path ExecutablePath() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    // An empty path makes Places leave out the folder beside the executable.
    return error ? std::filesystem::path() : path;
}

void SetUserWrites(bool on) {
    userWrites = on;
}

bool UserWrites() {
    return userWrites;
}

bool Writable(const std::filesystem::path& folder) {
    // Making a file in a folder takes search permission as well as write permission.
    return !folder.empty() && access(folder.c_str(), W_OK | X_OK) == 0;
}

} // namespace datafolder
