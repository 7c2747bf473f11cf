// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/LevelParts.h"

#include "engine/FileCheck.h"
#include "entities/XmlValues.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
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

std::vector<std::unique_ptr<tinyxml2::XMLDocument>> ParseInParts(const std::string& path,
                                                                 std::vector<int>* firstLines) {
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
    // A file the whole load refuses is not handed to the parser here either.
    if (ElementWithTooManyAttributes(text) != 0 || !FindTopLevelStarts(text, starts)) {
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
    } else if (firstLines) {
        firstLines->assign(1, 1);
        for (size_t k = 1; k < count; ++k) {
            firstLines->push_back(
                firstLines->back() +
                static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(cuts[k - 1]),
                                            text.begin() + static_cast<std::ptrdiff_t>(cuts[k]), '\n')));
        }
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
            // Beats a minute: past these a slot is shorter than a frame, or a loop longer than any
            // track.
            constexpr xml::Range kTempo{1.0, 1000.0};
            if (xml::QueryInt(element, kTempoAttribute, tempo, kTempo, "CAMERA") && tempo > 0) {
                settings.tempo = tempo;
            }
            Vector3 offset;
            constexpr xml::Range kOffset{-1e6, 1e6};
            if (xml::QueryReal(element, kCameraOffsetAttributes[0], offset.x, kOffset, "CAMERA") &&
                xml::QueryReal(element, kCameraOffsetAttributes[1], offset.y, kOffset, "CAMERA") &&
                xml::QueryReal(element, kCameraOffsetAttributes[2], offset.z, kOffset, "CAMERA")) {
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

int ElementWithTooManyAttributes(std::string_view text) {
    const size_t n = text.size();
    int line = 1;
    size_t i = 0;
    // Moves i past the next occurrence of the ending, counting lines on the way; false at the end.
    const auto skipPast = [&](std::string_view ending) {
        const size_t at = text.find(ending, i);
        const size_t stop = at == std::string_view::npos ? n : at + ending.size();
        line += static_cast<int>(
            std::count(text.begin() + static_cast<long>(i), text.begin() + static_cast<long>(stop), '\n'));
        i = stop;
    };
    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
        }
        if (c != '<') {
            ++i;
            continue;
        }
        if (text.compare(i, 4, "<!--") == 0) {
            skipPast("-->");
            continue;
        }
        if (text.compare(i, 9, "<![CDATA[") == 0) {
            skipPast("]]>");
            continue;
        }
        if (text.compare(i, 2, "<?") == 0) {
            skipPast("?>");
            continue;
        }
        // A tag: each attribute has one '=' outside the quoted values, up to the closing '>'.
        const int tagLine = line;
        size_t attributes = 0;
        char quote = 0;
        for (++i; i < n; ++i) {
            const char t = text[i];
            if (t == '\n') {
                ++line;
            }
            if (quote != 0) {
                if (t == quote) {
                    quote = 0;
                }
            } else if (t == '"' || t == '\'') {
                quote = t;
            } else if (t == '=') {
                if (++attributes > kMostAttributes) {
                    return tagLine;
                }
            } else if (t == '>') {
                ++i;
                break;
            }
        }
    }
    return 0;
}

tinyxml2::XMLError LoadXmlFile(tinyxml2::XMLDocument& document, const std::string& path) {
    document.Clear();
    const std::string problem = files::Problem(path);
    if (!problem.empty()) {
        std::cerr << "Cannot read \"" << files::Printable(path) << "\": " << problem << std::endl;
        if (files::IsSpecialFile(path)) {
            return tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED;
        }
        // The parser fails on these at once and says so in its own words, as it always has.
        const tinyxml2::XMLError result = document.LoadFile(path.c_str());
        if (result != tinyxml2::XML_SUCCESS) {
            std::cerr << document.ErrorStr() << std::endl;
        }
        return result;
    }
    std::string text;
    std::string why;
    if (!files::ReadText(path, files::kMostTextBytes, text, why)) {
        return tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED;
    }
    if (const int line = ElementWithTooManyAttributes(text)) {
        std::cerr << "Cannot read \"" << files::Printable(path) << "\": an element on line " << line
                  << " has more than " << kMostAttributes << " attributes" << std::endl;
        return tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED;
    }
    const tinyxml2::XMLError result = document.Parse(text.c_str(), text.size());
    if (result != tinyxml2::XML_SUCCESS) {
        std::cerr << document.ErrorStr() << std::endl;
    }
    return result;
}

} // namespace level
