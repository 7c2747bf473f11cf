// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game looks for its data, in which order, and what it says when nothing holds it.
#include "engine/DataFolder.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

TEST(DataFolderTest, LooksInTheWorkingDirectoryThenBesideTheBinaryThenThePrefix) {
    const struct {
        const char* label;
        fs::path working, executable, installed;
        Paths places;
    } cases[] = {
        {"installed elsewhere",
         "/home/p",
         "/opt/briska/bin/briska",
         "/usr/share/briska",
         {"/home/p", "/opt/briska/share/briska", "/usr/share/briska"}},
        // Run from its own bin folder's parent, ../share/briska and the prefix are one place.
        {"repeats once", "/usr", "/usr/bin/briska", "/usr/share/briska", {"/usr", "/usr/share/briska"}},
        {"relative binary", "/home/p", "build/briska", "", {"/home/p", "/home/p/share/briska"}},
        {"trailing separators",
         "/home/p/",
         "/x/bin/briska",
         "/usr/share/briska/",
         {"/home/p", "/x/share/briska", "/usr/share/briska"}},
        {"no binary path", "/home/p", "", "/usr/share/briska", {"/home/p", "/usr/share/briska"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(datafolder::Places(c.working, c.executable, c.installed), c.places) << c.label;
    }
}

TEST(DataFolderTest, TakesTheFirstPlaceWithAResourcesFolder) {
    const fs::path root = test::TempDir();
    const fs::path empty = root / "empty";
    const fs::path file = root / "file";     // "Resources" is a file there, not a folder
    const fs::path second = root / "second"; // the first with the data
    const fs::path third = root / "third";   // has the data too, but comes later
    fs::create_directories(empty);
    fs::create_directories(file);
    std::ofstream(file / "Resources") << "not a folder";
    fs::create_directories(second / "Resources");
    fs::create_directories(third / "Resources");

    EXPECT_EQ(datafolder::FirstWithData({empty, file, second, third}), second);
    EXPECT_EQ(datafolder::FirstWithData({third, second}), third);
    EXPECT_EQ(datafolder::FirstWithData({empty, file, root / "missing"}), fs::path());
    EXPECT_EQ(datafolder::FirstWithData({}), fs::path());
    fs::remove_all(root);
}

TEST(DataFolderTest, NamesEveryPlaceWhenNoneHoldsTheData) {
    EXPECT_EQ(datafolder::NotFoundLine({"/home/p", "/opt/share/briska", "/usr/share/briska"}),
              "briska: cannot find the game's data (a \"Resources\" folder) in /home/p, "
              "/opt/share/briska or /usr/share/briska");
    EXPECT_EQ(datafolder::NotFoundLine({"/home/p"}),
              "briska: cannot find the game's data (a \"Resources\" folder) in /home/p");
}

TEST(DataFolderTest, KnowsItsOwnBinaryAndWhatItMayWrite) {
    const fs::path self = datafolder::ExecutablePath();
    EXPECT_TRUE(self.is_absolute()) << self;
    EXPECT_EQ(self.filename(), "engine_tests");

    const fs::path root = test::TempDir();
    const fs::path locked = root / "locked";
    fs::create_directories(locked);
    EXPECT_TRUE(datafolder::Writable(root));
    EXPECT_FALSE(datafolder::Writable(root / "missing"));
    EXPECT_FALSE(datafolder::Writable(""));
    chmod(locked.c_str(), 0500);
    // Root writes anywhere; everyone else is refused a folder without the write bit.
    EXPECT_EQ(datafolder::Writable(locked), geteuid() == 0);
    chmod(locked.c_str(), 0700);
    fs::remove_all(root);
}

} // namespace
