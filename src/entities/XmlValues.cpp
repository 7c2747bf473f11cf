#include "entities/XmlValues.h"

#include <tinyxml2.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace xml {

bool QueryReal(const tinyxml2::XMLElement* element, const char* name, float& value) {
    const char* text = element ? element->Attribute(name) : nullptr;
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
    const char* text = element ? element->Attribute(name) : nullptr;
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
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text) {
        return false;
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
    const auto fail = [&](const std::string& why) {
        if (reason) {
            *reason = why;
        }
        return false;
    };
    // Beside the target, so the rename stays on one file system and replaces it in one step.
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        return fail(std::strerror(errno));
    }
    std::FILE* file = fdopen(descriptor, "w");
    if (!file) {
        const std::string why = std::strerror(errno);
        close(descriptor);
        std::remove(temporary.c_str());
        return fail(why);
    }
    tinyxml2::XMLPrinter printer(file);
    document.Print(&printer);
    errno = 0;
    bool written = std::fflush(file) == 0 && std::ferror(file) == 0;
    if (written && fsync(fileno(file)) != 0) {
        written = false;
    }
    std::string why = errno != 0 ? std::strerror(errno) : "write failed";
    if (std::fclose(file) != 0 && written) {
        written = false;
        why = std::strerror(errno);
    }
    if (!written) {
        std::remove(temporary.c_str());
        return fail(why);
    }
    // mkstemp makes the file private; a saved level is as readable as any other file here.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(temporary.c_str(), 0666 & ~mask);
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        return fail(error.message());
    }
    return true;
}

} // namespace xml
