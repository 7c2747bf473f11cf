// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FileCheck.h"

#include "entities/EntityManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct ProblemCase {
    const char* name;
    std::string path; // {tmp} is the test's temporary folder
    std::string problem;
};

class FileProblemTest : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(FileProblemTest, SaysWhichAndWhy) {
    const std::string dir = test::TempDir();
    test::WriteTempFile("plain.txt", "text");
    std::filesystem::create_directories(dir + "/folder");
    ::mkfifo((dir + "/pipe").c_str(), 0600);
    std::string path = GetParam().path;
    if (path.rfind("{tmp}", 0) == 0) {
        path = dir + path.substr(5);
    }
    EXPECT_EQ(files::Problem(path), GetParam().problem);

    testing::internal::CaptureStderr();
    const bool readable = files::ReportUnreadable(path);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readable, GetParam().problem.empty());
    if (GetParam().problem.empty()) {
        EXPECT_EQ(printed, "");
    } else {
        EXPECT_EQ(printed, "Cannot read \"" + path + "\": " + GetParam().problem + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FileProblemTest,
    ::testing::Values(ProblemCase{"plain", "{tmp}/plain.txt", ""},
                      ProblemCase{"missing", "{tmp}/none.txt", "missing (No such file or directory)"},
                      ProblemCase{"folder", "{tmp}/folder", "a folder (Is a directory)"},
                      // A file used as a folder on the way.
                      ProblemCase{"through_a_file", "{tmp}/plain.txt/x", "missing (Not a directory)"},
                      // A pipe would block the loader or never end; it is opened without waiting.
                      ProblemCase{"pipe", "{tmp}/pipe", "not a regular file (a pipe, a socket or a device)"},
                      ProblemCase{"device", "/dev/zero", "not a regular file (a pipe, a socket or a device)"},
                      ProblemCase{"empty_name", "", "missing (No such file or directory)"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FileCheckTest, ReadBytesReadsWholeFilesAndRefusesLargerOnesUnread) {
    const std::string path = test::WriteTempFile("data.bin", std::string("ab\0cd", 5));
    std::vector<unsigned char> bytes{9};
    std::string problem = "old";
    ASSERT_TRUE(files::ReadBytes(path, 5, bytes, problem));
    EXPECT_EQ(bytes, (std::vector<unsigned char>{'a', 'b', 0, 'c', 'd'}));
    EXPECT_EQ(problem, "");

    testing::internal::CaptureStderr();
    EXPECT_FALSE(files::ReadBytes(path, 4, bytes, problem));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot read \"" + path + "\": too large (5 bytes, at most 4)\n");
    EXPECT_TRUE(bytes.empty());

    testing::internal::CaptureStderr();
    EXPECT_FALSE(files::ReadBytes(test::TempDir(), 100, bytes, problem));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(problem, "a folder (Is a directory)");
}

// A level file this process may not read. Root reads every file whatever its mode, so as root
// the load runs in a child that has given up root for the "nobody" user.
TEST(FileCheckTest, AnUnreadableLevelSaysPermissionDeniedBesidesTheParsersLine) {
    const std::string dir = test::TempDir();
    const std::string path = test::WriteTempFile("locked.xml", "<Object Name=\"A\"/>\n");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    ::chmod(dir.c_str(), 0755);
    const std::vector<std::string> wanted = {
        "Cannot read \"" + path + "\": unreadable (Permission denied)",
        "Error=XML_ERROR_FILE_NOT_FOUND ErrorID=3 (0x3) Line number=0: filename=" + path,
        "Failed to load file. Objects Not Found"};
    std::string joined;
    for (const std::string& line : wanted) {
        joined += line + "\n";
    }

    if (::geteuid() != 0) {
        EntityManager manager;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        manager.ParseLevel(path);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), joined);
        EXPECT_EQ(manager.FindByName("A"), nullptr);
        return;
    }
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(pipeEnds[1], 2);
        ::close(pipeEnds[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            std::fputs("cannot become nobody\n", stderr);
            ::_exit(2);
        }
        std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
        (void)quiet;
        {
            EntityManager manager;
            manager.ParseLevel(path);
        }
        std::fflush(stderr);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string printed;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof(buffer))) > 0;) {
        printed.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed;
    EXPECT_EQ(printed, joined);
}

} // namespace

