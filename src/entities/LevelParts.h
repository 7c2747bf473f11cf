// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
}

namespace level {

// Files at least this long are parsed in parts on worker threads (tests lower it).
extern size_t partsFromBytes;

// Parses the level file as consecutive parts, each a run of whole top-level elements, on
// worker threads. Their top-level elements, in order, are those of the whole file. Empty when
// the file is short, cannot be read or split with certainty (anything but comments, elements
// and white space between the top-level elements), or any part fails to parse: the caller then
// parses the whole file as one document, which also gives the exact error.
std::vector<std::unique_ptr<tinyxml2::XMLDocument>> ParseInParts(const std::string& path);

} // namespace level
