// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tinyxml2.h>

// What a level file may say about its level beside its entities: attributes of the element of
// its first top-level "CAMERA" entity, whose music is the beat clock and whose camera takes the
// offset. Older files have none; then the level table's rule stands.
struct LevelSettings {
    std::optional<int> tempo;
    std::optional<Vector3> cameraOffset;
};

namespace level {

// Files at least this long are parsed in parts on worker threads (tests lower it).
extern size_t partsFromBytes;

// Parses the level file as consecutive parts, each a run of whole top-level elements, on
// worker threads. Their top-level elements, in order, are those of the whole file. Empty when
// the file is short, cannot be read or split with certainty (anything but comments, elements
// and white space between the top-level elements), or any part fails to parse: the caller then
// parses the whole file as one document, which also gives the exact error.
// firstLines, when given, gets the file line each part's text starts on, for messages that name
// an element's line.
std::vector<std::unique_ptr<tinyxml2::XMLDocument>> ParseInParts(const std::string& path,
                                                                 std::vector<int>* firstLines = nullptr);

// The settings of the documents' first top-level element named "CAMERA"; a value counts only
// when it reads (the tempo as a positive integer, the offset with all three of its reals).
LevelSettings ReadSettings(const std::vector<std::unique_ptr<tinyxml2::XMLDocument>>& documents);
// Writes the settings that have a value onto the camera entity's element.
void WriteSettings(tinyxml2::XMLElement* cameraObject, const LevelSettings& settings);

inline constexpr const char* kTempoAttribute = "Tempo";
inline constexpr const char* kCameraOffsetAttributes[3] = {"CameraOffsetX", "CameraOffsetY", "CameraOffsetZ"};
// The most attributes one element of a game file may carry: real elements carry at most a few
// dozen, and the XML parser's work per element grows with the square of its attribute count
// (100,000 attributes on one element took it 35 s).
inline constexpr size_t kMostAttributes = 1000;

// Zero when no element of the text carries more than kMostAttributes attributes; otherwise the
// line on which the first such element starts. One pass over the text; comments, CDATA and
// processing instructions are passed over.
int ElementWithTooManyAttributes(std::string_view text);

// Loads a level, list or archetype file: what is not a regular file, a file larger than
// files::kMostTextBytes and one whose elements carry too many attributes are refused with one
// "Cannot read" line before the parser sees them; a parse that fails prints the parser's
// description. A file that is missing, a folder or not ours to read gives the parser's own result
// and line after the "Cannot read" one, as LoadFile always has; a refused file gives
// XML_ERROR_FILE_COULD_NOT_BE_OPENED. The document keeps what the parser read.
tinyxml2::XMLError LoadXmlFile(tinyxml2::XMLDocument& document, const std::string& path);

} // namespace level