namespace {

// Sets the file's last write a minute before now, as a temporary of a save killed earlier.
void Age(const std::string& path) {
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 60;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

void Make(const std::string& path, mode_t mode, bool old) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr) << path;
    std::fputs("<Object Name=\"half", file);
    std::fclose(file);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    if (old) {
        Age(path);
    }
}

} // namespace

// The next save into a folder removes what earlier saves killed before their rename left there:
// only private files of this user named "<name>.<ext>.XXXXXX" for the saved extension and last
// written before this process started. Everything else stays.
TEST(FileCheckTest, ASaveRemovesTheStaleTemporariesOfEarlierSavesInItsFolder) {
    const std::string dir = test::TempDir() + "/stale";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* name;
        mode_t mode;
        bool old;
        bool removed;
    } cases[] = {
        {"City.xml.a1B2c3", 0600, true, true},    {"Sun Dec 20 11-16-19 2026.xml.ZZZZZZ", 0600, true, true},
        {"New.xml.Q9w8E7", 0600, false, false},   // written since this process started
        {"Shared.xml.a1B2c3", 0644, true, false}, // not mkstemp's private mode
        {"notes.txt.a1B2c3", 0600, true, false},  // another extension than the saved one
        {"City.xml.a1B2c", 0600, true, false},    // five characters
        {"City.xml.a1B2-3", 0600, true, false},   // not mkstemp's alphabet
        {"xml.a1B2c3", 0600, true, false},        // no name before the extension
        {"City.xml", 0600, true, false},
    };
    for (const Case& c : cases) {
        Make(dir + "/" + c.name, c.mode, c.old);
    }
    std::string reason;
    ASSERT_TRUE(files::WriteAtomically(dir + "/Other.xml", "<Object/>\n", &reason)) << reason;
    for (const Case& c : cases) {
        EXPECT_EQ(std::filesystem::exists(dir + "/" + c.name), !c.removed) << c.name;
    }
    EXPECT_EQ(test::ReadFile(dir + "/Other.xml"), "<Object/>\n");
    // A save into another folder leaves this one alone.
    Make(dir + "/Late.xml.a1B2c3", 0600, true);
    std::filesystem::create_directories(dir + "/elsewhere");
    ASSERT_TRUE(files::WriteAtomically(dir + "/elsewhere/x.xml", "<Object/>\n", &reason)) << reason;
    EXPECT_TRUE(std::filesystem::exists(dir + "/Late.xml.a1B2c3"));
}

TEST(FileCheckTest, NamesOfSaveTemporaries) {
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {{"Level.xml.a1B2c3", true}, {"a.run.XXXXXX", true},     {"Level.xml", false},
                 {"Level.xml.a1B2c", false}, {".xml.a1B2c3", false},     {"Level.a1B2c3", false},
                 {"Level..a1B2c3", false},   {"Level.xml.a1 2c3", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(files::IsSaveTemporary(c.name), c.temporary) << c.name;
    }
}

TEST(FileCheckTest, PrintableWritesControlBytesOut) {
    EXPECT_EQ(files::Printable("plain ascii, UTF-8 \xC3\xA9 and \"quotes\""),
              "plain ascii, UTF-8 \xC3\xA9 and \"quotes\"");
    EXPECT_EQ(files::Printable(std::string("\x1b[2J\r\n\t\x7f\0x", 10)), "\\x1b[2J\\x0d\\x0a\\x09\\x7f\\x00x");
}

// What a recording checks before it plays, so it does not find out only at the end.
TEST(FileCheckTest, WriteProblemSaysWhetherASaveCouldWriteThePath) {
    const std::string dir = test::TempDir();
    EXPECT_EQ(files::WriteProblem(dir + "/new.run"), "");
    EXPECT_EQ(files::WriteProblem(dir + "/none/new.run"), "No such file or directory");
    EXPECT_EQ(files::WriteProblem(dir), "Is a directory");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(std::count_if(left.begin(), left.end(),
                            [](const std::string& n) { return n.rfind("new.run", 0) == 0; }),
              0)
        << "the probe is removed";
}
