// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunScript.h"

#include "engine/FileCheck.h"
#include "platform/InputRun.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// Turns script text into steps, then replays them as key events. ParseRunScript cuts the text into
// lines and words, checks every number and key name, and stores one step per action line;
// ReadRunScript gives it a file's text. RunScriptPlayer::Step is meant to be called once a frame
// with a rising frame number. It works through the steps in order, and a step whose condition does
// not hold yet blocks those behind it.
bool ToNumber(const std::string& token, float& value) {
    if (token.empty()) {
        return false;
    }
    // strtod sets errno on a range error but does not clear it, so a leftover value would reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(token.c_str(), &end);
    // The end test refuses trailing text such as "12px", and isfinite refuses the "inf" and "nan"
    // that strtod accepts. The bound sits below the largest float, about 3.4e38, so the cast stays
    // finite.
    if (errno != 0 || *end != '\0' || !std::isfinite(parsed) || std::fabs(parsed) > 3.0e38) {
        return false;
    }
    value = static_cast<float>(parsed);
    return true;
}

// The line's words; a word in double quotes may hold spaces ("Left Shift"). False for an
// unfinished quote.
bool Words(const std::string& line, std::vector<std::string>& words) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                return false;
            }
            // The quotes are dropped, so "" gives an empty word. Quotes count only at the start of
            // a word; further in they are ordinary characters.
            words.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        size_t stop = i;
        while (stop < line.size() && line[stop] != ' ' && line[stop] != '\t' && line[stop] != '\r') {
            ++stop;
        }
        words.push_back(line.substr(i, stop - i));
        i = stop;
    }
    return true;
}

} // namespace

bool ParseRunScript(const std::string& text, RunScript& script, std::string& error) {
    // Nothing from an earlier parse survives. After a fault the script still holds the steps read
    // before it, so callers must heed the result.
    script = RunScript{};
    size_t begin = 0;
    // A byte-order mark from an editor is not part of the first line.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        begin = 3;
    }
    int lineNumber = 0;
    while (begin < text.size()) {
        size_t stop = text.find('\n', begin);
        // A last line without a newline runs to the end of the text; begin then lands past the
        // size and ends the loop.
        if (stop == std::string::npos) {
            stop = text.size();
        }
        std::string raw = text.substr(begin, stop - begin);
        begin = stop + 1;
        ++lineNumber;
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNumber) + ": " + files::Printable(why);
            return false;
        };
        // A "#" inside a quoted key name is part of the name.
        bool quoted = false;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '"') {
                quoted = !quoted;
            } else if (raw[i] == '#' && !quoted) {
                // A line that is all comment becomes empty and is skipped below, but it has been
                // counted, so reported line numbers match the file.
                raw.erase(i);
                break;
            }
        }
        std::vector<std::string> tokens;
        if (!Words(raw, tokens)) {
            return fail("a quoted key name needs its closing quote");
        }
        if (tokens.empty()) {
            continue;
        }
        if (tokens[0] == "end") {
            float frame = 0.0f;
            if (tokens.size() != 2 || !ToNumber(tokens[1], frame)) {
                return fail("end takes a frame number");
            }
            // Checked before the cast, which drops any fraction: "end 90.7" gives 90. "end" makes
            // no step, may stand on any line, and the last one wins.
            if (frame < 1.0f || frame > static_cast<float>(kMostScriptFrames)) {
                return fail("end takes a frame number from 1 to " + std::to_string(kMostScriptFrames) +
                            ", not " + tokens[1]);
            }
            script.endFrame = static_cast<int>(frame);
            continue;
        }
        RunScript::Step step;
        step.line = lineNumber;
        // Index of the action word: 0 without a condition, 2 for "after 30 release Right", 3 for
        // "at x 1200 tap Space".
        size_t at = 0;
        if (tokens[0] == "at" || tokens[0] == "after") {
            std::string kind = tokens[0] == "after" ? "after" : (tokens.size() > 1 ? tokens[1] : "");
            const size_t valueAt = tokens[0] == "after" ? 1 : 2;
            if (tokens.size() <= valueAt || !ToNumber(tokens[valueAt], step.value)) {
                return fail("a condition needs a number");
            }
            if (kind == "x") {
                step.condition = RunScript::Condition::XAtLeast;
            } else if (kind == "x<") {
                step.condition = RunScript::Condition::XAtMost;
            } else if (kind == "after" || kind == "frame") {
                step.condition =
                    kind == "after" ? RunScript::Condition::AfterFrames : RunScript::Condition::AtFrame;
                // Frame counts become ints when the step is played.
                if (step.value < 0.0f || step.value > static_cast<float>(kMostScriptFrames)) {
                    return fail((kind == "after" ? "after " : "frame ") + tokens[valueAt] +
                                " is out of range (0 to " + std::to_string(kMostScriptFrames) + ")");
                }
            } else if (kind == "beat") {
                step.condition = RunScript::Condition::AtBeat;
                // In "at beat 2.5 of 8 tap Space" the value is word 2, "of" word 3 and the group
                // word 4.
                if (tokens.size() > valueAt + 2 && tokens[valueAt + 1] == "of") {
                    // A group of 8 fits the loop 4 times, so its count is back at 0 when the loop
                    // wraps. A group of 5 would fit 6.4 times and be cut short at the wrap, so it
                    // is refused.
                    if (!ToNumber(tokens[valueAt + 2], step.modulus) || step.modulus <= 0.0f ||
                        32.0f / step.modulus != std::floor(32.0f / step.modulus)) {
                        return fail("beats are counted in groups that divide the 32-beat loop");
                    }
                    // With "of 8" removed, the action follows the value directly, as in the other
                    // conditions.
                    tokens.erase(tokens.begin() + static_cast<long>(valueAt) + 1,
                                 tokens.begin() + static_cast<long>(valueAt) + 3);
                }
                // Without "of" the modulus is 32. A value at or above the modulus could never be
                // reached by the remainder taken in Step.
                if (step.value < 0.0f || step.value >= step.modulus) {
                    return fail("a beat of the loop is 0 to 31, or below its group");
                }
            } else {
                return fail("unknown condition \"" + kind + "\"");
            }
            at = valueAt + 1;
        }
        // The count must match exactly, so stray words after the key are a fault too.
        if (tokens.size() != at + 2) {
            return fail("an action is press, release or tap and a key");
        }
        const std::string& action = tokens[at];
        if (action == "press") {
            step.action = RunScript::Action::Press;
        } else if (action == "release") {
            step.action = RunScript::Action::Release;
        } else if (action == "tap") {
            step.action = RunScript::Action::Tap;
        } else {
            return fail("unknown action \"" + action + "\"");
        }
        step.key = tokens[at + 1];
        // Resolved while parsing, so a misspelt key fails with its line number before the run
        // starts.
        step.scancode = ScancodeFromName(step.key);
        if (step.scancode < 0) {
            return fail("unknown key \"" + step.key + "\"");
        }
        script.steps.push_back(step);
    }
    return true;
}

