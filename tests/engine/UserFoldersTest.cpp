// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/UserFolders.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// One environment and the folders expected from it. The same xdg value goes into both XDG
// variables, so when it is used the config and data folders come out equal.
struct FolderCase {
    const char* xdg;  // value of the XDG variable, nullptr for unset
    const char* home; // value of HOME, nullptr for unset
    std::string config;
    std::string data;
};

TEST(UserFoldersTest, FollowTheBaseDirectoryRules) {
    // An absolute XDG value wins over HOME, and without one the folder is built under HOME. If
    // HOME is unset or relative as well, the result is an empty path instead of one under the
    // working directory.
    const FolderCase cases[] = {
        {"/x/y", "/home/p", "/x/y/briska", "/x/y/briska"},
        {nullptr, "/home/p", "/home/p/.config/briska", "/home/p/.local/share/briska"},
        // Empty and relative values are ignored, as the rules say.
        {"", "/home/p", "/home/p/.config/briska", "/home/p/.local/share/briska"},
        {"rel/dir", "/home/p", "/home/p/.config/briska", "/home/p/.local/share/briska"},
        {nullptr, nullptr, "", ""},
        {nullptr, "relative-home", "", ""},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(std::string("xdg=") + (c.xdg ? c.xdg : "(unset)") +
                     " home=" + (c.home ? c.home : "(unset)"));
        test::ScopedEnv config("XDG_CONFIG_HOME", c.xdg);
        test::ScopedEnv data("XDG_DATA_HOME", c.xdg);
        test::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(userfolders::ConfigDir().string(), c.config);
        EXPECT_EQ(userfolders::DataDir().string(), c.data);
    }
}

// Ensure creates the whole missing chain a/b/briska in one call; the mode is checked on the last
// folder.
TEST(UserFoldersTest, EnsureMakesPrivateParentsAndReportsFailure) {
    const std::filesystem::path dir = std::filesystem::path(test::TempDir()) / "a" / "b" / "briska";
    std::string reason;
    ASSERT_TRUE(userfolders::Ensure(dir, &reason)) << reason;
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    // The mask keeps the permission bits and drops the file type that st_mode also holds.
    struct stat info {};
    ASSERT_EQ(stat(dir.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(userfolders::Ensure(dir)) << "an existing folder is fine";

    // A plain file where a folder should be is refused with a reason.
    const std::string file = test::WriteTempFile("not-a-folder", "x");
    // Cleared so that a text found afterwards must come from the failing call.
    reason.clear();
    EXPECT_FALSE(userfolders::Ensure(std::filesystem::path(file) / "briska", &reason));
    EXPECT_FALSE(reason.empty());
    // The empty path is what ConfigDir and DataDir return without a usable home, so their result
    // can be passed straight to Ensure, which refuses it.
    EXPECT_FALSE(userfolders::Ensure({}, &reason));
    EXPECT_EQ(reason, "no home folder");
}

} // namespace
