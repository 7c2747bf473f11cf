// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/XmlValues.h"

#include "engine/FileCheck.h"

#include <tinyxml2.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <utility>

namespace xml {

// Turns attribute text into floats, integers, booleans and strings, and writes such values back as
// text. The number and boolean queries fetch the attribute, pass null when the element or
// attribute is absent, and leave the rest to the matching scan, which changes its output only when
// it returns true. The overloads with a Range also check bounds and send rejected or clamped
// values through ReportValue to ReportAt. ReportAt takes the file name, line offset and collector
// from per-thread state, which ReadingFile and CollectedReports set on construction and put back
// on destruction, so they must be alive before the reading starts.
bool QueryReal(const tinyxml2::XMLElement* element, const char* name, float& value) {
    return ScanReal(element ? element->Attribute(name) : nullptr, value);
}

bool ScanDouble(const char* text, double& value) {
    if (!text) {
        return false;
    }
    // What sscanf's %lf reads, without its set-up per call (levels hold thousands of these).
    char* end = nullptr;
    const double scanned = std::strtod(text, &end);
    // An end that has not moved means no number was found, as in "" or "abc". Text after a number
    // is ignored: "12abc" gives 12.
    if (end == text) {
        return false;
    }
    value = scanned;
    return true;
}

bool ScanLong(const char* text, long long& value) {
    if (!text) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long long scanned = std::strtoll(text, &end, 10);
    if (end == text) {
        return false;
    }
    value = scanned;
    return true;
}

bool ScanReal(const char* text, float& value) {
    double scanned = 0.0;
    if (!ScanDouble(text, scanned)) {
        return false;
    }
    value = static_cast<float>(scanned);
    return true;
}

bool QueryInt(const tinyxml2::XMLElement* element, const char* name, int& value) {
    return ScanInt(element ? element->Attribute(name) : nullptr, value);
}

// Scans into a local so that a failed scan leaves the caller's value alone. The test is against 1
// because sscanf returns EOF, not 0, for empty text.
bool ScanInt(const char* text, int& value) {
    int scanned = 0;
    if (!text || std::sscanf(text, "%d", &scanned) != 1) {
        return false;
    }
    value = scanned;
    return true;
}

namespace {
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, so bytes above 127 must go
        // through unsigned char first.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}
} // namespace

bool QueryBool(const tinyxml2::XMLElement* element, const char* name, bool& value) {
    return ScanBool(element ? element->Attribute(name) : nullptr, value);
}

// The whole text has to match a word, unlike the number scans, which skip leading white space and
// ignore what follows: "true " gives false and leaves the value as it was.
bool ScanBool(const char* text, bool& value) {
    if (!text) {
        return false;
    }
    // Files written by the game hold digits; those need no word comparison.
    if ((text[0] == '0' || text[0] == '1') && text[1] == '\0') {
        value = text[0] == '1';
        return true;
    }
    for (const char* word : {"true", "yes", "1"}) {
        if (EqualsIgnoringCase(text, word)) {
            value = true;
            return true;
        }
    }
    for (const char* word : {"false", "no", "0"}) {
        if (EqualsIgnoringCase(text, word)) {
            value = false;
            return true;
        }
    }
    return false;
}

// An attribute that is present but empty counts as found: the value becomes empty and the result
// is true.
bool QueryString(const tinyxml2::XMLElement* element, const char* name, std::string& value) {
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text) {
        return false;
    }
    value = text;
    return true;
}

namespace {

// The file being read, for the lines about its numbers; one per thread, as levels are read on
// the main thread and the checker may run anywhere.
thread_local std::string readingPath;
thread_local int readingFirstLine = 1;
// The innermost live CollectedReports of this thread; null sends reports to standard error.
thread_local CollectedReports* collector = nullptr;

// A bound as a designer would type it: whole numbers without an exponent.
std::string FormatBound(double value) {
    char buffer[64];
    // With %g alone a bound of 1000000 would read "1e+06"; here it prints in full, while 0.5 still
    // goes through %g.
    if (std::fabs(value) < 1e15 && value == std::floor(value)) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    } else {
        std::snprintf(buffer, sizeof buffer, "%g", value);
    }
    return buffer;
}

std::string Quoted(const char* text) {
    std::string quoted(1, '"');
    quoted.append(text ? text : "").push_back('"');
    return quoted;
}

// The line for a value that cannot be used; clamped says what it became instead of what it kept.
void ReportValue(const tinyxml2::XMLElement* element, const char* what, const char* name, const char* text,
                 bool finite, const Range& range, const std::string& result, bool clamped) {
    // A value of a megabyte is named by its start.
    constexpr size_t kMostShown = 40;
    // The text must not be null here; both callers have already scanned a number from it.
    const std::string_view value(text);
    const std::string shown = value.size() > kMostShown
                                  ? files::Printable(value.substr(0, kMostShown)) + "..."
                                  : files::Printable(value);
    std::string line = Quoted(what);
    line.append(1, ' ').append(name).append(1, ' ').append(shown);
    if (finite) {
        line.append(" is out of range (")
            .append(FormatBound(range.lowest))
            .append(" to ")
            .append(FormatBound(range.highest))
            .append(1, ')');
    } else {
        line.append(" is not a finite number");
    }
    // The result is the caller's value formatted at the time of the call, so a clamping caller
    // must store the bound before it reports.
    line.append(clamped ? "; it is set to " : "; it keeps ").append(result);
    ReportAt(element, line);
}

} // namespace

