// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <sys/stat.h>

namespace userfolders {

namespace {

// Works out the player's folders from the environment and creates folders on request. ConfigDir
// and DataDir only build paths through Base; Ensure is what touches the disk.
constexpr const char* kAppFolder = "briska";

std::filesystem::path Base(const char* variable, const char* homeRelative) {
    // The variable wins if it is absolute, then HOME with the default subfolder; otherwise the
    // path is empty, which Ensure refuses.
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') {
        return std::filesystem::path(value) / kAppFolder;
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
        return std::filesystem::path(home) / homeRelative / kAppFolder;
    }
    return {};
}

} // namespace

std::filesystem::path ConfigDir() {
    return Base("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path DataDir() {
    return Base("XDG_DATA_HOME", ".local/share");
}

bool Ensure(const std::filesystem::path& dir, std::string* reason) {
    if (dir.empty()) {
        if (reason)
            *reason = "no home folder";
        return false;
    }
    // Made one level at a time so each new folder gets mode 0700, as the base-directory rules ask.
    std::filesystem::path partial;
    // For "/a/b" this tries "/", "/a" and "/a/b" in turn. Levels that exist answer EEXIST and keep
    // their mode.
    for (const auto& piece : dir) {
        partial /= piece;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            if (reason)
                *reason = std::strerror(errno);
            return false;
        }
    }
    std::error_code error;
    // EEXIST also comes back when a plain file has that name, so only this check proves that dir
    // is a folder.
    if (!std::filesystem::is_directory(dir, error)) {
        if (reason)
            *reason = error ? error.message() : "not a folder";
        return false;
    }
    return true;
}

} // namespace userfolders
