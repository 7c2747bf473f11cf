// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

// Where a player's own files live, by the XDG base-directory rules: settings under
// $XDG_CONFIG_HOME/briska (default ~/.config/briska), progress, the user's levels, runs,
// autosaves and the GUI's layout under $XDG_DATA_HOME/briska (default ~/.local/share/briska).
// A variable that is unset, empty or not an absolute path counts as unset, as the rules say.
namespace userfolders {

// The folder for settings; empty when neither the variable nor HOME gives one.
std::filesystem::path ConfigDir();

// The folder for data the game writes; empty when neither the variable nor HOME gives one.
std::filesystem::path DataDir();

// Makes the folder and its missing parents (new ones private to the user). Returns whether the
// folder exists afterwards; on failure the system's reason is in reason (when given).
bool Ensure(const std::filesystem::path& dir, std::string* reason = nullptr);

} // namespace userfolders
