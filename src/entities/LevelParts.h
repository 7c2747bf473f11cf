// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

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
std::vector<std::unique_ptr<tinyxml2::XMLDocument>> ParseInParts(const std::string& path);

// The settings of the documents' first top-level element named "CAMERA"; a value counts only
// when it reads (the tempo as a positive integer, the offset with all three of its reals).
LevelSettings ReadSettings(const std::vector<std::unique_ptr<tinyxml2::XMLDocument>>& documents);
// Writes the settings that have a value onto the camera entity's element.
void WriteSettings(tinyxml2::XMLElement* cameraObject, const LevelSettings& settings);

inline constexpr const char* kTempoAttribute = "Tempo";
inline constexpr const char* kCameraOffsetAttributes[3] = {"CameraOffsetX", "CameraOffsetY", "CameraOffsetZ"};

} // namespace level
