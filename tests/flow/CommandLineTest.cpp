// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: each form gives its mode and files, and nonsense gives an error, never a crash.
#include "CommandLine.h"
#include "GameFlow.h"
#include "entities/LevelManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Mode = CommandLine::Mode;

// Checks how the arguments become a CommandLine, how a level path is matched to the level table,
// and that the help text and the man page agree. Each row of the table goes through
// ParseCommandLine once, and the result is compared field by field, or by a part of its message
// when an error is expected. For the help, UsageOptions and ManOptions turn two differently
// formatted texts into the same list of option and description pairs, which are then compared
// whole.
struct CommandLineCase {
    const char* label;
    std::vector<std::string> arguments;
    Mode mode;
    std::string levelFile;
    std::string runFile;
    std::vector<std::string> checkFiles;
    bool show;
    std::string errorPart; // for Mode::Error
    // The default lets rows leave it out; such a row then expects that no script file was parsed.
    std::string script = "";
};

// The order of options and files is free: a level file may come before or after --record. Help
// wins even over an unknown option, and after "--" an argument that starts with a dash is a file.
// The labels become test names, so they have to stay distinct.
const CommandLineCase kCases[] = {
    {"nothing", {}, Mode::Play, "", "", {}, false, ""},
    {"level file", {"Resources/Levels/New.xml"}, Mode::Play, "Resources/Levels/New.xml", "", {}, false, ""},
    {"file with spaces",
     {"Resources/Levels/TOLVEN - City.xml"},
     Mode::Play,
     "Resources/Levels/TOLVEN - City.xml",
     "",
     {},
     false,
     ""},
    {"help", {"--help"}, Mode::Help, "", "", {}, false, ""},
    {"help wins over the rest", {"level.xml", "-h", "--bogus"}, Mode::Help, "", "", {}, false, ""},
    {"record", {"--record", "run.txt"}, Mode::Record, "", "run.txt", {}, false, ""},
    {"record at a level", {"--record", "run.txt", "a.xml"}, Mode::Record, "a.xml", "run.txt", {}, false, ""},
    {"level before record",
     {"a.xml", "--record", "run.txt"},
     Mode::Record,
     "a.xml",
     "run.txt",
     {},
     false,
     ""},
    {"replay shown", {"--replay", "run.txt", "--show"}, Mode::Replay, "", "run.txt", {}, true, ""},
    {"replay at a level", {"--replay", "r", "b.xml"}, Mode::Replay, "b.xml", "r", {}, false, ""},
    {"check", {"--check", "a.xml", "b.xml"}, Mode::Check, "", "", {"a.xml", "b.xml"}, false, ""},
    {"dash file after --", {"--check", "--", "-odd.xml"}, Mode::Check, "", "", {"-odd.xml"}, false, ""},
    {"unknown option", {"--level", "a.xml"}, Mode::Error, "", "", {}, false, "unknown option --level"},
    {"record without run file", {"--record"}, Mode::Error, "", "", {}, false, "--record needs a run file"},
    {"replay without run file", {"--replay"}, Mode::Error, "", "", {}, false, "--replay needs a run file"},
    {"check without files", {"--check"}, Mode::Error, "", "", {}, false, "at least one file"},
    {"two level files", {"a.xml", "b.xml"}, Mode::Error, "", "", {}, false, "one level file at most"},
    {"record and replay", {"--record", "a", "--replay", "b"}, Mode::Error, "", "", {}, false, "only one of"},
    {"show without replay", {"--show"}, Mode::Error, "", "", {}, false, "--show goes with --replay"},
    {"script without record",
     {"--replay", "r", "--script", "s"},
     Mode::Error,
     "",
     "",
     {},
     false,
     "--script goes with --record"},
    {"script without file",
     {"--record", "r", "--script"},
     Mode::Error,
     "",
     "",
     {},
     false,
     "needs a script file"},
};

class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ReadsTheArguments) {
    const CommandLineCase& c = GetParam();
    const CommandLine parsed = ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.mode, c.mode);
    // In an error row the mode and the message are the only things checked; its file fields are
    // ignored. errorPart may be any piece of the message, but it must not be empty, because an
    // empty string is found in every text.
    if (c.mode == Mode::Error) {
        EXPECT_NE(parsed.error.find(c.errorPart), std::string::npos) << parsed.error;
        return;
    }
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.levelFile, c.levelFile);
    EXPECT_EQ(parsed.runFile, c.runFile);
    EXPECT_EQ(parsed.checkFiles, c.checkFiles);
    EXPECT_EQ(parsed.showWindow, c.show);
    EXPECT_EQ(parsed.scriptFile, c.script);
}

INSTANTIATE_TEST_SUITE_P(Forms, CommandLineTest, testing::ValuesIn(kCases),
                         [](const auto& param) { return test::ParamName(param.param.label); });

TEST(CommandLineUsageTest, NamesEveryForm) {
    const std::string usage = UsageText();
    for (const char* form : {"briska [LEVEL_FILE]", "--record RUN_FILE", "--script SCRIPT_FILE",
                             "--replay RUN_FILE", "--check FILE...", "--help", "--show"}) {
        EXPECT_NE(usage.find(form), std::string::npos) << form;
    }
}

