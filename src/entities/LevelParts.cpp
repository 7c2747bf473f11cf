// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/LevelParts.h"

#include "entities/XmlValues.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

namespace level {

size_t partsFromBytes = 512 * 1024;

namespace {

constexpr size_t kMostParts = 4;
// Bigger files are left to the whole parse, which reports what it makes of them.
constexpr std::uintmax_t kMostBytes = std::uintmax_t{1} << 30;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where each top-level element after the first starts. False when the text holds anything that
// makes the split uncertain: text, CDATA or a declaration between the top-level elements, a
// declaration after an element, unbalanced tags or an unfinished construct.
bool FindTopLevelStarts(const std::string& text, std::vector<size_t>& starts) {
    const char* p = text.data();
    const size_t n = text.size();
    size_t i = 0;
    if (n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
        i = 3;
    }
    int depth = 0;
    bool seenElement = false;
    while (i < n) {
        if (depth == 0) {
            if (IsSpace(p[i])) {
                ++i;
                continue;
            }
            if (p[i] != '<') {
                return false;
            }
        } else {
            const void* open = std::memchr(p + i, '<', n - i);
            if (!open) {
                return false;
            }
            i = static_cast<size_t>(static_cast<const char*>(open) - p);
        }
        if (i + 1 >= n) {
            return false;
        }
        const char next = p[i + 1];
        if (next == '!') {
            if (text.compare(i, 4, "<!--") != 0) {
                return false;
            }
            const size_t end = text.find("-->", i + 4);
            if (end == std::string::npos) {
                return false;
            }
            i = end + 3;
            continue;
        }
        if (next == '?') {
            const size_t end = text.find("?>", i + 2);
            if (seenElement || end == std::string::npos) {
                return false;
            }
            i = end + 2;
            continue;
        }
        const bool closing = next == '/';
        if (!closing && depth == 0) {
            if (seenElement) {
                starts.push_back(i);
            }
            seenElement = true;
        }
        // The tag ends at the first '>' outside a quoted attribute value.
        size_t j = i + 1;
        char quote = 0;
        for (; j < n; ++j) {
            const char c = p[j];
            if (quote != 0) {
                if (c == quote) {
                    quote = 0;
                }
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (j >= n) {
            return false;
        }
        if (closing) {
            if (--depth < 0) {
                return false;
            }
        } else if (p[j - 1] != '/') {
            ++depth;
        }
        i = j + 1;
    }
    return depth == 0 && !starts.empty();
}

} // namespace

std::vector<std::unique_ptr<tinyxml2::XMLDocument>> ParseInParts(const std::string& path) {
    std::vector<std::unique_ptr<tinyxml2::XMLDocument>> parts;
    // Only a regular file: a folder opens as a stream too, with a nonsense length.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return parts;
    }
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    if (error || length < partsFromBytes || length > kMostBytes) {
        return parts;
    }
    std::ifstream file(path, std::ios::binary);
    std::string text(static_cast<size_t>(length), '\0');
    if (!file || !file.read(text.data(), static_cast<std::streamsize>(length)) || file.peek() != EOF) {
        // Unreadable, or changed while read: the whole parse deals with it.
        return parts;
    }
    std::vector<size_t> starts;
    if (!FindTopLevelStarts(text, starts)) {
        return parts;
    }

    // Cut at the top-level element starts nearest to equal shares of the text.
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMostParts);
    std::vector<size_t> cuts{0};
    for (size_t k = 1; k < threads; ++k) {
        const auto at = std::lower_bound(starts.begin(), starts.end(), text.size() * k / threads);
        if (at != starts.end() && *at > cuts.back()) {
            cuts.push_back(*at);
        }
    }
    cuts.push_back(text.size());

    const size_t count = cuts.size() - 1;
    parts.resize(count);
    std::vector<tinyxml2::XMLError> results(count, tinyxml2::XML_SUCCESS);
    auto parse = [&](size_t k) {
        parts[k] = std::make_unique<tinyxml2::XMLDocument>();
        results[k] = parts[k]->Parse(text.data() + cuts[k], cuts[k + 1] - cuts[k]);
    };
    std::vector<std::thread> workers;
    size_t started = 1;
    try {
        for (; started < count; ++started) {
            workers.emplace_back(parse, started);
        }
    } catch (const std::system_error&) {
        // No more threads to be had: the rest is parsed here.
    }
    parse(0);
    for (size_t k = started; k < count; ++k) {
        parse(k);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    if (std::any_of(results.begin(), results.end(),
                    [](tinyxml2::XMLError e) { return e != tinyxml2::XML_SUCCESS; })) {
        parts.clear();
    }
    return parts;
}

LevelSettings ReadSettings(const std::vector<std::unique_ptr<tinyxml2::XMLDocument>>& documents) {
    LevelSettings settings;
    for (const auto& document : documents) {
        for (const tinyxml2::XMLElement* element = document->FirstChildElement(); element;
             element = element->NextSiblingElement()) {
            const char* name = element->Attribute("Name");
            if (!name || std::strcmp(name, "CAMERA") != 0) {
                continue;
            }
            int tempo = 0;
            // A tempo of 0 or less would stop every beat; such a file keeps the table's.
            if (xml::QueryInt(element, kTempoAttribute, tempo) && tempo > 0) {
                settings.tempo = tempo;
            }
            Vector3 offset;
            if (xml::QueryReal(element, kCameraOffsetAttributes[0], offset.x) &&
                xml::QueryReal(element, kCameraOffsetAttributes[1], offset.y) &&
                xml::QueryReal(element, kCameraOffsetAttributes[2], offset.z)) {
                settings.cameraOffset = offset;
            }
            return settings;
        }
    }
    return settings;
}

void WriteSettings(tinyxml2::XMLElement* cameraObject, const LevelSettings& settings) {
    if (!cameraObject) {
        return;
    }
    if (settings.tempo) {
        xml::SetInt(cameraObject, kTempoAttribute, *settings.tempo);
    }
    if (settings.cameraOffset) {
        xml::SetReal(cameraObject, kCameraOffsetAttributes[0], settings.cameraOffset->x);
        xml::SetReal(cameraObject, kCameraOffsetAttributes[1], settings.cameraOffset->y);
        xml::SetReal(cameraObject, kCameraOffsetAttributes[2], settings.cameraOffset->z);
    }
}

} // namespace level
