// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FileCheck.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace files {

namespace {

std::string Describe(int error) {
    const char* words = "unreadable";
    if (error == ENOENT || error == ENOTDIR) {
        words = "missing";
    } else if (error == EISDIR) {
        words = "a folder";
    } else if (error == ESPIPE) {
        return "not a regular file (a pipe, a socket or a device)";
    }
    return std::string(words) + " (" + std::strerror(error) + ")";
}

// Opens the path for reading as a regular file: -1 with errno set otherwise. A folder opens
// for reading on Linux, so it is refused here with the error a read of it would give.
int OpenFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        // A pipe or a device could block or never end; only plain files are game data. (open
        // never fails with ESPIPE, so it stands for this refusal alone.)
        ::close(fd);
        errno = ESPIPE;
        return -1;
    }
    return fd;
}

void Print(const std::string& path, const std::string& problem) {
    std::cerr << "Cannot read \"" << Printable(path) << "\": " << problem << std::endl;
}

// When this process started, taken as the program's statics are set up: a temporary last
// written before it belongs to a save that can no longer be running here.
timespec StartTime() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}
const timespec kProcessStart = StartTime();

bool Before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

} // namespace

std::string Problem(const std::string& path) {
    const int fd = OpenFile(path);
    if (fd < 0) {
        return Describe(errno);
    }
    ::close(fd);
    return {};
}

bool ReportUnreadable(const std::string& path) {
    const std::string problem = Problem(path);
    if (problem.empty()) {
        return true;
    }
    Print(path, problem);
    return false;
}

bool IsSpecialFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return false;
    }
    return !S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode);
}

bool ReadBytes(const std::string& path, size_t limit, std::vector<unsigned char>& bytes,
               std::string& problem) {
    bytes.clear();
    problem.clear();
    const int fd = OpenFile(path);
    if (fd < 0) {
        problem = Describe(errno);
        Print(path, problem);
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_size < 0 ||
        static_cast<unsigned long long>(status.st_size) > limit) {
        ::close(fd);
        problem =
            "too large (" + std::to_string(status.st_size) + " bytes, at most " + std::to_string(limit) + ")";
        Print(path, problem);
        return false;
    }
    bytes.resize(static_cast<size_t>(status.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // A file that shrank while it was read is cut where it ended; a failed read is not.
            if (got < 0) {
                problem = Describe(errno);
                ::close(fd);
                bytes.clear();
                Print(path, problem);
                return false;
            }
            break;
        }
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    ::close(fd);
    return true;
}

bool ReadText(const std::string& path, size_t limit, std::string& text, std::string& problem) {
    std::vector<unsigned char> bytes;
    const bool read = ReadBytes(path, limit, bytes, problem);
    text.assign(bytes.begin(), bytes.end());
    return read;
}

bool IsSaveTemporary(const std::string& fileName) {
    constexpr size_t kSuffix = 7; // the dot and mkstemp's six characters
    if (fileName.size() <= kSuffix + 1 || fileName[fileName.size() - kSuffix] != '.') {
        return false;
    }
    for (size_t i = fileName.size() - kSuffix + 1; i < fileName.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(fileName[i]))) {
            return false;
        }
    }
    // The target's own name before it has an extension: "Level.xml" of "Level.xml.a1B2c3".
    const std::string target = fileName.substr(0, fileName.size() - kSuffix);
    const size_t dot = target.rfind('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < target.size();
}

int RemoveStaleTemporaries(const std::string& folder, const std::string& extension) {
    DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!directory) {
        return 0;
    }
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    const std::string ending = "." + extension;
    int removed = 0;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (!IsSaveTemporary(name)) {
            continue;
        }
        const std::string target = name.substr(0, name.size() - 7);
        if (target.size() <= ending.size() ||
            target.compare(target.size() - ending.size(), ending.size(), ending) != 0) {
            continue;
        }
        // Only what mkstemp made for this user and nothing renamed it: a private regular file.
        const std::string path = prefix + name;
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::getuid() ||
            (status.st_mode & 07777) != 0600 || !Before(status.st_mtim, kProcessStart)) {
            continue;
        }
        if (::unlink(path.c_str()) == 0) {
            ++removed;
        }
    }
    ::closedir(directory);
    return removed;
}

std::string Printable(std::string_view text) {
    static const char* digits = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 0xF];
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string WriteProblem(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        return std::strerror(EISDIR);
    }
    std::string probe = path + ".XXXXXX";
    const int descriptor = mkstemp(probe.data());
    if (descriptor < 0) {
        return std::strerror(errno);
    }
    ::close(descriptor);
    ::unlink(probe.c_str());
    return {};
}

bool WriteAtomically(const std::string& path, std::string_view text, std::string* reason) {
    const auto fail = [&](int error) {
        if (reason) {
            *reason = error != 0 ? std::strerror(error) : "write failed";
        }
        return false;
    };
    {
        const std::filesystem::path target(path);
        const std::string extension = target.extension().string();
        if (extension.size() > 1) {
            RemoveStaleTemporaries(target.parent_path().string(), extension.substr(1));
        }
    }
    // Beside the target, so the rename stays on one file system and replaces it in one step.
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        return fail(errno);
    }
    int error = 0;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(descriptor, text.data() + done, text.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        done += static_cast<size_t>(wrote);
    }
    if (error == 0 && fsync(descriptor) != 0) {
        error = errno;
    }
    if (close(descriptor) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0) {
        // mkstemp makes the file private; a saved file is as readable as any other file here.
        const mode_t mask = umask(0);
        umask(mask);
        chmod(temporary.c_str(), 0666 & ~mask);
        if (std::rename(temporary.c_str(), path.c_str()) != 0) {
            error = errno;
        }
    }
    if (error != 0) {
        std::remove(temporary.c_str());
        return fail(error);
    }
    return true;
}

} // namespace files