// A level file is found in the level table however its path is spelt; of the two entries of the
// gold temple, the one that initialises its entities.
TEST(LevelTableFileTest, FindsTheTableEntryOfAPath) {
    const struct {
        const char* path;
        int level; // 0: not in the table
    } cases[] = {
        {"Resources/Levels/TOLVEN - City.xml", 5},
        {"./Resources/Levels/TOLVEN - Carnival.xml", 6},
        {"Resources/Levels/../Levels/TOLVEN-Gold.xml", 7},
        {"Resources/Levels/MainMenu.xml", 10},
        {"Resources/Levels/EndScreen.xml", 3},
        {"Resources/Levels/New.xml", 0},
        {"tests/data/levels/three_objects.xml", 0},
        {"Resources/Levels/no such file.xml", 0},
    };
    for (const auto& c : cases) {
        // A path that is not in the table gives a null pointer, which is counted as level 0 here.
        // "./" and "Levels/../Levels" still have to lead to the same entry as the plain path.
        const LevelInfo* info = FindLevelInfoForFile(c.path);
        EXPECT_EQ(info ? info->level : 0, c.level) << c.path;
    }
    EXPECT_EQ(LevelFolder("Resources/Levels/New.xml"), "Resources/Levels");
    // A bare file name has no folder part, so the current folder is given.
    EXPECT_EQ(LevelFolder("New.xml"), ".");
}

// The man page's OPTIONS and the usage's option list say the same things in the same order, so
// neither can drift from the other.
std::vector<std::pair<std::string, std::string>> UsageOptions(const std::string& usage) {
    std::vector<std::pair<std::string, std::string>> options;
    std::istringstream lines(usage);
    std::string line;
    while (std::getline(lines, line)) {
        // rfind with position 0 tests only the start of the line. Lines not indented by at least
        // two spaces are not part of the option list.
        if (line.rfind("  ", 0) != 0) {
            continue;
        }
        const size_t text = line.find_first_not_of(' ');
        const size_t gap = line.find("  ", text);
        // An option starts exactly at column 2 and is parted from its description by two or more
        // spaces. In "  --help  Text" the gap is at 8, so the name is the 6 characters from 2 on
        // and the description starts at 10. A single space, as in "--record RUN_FILE", stays
        // within the name.
        if (text == 2 && gap != std::string::npos) {
            options.push_back({line.substr(2, gap - 2), line.substr(line.find_first_not_of(' ', gap))});
        } else if (text != std::string::npos && !options.empty()) {
            // Other indented lines continue the description. They are joined with one space, so
            // the place where the help wraps its lines does not matter.
            options.back().second += " " + line.substr(text);
        }
    }
    return options;
}

// A line of the page as it reads: "\-" is a dash, and a font macro's arguments (quoted ones
// keep their spaces) are set one after the other.
std::string WithoutTroff(const std::string& line) {
    std::string text;
    // The test covers two-letter macros such as .BR and .BI too, as it looks only at the first two
    // characters.
    if (line.rfind(".B", 0) == 0 || line.rfind(".I", 0) == 0) {
        bool quoted = false;
        // Without a space, find returns npos and adding 1 wraps it to 0; the test i > 0 then skips
        // the loop and the result is empty.
        for (size_t i = line.find(' ') + 1; i > 0 && i < line.size(); ++i) {
            // Quotes are dropped and only switch the state. '.BI "\-\-record " RUN_FILE' becomes
            // "\-\-record RUN_FILE": the space inside the quotes stays, the one between the
            // arguments goes.
            if (line[i] == '"') {
                quoted = !quoted;
            } else if (line[i] != ' ' || quoted) {
                text += line[i];
            }
        }
    } else {
        text = line;
    }
    // Each round makes the text one character shorter, so the loop ends.
    for (size_t at; (at = text.find("\\-")) != std::string::npos;) {
        text.replace(at, 2, "-");
    }
    return text;
}

std::vector<std::pair<std::string, std::string>> ManOptions(const std::string& page) {
    std::vector<std::pair<std::string, std::string>> options;
    std::istringstream lines(page);
    std::string line;
    // Two flags carry the state from line to line: inOptions is true within the OPTIONS section,
    // and term is true when the next line is an option's name.
    bool inOptions = false;
    bool term = false;
    while (std::getline(lines, line)) {
        // Each section heading sets the flag anew, so the next section ends the list. The heading
        // has to match exactly.
        if (line.rfind(".SH", 0) == 0) {
            inOptions = line == ".SH OPTIONS";
            continue;
        }
        if (!inOptions) {
            continue;
        }
        if (line == ".TP") {
            term = true;
        } else if (term) {
            // The line after .TP is the name. Its description starts empty and is filled by the
            // lines that follow, up to the next .TP or heading.
            options.push_back({WithoutTroff(line), ""});
            term = false;
        } else if (!options.empty()) {
            std::string& text = options.back().second;
            // Joining with one space, and none before the first line, gives the same form as
            // UsageOptions. Text before the first .TP has no option to belong to and is dropped.
            text += (text.empty() ? "" : " ") + WithoutTroff(line);
        }
    }
    return options;
}

TEST(CommandLineUsageTest, ManPageSaysWhatTheHelpSays) {
    const std::vector<std::pair<std::string, std::string>> usage = UsageOptions(UsageText());
    const std::vector<std::pair<std::string, std::string>> man =
        ManOptions(test::ReadFile("src/briska.6.in"));
    // This has to be an ASSERT: front and back are undefined on an empty list, and two empty lists
    // would count as equal. The first and last names then show that the list was read from end to
    // end.
    ASSERT_GE(usage.size(), 8u);
    EXPECT_EQ(usage.front().first, "LEVEL_FILE");
    EXPECT_EQ(usage.back().first, "--version");
    EXPECT_EQ(man, usage);
}

TEST(CommandLineUsageTest, VersionIsAMode) {
    EXPECT_EQ(ParseCommandLine({"--version"}).mode, Mode::Version);
    // As with help, a level file given before the option does not change the mode.
    EXPECT_EQ(ParseCommandLine({"a.xml", "--version"}).mode, Mode::Version);
    EXPECT_NE(UsageText().find("--version"), std::string::npos);
}

} // namespace
