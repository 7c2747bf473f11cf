#include "CommandLine.h"
#include "GameComponents.h"
#include "GameFlow.h"
#include "LevelChecker.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The checker reads the component registry too, so the wiring comes first.
    WireGame();
    const CommandLine commandLine =
        ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (commandLine.mode) {
    case CommandLine::Mode::Help:
        std::cout << UsageText();
        return 0;
    case CommandLine::Mode::Error:
        std::cerr << "briska: " << commandLine.error << "\n"
                  << "Try 'briska --help'." << std::endl;
        return 2;
    case CommandLine::Mode::Check:
        return CheckLevelFiles(commandLine.checkFiles, std::cout);
    default:
        return RunFromCommandLine(commandLine);
    }
}
