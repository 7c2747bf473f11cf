// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Where the game's shipped data (the "Resources" folder) is found, and whether the files the
// game makes (quick saves, recorded runs, the GUI's layout) may go beside it.
namespace datafolder {

// The folders that may hold "Resources", in the order they are tried: the working directory
// (a checkout, and where the tests run), ../share/briska beside the executable (an installed
// game, wherever it was installed to), then the install prefix compiled in. Each is made
// absolute and lexically normal; repeats are left out. Empty arguments are skipped.
std::vector<std::filesystem::path> Places(const std::filesystem::path& workingDir,
                                          const std::filesystem::path& executable,
                                          const std::filesystem::path& installedDataDir);

// The first place with a "Resources" folder, or empty when none has one.
std::filesystem::path FirstWithData(const std::vector<std::filesystem::path>& places);

// The line printed when no place holds the data: the places, in order, as looked in.
std::string NotFoundLine(const std::vector<std::filesystem::path>& places);

// The running executable's own path (empty when the system does not say).
std::filesystem::path ExecutablePath();

// Whether the game's own files go under the user's data folder instead of the data folder: set
// once at start-up, when the data folder is not the working directory or cannot be written.
// Off by default, so tests and tools write where they always did.
void SetUserWrites(bool on);
bool UserWrites();

// Whether new files can be made in this folder by this process.
bool Writable(const std::filesystem::path& folder);

} // namespace datafolder
