// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "GameComponents.h"
#include "GameFlow.h"
#include "LevelChecker.h"
#include "engine/DataFolder.h"
#include "engine/UserFolders.h"
#include "graphics/TextureManager.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#ifndef BRISKA_VERSION
#define BRISKA_VERSION "0"
#endif
#ifndef BRISKA_INSTALLED_DATA_DIR
#define BRISKA_INSTALLED_DATA_DIR ""
#endif

namespace {

namespace fs = std::filesystem;

// A path given on the command line names a file from where the game was started, before it
// changed into its data folder.
void FromStartFolder(std::string& path, const fs::path& start) {
    if (!path.empty() && fs::path(path).is_relative()) {
        path = (start / path).lexically_normal().string();
    }
}

// Finds the data folder and changes into it, so the level files' relative paths ("Resources/...")
// hold wherever the game was started from. False (with one line on standard error) when no
// place has the data.
bool EnterDataFolder(CommandLine& commandLine) {
    std::error_code error;
    const fs::path start = fs::current_path(error);
    const std::vector<fs::path> places =
        datafolder::Places(start, datafolder::ExecutablePath(), BRISKA_INSTALLED_DATA_DIR);
    const fs::path found = datafolder::FirstWithData(places);
    if (found.empty()) {
        std::cerr << datafolder::NotFoundLine(places) << std::endl;
        return false;
    }
    const bool inStartFolder = !start.empty() && found == start.lexically_normal();
    // A checkout the player can write to keeps everything beside the data, as always; an
    // installed game writes under the user's own data folder.
    const bool userWrites = !inStartFolder || !datafolder::Writable(found / "Resources" / "Levels");
    datafolder::SetUserWrites(userWrites);
    if (userWrites && commandLine.mode == CommandLine::Mode::Record &&
        fs::path(commandLine.runFile).is_relative()) {
        const fs::path runs = userfolders::DataDir() / "Runs";
        const fs::path target = runs / commandLine.runFile;
        if (userfolders::Ensure(target.parent_path())) {
            commandLine.runFile = target.string();
        }
    }
    if (inStartFolder) {
        return true;
    }
    FromStartFolder(commandLine.levelFile, start);
    FromStartFolder(commandLine.runFile, start);
    FromStartFolder(commandLine.scriptFile, start);
    for (std::string& file : commandLine.checkFiles) {
        FromStartFolder(file, start);
    }
    if (chdir(found.c_str()) != 0) {
        std::cerr << "briska: cannot enter the data folder " << found.string() << ": " << std::strerror(errno)
                  << std::endl;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The checker reads the component registry too, so the wiring comes first.
    WireGame();
    CommandLine commandLine =
        ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (commandLine.mode) {
    case CommandLine::Mode::Help:
        std::cout << UsageText();
        return 0;
    case CommandLine::Mode::Version:
        std::cout << "briska " << BRISKA_VERSION << std::endl;
        return 0;
    case CommandLine::Mode::Error:
        std::cerr << "briska: " << commandLine.error << "\n"
                  << "Try 'briska --help'." << std::endl;
        return 2;
    default:
        break;
    }
    if (!EnterDataFolder(commandLine)) {
        return 1;
    }
    if (commandLine.mode == CommandLine::Mode::Check) {
        return CheckLevelFiles(commandLine.checkFiles, std::cout);
    }
    // The images decode on worker threads while the window and the sounds are set up; their
    // paths are the data folder's, so this waits until the game has changed into it.
    TextureManager::StartDecoding();
    return RunFromCommandLine(commandLine);
}