void ReportAt(const tinyxml2::XMLElement* element, const std::string& text) {
    const int line = (element ? element->GetLineNum() : 0) + readingFirstLine - 1;
    if (collector) {
        collector->lines.push_back(
            std::string("line ").append(std::to_string(line)).append(": ").append(text));
        return;
    }
    std::string out = "Level: ";
    if (!readingPath.empty()) {
        out.append(1, '"').append(files::Printable(readingPath)).append("\": ");
    }
    out.append("line ").append(std::to_string(line)).append(": ").append(text).append(1, '\n');
    std::cerr << out << std::flush;
}

// The old path is moved out before the body overwrites it, so readers can nest. They must end in
// reverse order on the thread that made them, since the state is per thread.
ReadingFile::ReadingFile(std::string path, int firstLine)
    : previousPath(std::move(readingPath)), previousFirstLine(readingFirstLine) {
    readingPath = std::move(path);
    readingFirstLine = firstLine;
}

ReadingFile::~ReadingFile() {
    readingPath = std::move(previousPath);
    readingFirstLine = previousFirstLine;
}

// Collectors form a stack through their previous pointers: a nested one takes all lines until it
// ends, then the outer one resumes.
CollectedReports::CollectedReports() : previous(collector) {
    collector = this;
}

CollectedReports::~CollectedReports() {
    collector = previous;
}

bool ScanReal(const char* text, float& value, const Range& range, const tinyxml2::XMLElement* element,
              const char* what, const char* name) {
    double scanned = 0.0;
    if (!ScanDouble(text, scanned)) {
        return false;
    }
    // This must come before the bounds test: NaN compares false with both bounds and would be
    // stored as valid. Infinity, which "1e999" also scans to, is refused even when the range
    // clamps.
    if (std::isnan(scanned) || std::isinf(scanned)) {
        ReportValue(element, what, name, text, false, range, FormatReal(value), false);
        return false;
    }
    if (scanned < range.lowest || scanned > range.highest) {
        if (!range.clamps) {
            ReportValue(element, what, name, text, true, range, FormatReal(value), false);
            return false;
        }
        // A clamped value counts as read: with a clamping range of 0 to 1, "1.2" stores 1, prints
        // a line and returns true.
        value = static_cast<float>(scanned < range.lowest ? range.lowest : range.highest);
        ReportValue(element, what, name, text, true, range, FormatReal(value), true);
        return true;
    }
    value = static_cast<float>(scanned);
    return true;
}

bool ScanInt(const char* text, int& value, const Range& range, const tinyxml2::XMLElement* element,
             const char* what, const char* name) {
    long long scanned = 0;
    if (!ScanLong(text, scanned)) {
        return false;
    }
    // Checking the 64-bit number first keeps "3000000000" from wrapping into range. The narrowing
    // below relies on the range's bounds fitting in an int.
    const bool outside =
        static_cast<double>(scanned) < range.lowest || static_cast<double>(scanned) > range.highest;
    if (!outside) {
        value = static_cast<int>(scanned);
        return true;
    }
    if (!range.clamps) {
        ReportValue(element, what, name, text, true, range, std::to_string(value), false);
        return false;
    }
    // A fractional bound loses its fraction here, so a highest of 2.5 would store 2.
    value = static_cast<int>(static_cast<double>(scanned) < range.lowest ? range.lowest : range.highest);
    ReportValue(element, what, name, text, true, range, std::to_string(value), true);
    return true;
}

bool QueryReal(const tinyxml2::XMLElement* element, const char* name, float& value, const Range& range,
               const char* what) {
    return ScanReal(element ? element->Attribute(name) : nullptr, value, range, element, what, name);
}

bool QueryInt(const tinyxml2::XMLElement* element, const char* name, int& value, const Range& range,
              const char* what) {
    return ScanInt(element ? element->Attribute(name) : nullptr, value, range, element, what, name);
}

// Six significant digits hide float noise, so 0.1f gives "0.1", but larger numbers lose digits:
// 1234567 becomes "1.23457e+06".
std::string FormatReal(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

// The setters need a real element, unlike the queries, which accept null. An attribute that
// already exists is overwritten.
void SetReal(tinyxml2::XMLElement* element, const char* name, float value) {
    element->SetAttribute(name, FormatReal(value).c_str());
}

void SetInt(tinyxml2::XMLElement* element, const char* name, int value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    element->SetAttribute(name, buffer);
}

void SetBoolWord(tinyxml2::XMLElement* element, const char* name, bool value) {
    element->SetAttribute(name, value ? "true" : "false");
}

// ScanBool reads both this form and the words back.
void SetBoolDigit(tinyxml2::XMLElement* element, const char* name, bool value) {
    element->SetAttribute(name, value ? "1" : "0");
}

void SetString(tinyxml2::XMLElement* element, const char* name, const std::string& value) {
    element->SetAttribute(name, value.c_str());
}

bool SaveDocument(tinyxml2::XMLDocument& document, const std::string& path, std::string* reason) {
    // The whole document is printed to memory before any file is written.
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // The printer's size counts the closing zero.
    return files::WriteAtomically(path, std::string_view(printer.CStr(), printer.CStrSize() - 1), reason);
}

} // namespace xml
