// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Shared by the harnesses: every loader under test reads a path, so each input is written to
// one scratch file per process first.
namespace fuzz {

// Writes the bytes to this process's scratch file with the given suffix and returns its path.
std::string WriteScratch(const uint8_t* data, size_t size, const char* suffix);

// Sends the loaders' standard output and error (their reports on every input) nowhere, once.
// Sanitizer reports write to the file descriptor and still show.
void Quiet();

} // namespace fuzz
