// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunScript.h"

#include "platform/InputRun.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

bool ToNumber(const std::string& token, float& value) {
    if (token.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(token.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(parsed)) {
        return false;
    }
    value = static_cast<float>(parsed);
    return true;
}

} // namespace

bool ParseRunScript(const std::string& text, RunScript& script, std::string& error) {
    script = RunScript{};
    std::istringstream stream(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(stream, raw)) {
        ++lineNumber;
        const size_t comment = raw.find('#');
        if (comment != std::string::npos) {
            raw.erase(comment);
        }
        std::istringstream line(raw);
        std::vector<std::string> tokens;
        for (std::string token; line >> token;) {
            tokens.push_back(token);
        }
        if (tokens.empty()) {
            continue;
        }
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        if (tokens[0] == "end") {
            float frame = 0.0f;
            if (tokens.size() != 2 || !ToNumber(tokens[1], frame) || frame < 1.0f || frame > 1e7f) {
                return fail("end takes a frame number");
            }
            script.endFrame = static_cast<int>(frame);
            continue;
        }
        RunScript::Step step;
        step.line = lineNumber;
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
            } else if (kind == "after") {
                step.condition = RunScript::Condition::AfterFrames;
            } else if (kind == "frame") {
                step.condition = RunScript::Condition::AtFrame;
            } else if (kind == "beat") {
                step.condition = RunScript::Condition::AtBeat;
                if (tokens.size() > valueAt + 2 && tokens[valueAt + 1] == "of") {
                    if (!ToNumber(tokens[valueAt + 2], step.modulus) || step.modulus <= 0.0f ||
                        32.0f / step.modulus != std::floor(32.0f / step.modulus)) {
                        return fail("beats are counted in groups that divide the 32-beat loop");
                    }
                    tokens.erase(tokens.begin() + static_cast<long>(valueAt) + 1,
                                 tokens.begin() + static_cast<long>(valueAt) + 3);
                }
                if (step.value < 0.0f || step.value >= step.modulus) {
                    return fail("a beat of the loop is 0 to 31, or below its group");
                }
            } else {
                return fail("unknown condition \"" + kind + "\"");
            }
            at = valueAt + 1;
        }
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
        step.scancode = ScancodeFromName(step.key);
        if (step.scancode < 0) {
            return fail("unknown key \"" + step.key + "\"");
        }
        script.steps.push_back(step);
    }
    return true;
}

std::vector<RunScriptPlayer::KeyEvent> RunScriptPlayer::Step(const World& world) {
    std::vector<KeyEvent> events;
    for (size_t i = 0; i < pendingReleases.size();) {
        if (pendingReleases[i].frame <= world.frame) {
            events.push_back({pendingReleases[i].scancode, false});
            pendingReleases.erase(pendingReleases.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Several steps may hold on one frame; each is taken in its turn.
    while (next < script.steps.size()) {
        const RunScript::Step& step = script.steps[next];
        bool holds = false;
        switch (step.condition) {
        case RunScript::Condition::None:
            holds = true;
            break;
        case RunScript::Condition::XAtLeast:
            holds = world.hasPlayer && world.playerX >= step.value;
            break;
        case RunScript::Condition::XAtMost:
            holds = world.hasPlayer && world.playerX <= step.value;
            break;
        case RunScript::Condition::AfterFrames:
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
            pendingReleases.push_back({world.frame + kTapFrames, step.scancode});
        }
        lastStepFrame = world.frame;
        ++next;
    }
    return events;
}
