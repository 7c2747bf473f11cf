// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FileCheck.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

std::string Describe(int error) {
    const char* words = "unreadable";
    if (error == ENOENT || error == ENOTDIR) {
        words = "missing";
    } else if (error == EISDIR) {
        words = "a folder";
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
        // A pipe or a device could block or never end; only plain files are game data.
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

void Print(const std::string& path, const std::string& problem) {
    std::cerr << "Cannot read \"" << path << "\": " << problem << std::endl;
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

bool WriteAtomically(const std::string& path, std::string_view text, std::string* reason) {
    const auto fail = [&](int error) {
        if (reason) {
            *reason = error != 0 ? std::strerror(error) : "write failed";
        }
        return false;
    };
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
