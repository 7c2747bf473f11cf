// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

// The value rules of level and archetype files, in one place for every component.
// A query changes its output only when the attribute exists and scans as exactly one value;
// otherwise the field keeps its default.
namespace xml {

// Reals are scanned with "%lf" and stored as float.
bool QueryReal(const tinyxml2::XMLElement* element, const char* name, float& value);
// The same rule for an attribute's text already found (null: no attribute).
bool ScanReal(const char* text, float& value);
// Integers are scanned with "%d".
bool QueryInt(const tinyxml2::XMLElement* element, const char* name, int& value);
bool ScanInt(const char* text, int& value);
// "true", "yes", "1" and "false", "no", "0", in any case.
bool QueryBool(const tinyxml2::XMLElement* element, const char* name, bool& value);
bool ScanBool(const char* text, bool& value);
bool QueryString(const tinyxml2::XMLElement* element, const char* name, std::string& value);

// Reals are written from the float as a double with "%g" (six significant digits).
void SetReal(tinyxml2::XMLElement* element, const char* name, float value);
void SetInt(tinyxml2::XMLElement* element, const char* name, int value);
// Each component writes its booleans either as words or as digits.
void SetBoolWord(tinyxml2::XMLElement* element, const char* name, bool value);
void SetBoolDigit(tinyxml2::XMLElement* element, const char* name, bool value);
void SetString(tinyxml2::XMLElement* element, const char* name, const std::string& value);

// The text "%g" makes of a float; exposed for the editor and tests.
std::string FormatReal(float value);

// Writes the document with tinyxml2's printer (4-space indentation, no declaration) into a new
// file beside the target, flushes it to disk and renames it over the target, so a crash or a
// full disk never leaves a half-written file. Returns false, leaves an existing file untouched
// and, when asked, says why, when the file cannot be written.
bool SaveDocument(tinyxml2::XMLDocument& document, const std::string& path, std::string* reason = nullptr);

} // namespace xml
