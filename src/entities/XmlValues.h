// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

// The value rules of level and archetype files, in one place for every component.
// A query changes its output only when the attribute exists and scans as exactly one value;
// otherwise the field keeps its default.
namespace xml {

// The leading real of the text, as "%lf" reads it; false without one.
bool ScanDouble(const char* text, double& value);
// The leading integer of the text, as "%d" reads it, in 64 bits so that a value past int is seen
// for what it is instead of wrapping (past 64 bits: held at their ends); false without one.
bool ScanLong(const char* text, long long& value);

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

// The values a number of a file may take. A value past a bound keeps what the reader had
// before (the key's default), or takes the bound when the range clamps: for keys where the
// nearest value is plainly what the designer meant (a colour channel of 1.2).
struct Range {
    double lowest = 0.0;
    double highest = 0.0;
    bool clamps = false;
};

// The same queries for a number with a range: a value outside it, or one that is not a finite
// number, gives one line naming the file, the element's line, what is read (a component's ID,
// with a child's element when it is one) and the value, and does not change the output
// (clamping aside). A text that does not scan at all is left to the plain rule above.
bool QueryReal(const tinyxml2::XMLElement* element, const char* name, float& value, const Range& range,
               const char* what);
bool QueryInt(const tinyxml2::XMLElement* element, const char* name, int& value, const Range& range,
              const char* what);
// The same for an attribute's text already found on the element.
bool ScanReal(const char* text, float& value, const Range& range, const tinyxml2::XMLElement* element,
              const char* what, const char* name);
bool ScanInt(const char* text, int& value, const Range& range, const tinyxml2::XMLElement* element,
             const char* what, const char* name);

// Says something about an element of the file being read: "Level: "<file>": line <n>: <text>" on
// standard error, or to the collector in place.
void ReportAt(const tinyxml2::XMLElement* element, const std::string& text);

// Names the file whose elements are read while it lives, and the file line of the text's first
// line (a big level is parsed in parts, each counting its lines from 1). Reads outside one name
// no file (a paste from the clipboard).
class ReadingFile {
public:
    explicit ReadingFile(std::string path, int firstLine = 1);
    ~ReadingFile();
    ReadingFile(const ReadingFile&) = delete;
    ReadingFile& operator=(const ReadingFile&) = delete;

private:
    std::string previousPath;
    int previousFirstLine;
};

// While it lives, the lines ReportAt would print are kept here instead, each as
// "line <n>: <text>" (the level checker's findings).
class CollectedReports {
public:
    CollectedReports();
    ~CollectedReports();
    CollectedReports(const CollectedReports&) = delete;
    CollectedReports& operator=(const CollectedReports&) = delete;

    std::vector<std::string> lines;

private:
    CollectedReports* previous;
};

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