bool ReadRunScript(const std::string& path, RunScript& script, std::string& error) {
    std::string text;
    std::string problem;
    if (!files::ReadText(path, files::kMostTextBytes, text, problem)) {
        error = "cannot open: " + problem;
        return false;
    }
    return ParseRunScript(text, script, error);
}

// Releases come before presses in the result, so a key tapped again on the frame its release is
// due goes up and then down.
std::vector<RunScriptPlayer::KeyEvent> RunScriptPlayer::Step(const World& world) {
    std::vector<KeyEvent> events;
    // Due releases go in the order they were tapped, and the rest is kept in one pass: a
    // script of a million taps on one frame stays linear.
    size_t kept = 0;
    for (const Release& release : pendingReleases) {
        if (release.frame <= world.frame) {
            events.push_back({release.scancode, false});
        } else {
            // kept never passes the entry being read, so writing into the same vector overwrites
            // only entries already handled.
            pendingReleases[kept++] = release;
        }
    }
    pendingReleases.resize(kept);
    // Several steps may hold on one frame; each is taken in its turn.
    while (next < script.steps.size()) {
        const RunScript::Step& step = script.steps[next];
        bool holds = false;
        switch (step.condition) {
        case RunScript::Condition::None:
            holds = true;
            break;
        case RunScript::Condition::XAtLeast:
            // Without a player the step waits; the default x of 0 is not taken for a position.
            holds = world.hasPlayer && world.playerX >= step.value;
            break;
        case RunScript::Condition::XAtMost:
            holds = world.hasPlayer && world.playerX <= step.value;
            break;
        case RunScript::Condition::AfterFrames:
            // After a step taken on frame 200, "after 30" holds from frame 230. For a first step
            // the count starts at frame 0.
            holds = world.frame >= lastStepFrame + static_cast<int>(step.value);
            break;
        case RunScript::Condition::AtFrame:
            holds = world.frame >= static_cast<int>(step.value);
            break;
        case RunScript::Condition::AtBeat: {
            // The frame whose beat count has just passed the step's beat.
            const float into = std::fmod(world.musicBeat, step.modulus) - step.value;
            holds = into >= 0.0f && into < 0.5f;
            break;
        }
        }
        if (!holds) {
            break;
        }
        events.push_back({step.scancode, step.action != RunScript::Action::Release});
        if (step.action == RunScript::Action::Tap) {
            // A tap on frame 100 is released on frame 104. Done stays false until then, even with
            // no steps left.
            pendingReleases.push_back({world.frame + kTapFrames, step.scancode});
        }
        // For a tap this is the press, not the release: "after 2" behind a tap on frame 100 holds
        // on 102, while the key is still down.
        lastStepFrame = world.frame;
        ++next;
    }
    return events;
}
