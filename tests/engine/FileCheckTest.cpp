#include "engine/FileCheck.h"

#include "entities/EntityManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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
