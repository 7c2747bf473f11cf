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

// Whether the path names something that is neither a file nor a folder (a pipe, a socket, a
// device): a library that opens files itself could wait on it for ever or read without end.
// What is missing, a folder or not ours to read it fails on at once, in its own words.
bool IsSpecialFile(const std::string& path);

// The most bytes a text file of the game (a level, a list, a run file, a script) may hold: far
// above any real one (the largest level is under 1 MB), and small enough to read at once.
inline constexpr size_t kMostTextBytes = 64u * 1024u * 1024u;

// Reads the whole file, refusing one larger than limit bytes before reading it. On failure the
// bytes are cleared, the problem is reported as above and returned in problem.
bool ReadBytes(const std::string& path, size_t limit, std::vector<unsigned char>& bytes,
               std::string& problem);

// ReadBytes into a string.
bool ReadText(const std::string& path, size_t limit, std::string& text, std::string& problem);

// Whether a file name is one of WriteAtomically's temporaries: the target's name, a dot and six
// letters or digits ("Level.xml.a1B2c3").
bool IsSaveTemporary(const std::string& fileName);

// Removes the temporaries a save into this folder left when it was killed before its rename:
// private files of this user, named as IsSaveTemporary says after a name with the extension
// given ("xml"), last written before this process started, so no save in progress is touched.
// Returns how many went.
int RemoveStaleTemporaries(const std::string& folder, const std::string& extension);

// The text with control bytes (and the byte 0x7f) written as \xNN, for lines that quote what a
// file holds: a file's bytes never reach the terminal as commands.
std::string Printable(std::string_view text);

// Empty when WriteAtomically could write the path now: its folder takes a new file (tried with a
// temporary that is removed at once) and the path is not a folder; otherwise the system's reason.
std::string WriteProblem(const std::string& path);

// Writes the text to a new file beside the path, flushes it to disk and renames it over the
// path, so a crash or a full disk never leaves half a file and the old one stays until the new
// one is whole. The new file gets the usual permissions. Stale temporaries of earlier saves into
// the folder are removed first. On failure the old file is untouched,
// the temporary one is gone and the system's reason is in reason (when given).
bool WriteAtomically(const std::string& path, std::string_view text, std::string* reason = nullptr);

} // namespace files
