// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <streambuf>
#include <string>

#include <unistd.h>

namespace fuzz {

namespace {

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c == EOF ? 0 : c; }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

std::string ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = (tmp && *tmp) ? tmp : "/tmp";
    return folder + "/briska_fuzz_" + std::to_string(::getpid());
}

// The scratch files and folders a harness wrote are removed when it exits. Never destroyed, so
// the exit handler can still read the list.
void RemoveAtExit(const std::string& path) {
    static auto* paths = new std::set<std::string>;
    static const bool installed = [] {
        std::atexit([] {
            for (const std::string& each : *paths) {
                std::error_code ignored;
                std::filesystem::remove_all(each, ignored);
            }
        });
        return true;
    }();
    (void)installed;
    paths->insert(path);
}

} // namespace

std::string WriteScratch(const uint8_t* data, size_t size, const char* suffix) {
    const std::string path = ScratchFolder() + suffix;
    RemoveAtExit(path);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
    return path;
}

void Quiet() {
    // Never destroyed: the streams are flushed at exit, after static objects are gone.
    static NullBuffer* sink = nullptr;
    if (!sink) {
        sink = new NullBuffer;
        std::cout.rdbuf(sink);
        std::cerr.rdbuf(sink);
    }
}

} // namespace fuzz
