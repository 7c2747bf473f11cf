// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Why a file cannot be read, told apart: a folder where a file should be, a file the process
// may not read and a missing file each get their own words and the system's reason, so a
// broken install is found without guessing from a parser's "file not found".
namespace files {

// Empty when the path names a regular file this process can open for reading; otherwise
// "missing (<reason>)", "a folder (<reason>)" or "unreadable (<reason>)", the reason being the
// system's text for the error.
std::string Problem(const std::string& path);

// Prints "Cannot read "<path>": <problem>" on standard error when the path is not a readable
// file. Returns whether it is one.
bool ReportUnreadable(const std::string& path);

// Reads the whole file, refusing one larger than limit bytes before reading it. On failure the
// bytes are cleared, the problem is reported as above and returned in problem.
bool ReadBytes(const std::string& path, size_t limit, std::vector<unsigned char>& bytes,
               std::string& problem);

// Writes the text to a new file beside the path, flushes it to disk and renames it over the
// path, so a crash or a full disk never leaves half a file and the old one stays until the new
// one is whole. The new file gets the usual permissions. On failure the old file is untouched,
// the temporary one is gone and the system's reason is in reason (when given).
bool WriteAtomically(const std::string& path, std::string_view text, std::string* reason = nullptr);

} // namespace files
