// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

namespace {

// Turns the arguments into one CommandLine in two stages. A left-to-right loop reads the options
// and sets every other argument aside as a file; the checks after it then hold the result against
// the final mode, so options and files can come in any order. The first problem met ends the parse
// through Fail. An option is a dash with something after it, so a lone "-" and an empty argument
// count as files.
bool IsOption(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-';
}

// Builds a fresh CommandLine, so nothing read before the error reaches the caller.
CommandLine Fail(const std::string& why) {
    CommandLine result;
    result.mode = CommandLine::Mode::Error;
    result.error = why;
    return result;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    // Held back until the mode is known: --check takes them all, the other modes at most one.
    std::vector<std::string> files;
    bool filesOnly = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (filesOnly || !IsOption(argument)) {
            files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            // Everything after it is a file name, even when it starts with a dash.
            filesOnly = true;
        } else if (argument == "--help" || argument == "-h") {
            // Ends the parse at once, so later arguments and the checks below are skipped.
            // "--record a --help" gives Help, but "--bogus --help" has already failed on its first
            // argument.
            result.mode = CommandLine::Mode::Help;
            return result;
        } else if (argument == "--version") {
            result.mode = CommandLine::Mode::Version;
            return result;
        } else if (argument == "--record" || argument == "--replay" || argument == "--check") {
            // Play is the default and no option sets it, so any other mode here means one was
            // already chosen. Giving the same option twice is refused too.
            if (result.mode != CommandLine::Mode::Play) {
                return Fail("only one of --record, --replay and --check can be given");
            }
            result.mode = argument == "--record"   ? CommandLine::Mode::Record
                          : argument == "--replay" ? CommandLine::Mode::Replay
                                                   : CommandLine::Mode::Check;
            // --check takes no value of its own: "a.xml --check b.xml" checks both files.
            if (result.mode != CommandLine::Mode::Check) {
                if (i + 1 >= arguments.size()) {
                    return Fail(argument + " needs a run file");
                }
                // The increment steps over the value so the loop doesn't read it again as a file
                // or an option.
                result.runFile = arguments[++i];
            }
        } else if (argument == "--script") {
            if (i + 1 >= arguments.size()) {
                return Fail("--script needs a script file");
            }
            result.scriptFile = arguments[++i];
        } else if (argument == "--show") {
            result.showWindow = true;
        } else {
            return Fail("unknown option " + argument);
        }
    }

    // Tested only after the loop, because --show may stand before the --replay it belongs to.
    if (result.showWindow && result.mode != CommandLine::Mode::Replay) {
        return Fail("--show goes with --replay");
    }
    if (!result.scriptFile.empty() && result.mode != CommandLine::Mode::Record) {
        return Fail("--script goes with --record");
    }
    // Returns before the one-file limit below, and leaves levelFile and levelFileGiven at their
    // defaults.
    if (result.mode == CommandLine::Mode::Check) {
        if (files.empty()) {
            return Fail("--check needs at least one file");
        }
        result.checkFiles = files;
        return result;
    }
    if (files.size() > 1) {
        return Fail("one level file at most, got " + std::to_string(files.size()) + " files");
    }
    if (!files.empty()) {
        result.levelFile = files.front();
        // Set by the count of files, not by the name, so an empty argument still counts as given.
        result.levelFileGiven = true;
    }
    return result;
}

// One literal joined from adjacent pieces, so each printed line needs its own \n. Nothing ties it
// to the parser: a changed option has to be edited in both places.
std::string UsageText() {
    return "Usage: briska [LEVEL_FILE]\n"
           "       briska --record RUN_FILE [--script SCRIPT_FILE] [LEVEL_FILE]\n"
           "       briska --replay RUN_FILE [LEVEL_FILE] [--show]\n"
           "       briska --check FILE...\n"
           "       briska --help | --version\n"
           "\n"
           "  LEVEL_FILE            start straight at this level file instead of the start-up\n"
           "                        screens; a file of the game's level table keeps its tempo,\n"
           "                        camera offset and cursor, any other file plays at 120 bpm\n"
           "  --record RUN_FILE     play on the frame-stepped clock and write every keyboard and\n"
           "                        mouse event with its frame number to RUN_FILE; recording ends\n"
           "                        when the level asks for its exit or the game quits\n"
           "  --script SCRIPT_FILE  record a run played by a script (steps such as \"at x 1200 tap\n"
           "                        Space\") instead of a person, hidden and without the frame\n"
           "                        limiter; exit status 1 when the level did not ask for its exit\n"
           "  --replay RUN_FILE     play RUN_FILE back on the same clock without the frame limiter;\n"
           "                        without LEVEL_FILE the run's own level file is used. Exit\n"
           "                        status 0 when the level asked for its exit before the\n"
           "                        recording ended, 1 otherwise\n"
           "  --show                show the window while replaying\n"
           "  --check FILE...       check level and archetype files; one line per finding,\n"
           "                        exit status 1 when anything is found\n"
           "  --help                print this text\n"
           "  --version             print the game's name and version\n"
           "\n"
           "Keys: arrows run, Space jumps, Escape pauses, F12 switches full-screen, Ctrl+P opens\n"
           "the level editor.\n";
}
