// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/XmlValues.h"

#include "engine/FileCheck.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace xml {

bool QueryReal(const tinyxml2::XMLElement* element, const char* name, float& value) {
    return ScanReal(element ? element->Attribute(name) : nullptr, value);
}

bool ScanReal(const char* text, float& value) {
    if (!text) {
        return false;
    }
    // What sscanf's %lf reads, without its set-up per call (levels hold thousands of these).
    char* end = nullptr;
    const double scanned = std::strtod(text, &end);
    if (end == text) {
        return false;
    }
    value = static_cast<float>(scanned);
    return true;
}

bool QueryInt(const tinyxml2::XMLElement* element, const char* name, int& value) {
    return ScanInt(element ? element->Attribute(name) : nullptr, value);
}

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

bool QueryString(const tinyxml2::XMLElement* element, const char* name, std::string& value) {
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text) {
        return false;
    }
    value = text;
    return true;
}

std::string FormatReal(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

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

void SetBoolDigit(tinyxml2::XMLElement* element, const char* name, bool value) {
    element->SetAttribute(name, value ? "1" : "0");
}

void SetString(tinyxml2::XMLElement* element, const char* name, const std::string& value) {
    element->SetAttribute(name, value.c_str());
}

bool SaveDocument(tinyxml2::XMLDocument& document, const std::string& path, std::string* reason) {
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // The printer's size counts the closing zero.
    return files::WriteAtomically(path, std::string_view(printer.CStr(), printer.CStrSize() - 1), reason);
}

} // namespace xml
