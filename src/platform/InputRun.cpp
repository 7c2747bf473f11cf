// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InputRun.h"

#include "engine/FileCheck.h"

#include <SDL.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

// Records window input frame by frame and plays it back. In record mode Record turns each SDL
// event into a RunEvent stamped with the current frame; FormatRunFile and ParseRunFile carry the
// list to and from a line-based text file, both driven by the kKinds table; in replay mode
// PushFrameEvents rebuilds the events and puts them in SDL's queue. Both modes go by the frame
// member, which must stand at the current frame before either is called. Replay walks the list
// once, so the events must be in frame order.
InputRun* InputRun::instance = nullptr;

namespace {

// The first line must equal this whole text once trimmed, its closing number included, so changing
// it makes files written before the change unreadable.
constexpr const char* kHeader = "BRISKA run 1";

// What a value of an event may be: the range SDL's field holds and the window layer can use.
struct ValueRange {
    // Completes the error text, hence the article: "keydown value 600 is out of range for a
    // scancode (0 to 511)".
    const char* what;
    int lowest;
    int highest;
};

// A window coordinate or a motion: far beyond any screen, far inside an int.
constexpr ValueRange kPixels{"a position", -1'000'000, 1'000'000};
constexpr ValueRange kScancode{"a scancode", 0, SDL_NUM_SCANCODES - 1};
// The whole int range: ToInt has already refused what does not fit, so this check turns nothing
// away.
constexpr ValueRange kKeycode{"a keycode", INT32_MIN, INT32_MAX};
// The modifier field of SDL's key event has 16 bits, and replay casts the value back to them.
constexpr ValueRange kModifiers{"modifiers", 0, 0xFFFF};
constexpr ValueRange kFlag{"a flag", 0, 1};
// SDL_BUTTON shifts by the button's number less one: 1 to 32 fit its 32 bits.
constexpr ValueRange kButton{"a mouse button", 1, 32};
// The click count is one byte in SDL's event: 256 would come back from replay's cast as 0.
constexpr ValueRange kClicks{"a click count", 0, 255};
constexpr ValueRange kButtonMask{"a button mask", 0, INT32_MAX};
constexpr ValueRange kWheel{"a wheel step", -1'000'000, 1'000'000};

// One row of the file's grammar: the word that names the kind, how many integers follow it and
// what each may be. Slots of ranges past valueCount are not read; five is what motion, the longest
// kind, needs.
struct KindName {
    RunEvent::Kind kind;
    const char* name;
    int valueCount;
    ValueRange ranges[5];
};

// The ranges stand in the order of RunEvent::values, which Record fills and PushFrameEvents reads,
// so a changed order must change in all three. As an example, "120 keydown 44 32 0 0" is the space
// bar pressed in frame 120 with no modifiers and no repeat. Text has no integers: its one value is
// a hexadecimal token, handled apart.
constexpr KindName kKinds[] = {
    {RunEvent::Kind::KeyDown, "keydown", 4, {kScancode, kKeycode, kModifiers, kFlag}},
    {RunEvent::Kind::KeyUp, "keyup", 3, {kScancode, kKeycode, kModifiers}},
    {RunEvent::Kind::Text, "text", 0, {}},
    {RunEvent::Kind::MouseMotion, "motion", 5, {kPixels, kPixels, kPixels, kPixels, kButtonMask}},
    {RunEvent::Kind::MouseButtonDown, "buttondown", 4, {kButton, kClicks, kPixels, kPixels}},
    {RunEvent::Kind::MouseButtonUp, "buttonup", 4, {kButton, kClicks, kPixels, kPixels}},
    {RunEvent::Kind::MouseWheel, "wheel", 3, {kWheel, kWheel, kFlag}},
    {RunEvent::Kind::FocusGained, "focusgained", 0, {}},
    {RunEvent::Kind::FocusLost, "focuslost", 0, {}},
};

// The longest run a run file may hold, in frames: the same as a script's longest.
constexpr int kMostRunFrames = 10'000'000;
// SDL's event queue holds at most this many events; more in one frame cannot be replayed.
constexpr size_t kMostEventsPerFrame = 65535;

// Finds the table row of a kind; a kind added to the enum needs a row in kKinds before it can be
// written.
const KindName& Describe(RunEvent::Kind kind) {
    for (const auto& entry : kKinds) {
        if (entry.kind == kind) {
            return entry;
        }
    }
    // With asserts compiled out, the first row at least keeps the returned reference valid.
    assert(false && "every event kind has a name");
    return kKinds[0];
}

// A whole token as a decimal int; no trailing characters, no overflow.
bool ToInt(const std::string& token, int& value) {
    if (token.empty()) {
        return false;
    }
    // strtol reports overflow only through errno and does not clear it on success, so an older
    // error would be mistaken for one of this token.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(token.c_str(), &end, 10);
    // The end test refuses "12x" and "abc". The limits matter where long has 64 bits: 3000000000
    // parses there without an error but does not fit an int.
    if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// Two lowercase digits per byte, so "A b" becomes "412062". Typed text may hold spaces or a "#",
// which would otherwise split the line or start a comment.
std::string ToHex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    // Read as unsigned: where char is signed, a UTF-8 byte such as 0xC3 would be negative and
    // index before the digits.
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

// The inverse of ToHex, which also takes capital digits. On a bad digit it returns false with the
// bytes decoded so far left in the output.
bool FromHex(const std::string& hex, std::string& bytes) {
    if (hex.size() % 2 != 0) {
        return false;
    }
    bytes.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int byte = 0;
        for (size_t j = i; j < i + 2; ++j) {
            const char c = hex[j];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) {
                return false;
            }
            // The high digit comes first: "4a" gives 4, then 4 * 16 + 10 = 74.
            byte = byte * 16 + digit;
        }
        bytes += static_cast<char>(byte);
    }
    return true;
}

// Splits at any run of whitespace. A carriage return counts as such, so event lines with Windows
// line ends read the same.
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> tokens;
    std::istringstream stream(line);
    std::string token;
    while (stream >> token) {
        tokens.push_back(token);
    }
    return tokens;
}

// Strips the carriage return too, so the header and the level path also match in files with
// Windows line ends.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    // Without this a blank line would call substr with npos as its start, which throws.
    if (first == std::string::npos) {
        return "";
    }
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

// Every slot of values is compared, also those the kind does not use, so equal events must agree
// there too. An array of int has no padding, so comparing its bytes compares the numbers.
bool RunEvent::operator==(const RunEvent& other) const {
    return frame == other.frame && kind == other.kind &&
           std::memcmp(values, other.values, sizeof values) == 0 && text == other.text;
}

// Writes the lines in the order ParseRunFile asks for: header, level if there is one, events, end.
// Events go out as they are stored; they are not sorted or checked here.
std::string FormatRunFile(const RunFile& run) {
    std::ostringstream out;
    out << kHeader << "\n";
    if (!run.levelFile.empty()) {
        out << "level " << run.levelFile << "\n";
    }
    for (const RunEvent& event : run.events) {
        const KindName& kind = Describe(event.kind);
        out << event.frame << " " << kind.name;
        for (int i = 0; i < kind.valueCount; ++i) {
            out << " " << event.values[i];
        }
        // Text has a valueCount of 0, so the loop above wrote nothing for it.
        if (event.kind == RunEvent::Kind::Text) {
            out << " " << ToHex(event.text);
        }
        // The key's name is for human readers only: the parser cuts the line at the "#" and goes
        // by the numbers.
        if (event.kind == RunEvent::Kind::KeyDown || event.kind == RunEvent::Kind::KeyUp) {
            const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(event.values[0]));
            if (event.values[0] >= 0 && event.values[0] < SDL_NUM_SCANCODES && name && *name) {
                out << " # " << name;
            }
        }
        out << "\n";
    }
    // Written last, so that a file cut short lacks it and is refused when read.
    out << "end " << run.endFrame << "\n";
    return out.str();
}

// Reads line by line and stops at the first problem, with its line number counted from 1. On
// failure run holds whatever was read before the bad line, so use it only after true; on success
// error is left untouched.
bool ParseRunFile(const std::string& text, RunFile& run, std::string& error) {
    run = RunFile{};
    int lineNumber = 0;
    bool sawHeader = false;
    bool sawEnd = false;
    const auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + files::Printable(why);
        return false;
    };
    // A byte-order mark from an editor is not part of the header.
    size_t begin = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    size_t eventsInFrame = 0;
    while (begin < text.size()) {
        size_t stop = text.find('\n', begin);
        if (stop == std::string::npos) {
            stop = text.size();
        }
        const std::string raw = text.substr(begin, stop - begin);
        // After a last line without a newline this is one past the size, which the loop's
        // less-than test also ends on.
        begin = stop + 1;
        ++lineNumber;
        // The header is looked for in the very first line; not even a blank line or a comment may
        // come before it.
        if (!sawHeader) {
            if (Trim(raw) != kHeader) {
                return fail(std::string("not a run file (the first line must be \"") + kHeader + "\")");
            }
            sawHeader = true;
            continue;
        }
        std::string line = raw;
        // The level line holds a path, which may contain a "#"; only event lines carry comments.
        if (line.rfind("level ", 0) == 0) {
            if (!run.events.empty() || !run.levelFile.empty()) {
                return fail("the level line must come once, before the events");
            }
            // Skips the six characters of "level " and trims only the ends, so a path with spaces
            // inside stays whole.
            run.levelFile = Trim(line.substr(6));
            continue;
        }
        // This drops the key names FormatRunFile adds: "12 keyup 44 32 0 # Space" is left with
        // five tokens.
        const size_t comment = line.find('#');
        if (comment != std::string::npos) {
            line.erase(comment);
        }
        const std::vector<std::string> tokens = Tokens(line);
        if (tokens.empty()) {
            continue;
        }
        // Tested after the empty-line check, so blank lines and comments may still follow the end
        // line.
        if (sawEnd) {
            return fail("nothing may follow the end line");
        }
        if (tokens[0] == "end") {
            if (tokens.size() != 2 || !ToInt(tokens[1], run.endFrame) || run.endFrame < 0) {
                return fail("the end line needs one frame number");
            }
            if (run.endFrame > kMostRunFrames) {
                return fail("end frame " + tokens[1] + " is out of range (0 to " +
                            std::to_string(kMostRunFrames) + ")");
            }
            // Frames never go down in the list, so the last event is the latest and checking it
            // covers the others. An event in the end frame itself is allowed.
            if (!run.events.empty() && run.events.back().frame > run.endFrame) {
                return fail("an event comes after the end frame");
            }
            sawEnd = true;
            continue;
        }
        RunEvent event;
        if (!ToInt(tokens[0], event.frame) || event.frame < 0) {
            return fail("\"" + tokens[0] + "\" is not a frame number");
        }
        if (event.frame > kMostRunFrames) {
            return fail("frame " + tokens[0] + " is out of range (0 to " + std::to_string(kMostRunFrames) +
                        ")");
        }
        // PushFrameEvents stops at the first event of a later frame. With frames 5 and 3 in that
        // order, frame 3 would stop at the 5, and frame 5 would then drop the 3 as past.
        if (!run.events.empty() && event.frame < run.events.back().frame) {
            return fail("frame " + tokens[0] + " comes before the previous event's");
        }
        // Counts the run of equal frames: events in frames 7, 7 and 8 give 1, 2 and 1.
        eventsInFrame = !run.events.empty() && run.events.back().frame == event.frame ? eventsInFrame + 1 : 1;
        if (eventsInFrame > kMostEventsPerFrame) {
            return fail("more than " + std::to_string(kMostEventsPerFrame) + " events in frame " + tokens[0] +
                        ", more than the window's queue holds");
        }
        if (tokens.size() < 2) {
            return fail("an event kind must follow the frame");
        }
        const KindName* kind = nullptr;
        for (const auto& entry : kKinds) {
            if (tokens[1] == entry.name) {
                kind = &entry;
            }
        }
        if (!kind) {
            return fail("unknown event \"" + tokens[1] + "\"");
        }
        event.kind = kind->kind;
        // Two tokens for the frame and the kind, one per integer, and one more for text's
        // hexadecimal token: motion needs 7, text 3. The message below takes the two off again.
        const size_t expected =
            2 + static_cast<size_t>(kind->valueCount) + (kind->kind == RunEvent::Kind::Text);
        if (tokens.size() != expected) {
            return fail(std::string(kind->name) + " takes " + std::to_string(expected - 2) + " values");
        }
        for (int i = 0; i < kind->valueCount; ++i) {
            if (!ToInt(tokens[2 + i], event.values[i])) {
                return fail("\"" + tokens[2 + i] + "\" is not a number");
            }
            // These limits also keep replay's narrowing casts exact: a button of 257 would
            // otherwise turn into button 1.
            const ValueRange& range = kind->ranges[i];
            if (event.values[i] < range.lowest || event.values[i] > range.highest) {
                return fail(std::string(kind->name) + " value " + tokens[2 + i] + " is out of range for " +
                            range.what + " (" + std::to_string(range.lowest) + " to " +
                            std::to_string(range.highest) + ")");
            }
        }
        if (event.kind == RunEvent::Kind::Text) {
            // FromHex must come first, as it fills the text the other tests look at. SDL's buffer
            // has 32 bytes including the closing zero, which leaves 31, and a zero byte inside
            // would cut the text short on replay.
            if (!FromHex(tokens[2], event.text) || event.text.empty() ||
                event.text.size() >= SDL_TEXTINPUTEVENT_TEXT_SIZE ||
                event.text.find('\0') != std::string::npos) {
                return fail("text must be 1 to 31 bytes in hexadecimal");
            }
        }
        run.events.push_back(event);
    }
    // Reached only when there was no line at all, since any first line either is the header or has
    // already failed.
    if (!sawHeader) {
        error = "empty file, not a run file";
        return false;
    }
    if (!sawEnd) {
        error = "no end line: the recording is incomplete";
        return false;
    }
    return true;
}

// A file that cannot be read leaves run as it was; once it is read, ParseRunFile resets run before
// filling it.
bool ReadRunFile(const std::string& path, RunFile& run, std::string& error) {
    std::string text;
    std::string problem;
    if (!files::ReadText(path, files::kMostTextBytes, text, problem)) {
        error = "cannot open: " + problem;
        return false;
    }
    return ParseRunFile(text, run, error);
}

// The whole text is built before the write starts; error is set only on failure.
bool WriteRunFile(const std::string& path, const RunFile& run, std::string& error) {
    std::string reason;
    if (!files::WriteAtomically(path, FormatRunFile(run), &reason)) {
        error = "cannot write: " + reason;
        return false;
    }
    return true;
}

// Takes SDL's own key names, such as "Space", which gives 44. The -1 for an unknown name is below
// QueueKey's range, so passing it on queues nothing.
int ScancodeFromName(const std::string& name) {
    const SDL_Scancode scancode = SDL_GetScancodeFromName(name.c_str());
    return scancode == SDL_SCANCODE_UNKNOWN ? -1 : static_cast<int>(scancode);
}

// Queues a made-up key event for the window. Scancode 0 is SDL's "unknown" and is refused along
// with anything outside SDL's table.
bool QueueKey(int scancode, bool down, uint32_t windowId) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) {
        return false;
    }
    // Zeroed, so the key carries no modifiers and does not count as a repeat.
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    if (event.key.keysym.sym == SDLK_UNKNOWN) {
        // Before the keyboard layer knows a layout the key goes by its position.
        event.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(event.key.keysym.scancode);
    }
    // SDL returns 1 when the event was queued, 0 when an event filter dropped it and a negative
    // number on an error; the last two both count as failure here.
    return SDL_PushEvent(&event) == 1;
}

InputRun::InputRun(Mode runMode, RunFile recorded) : mode(runMode), run(std::move(recorded)) {
    assert(instance == nullptr && "only one InputRun may exist");
    instance = this;
}

InputRun::~InputRun() {
    // Only the registered run clears the pointer, so destroying another one does not unregister
    // it.
    if (instance == this) {
        instance = nullptr;
    }
}

// Wider than what Record stores: text being composed counts as input here, though Record drops it.
// Of the window events only the focus changes belong to a run.
bool InputRun::IsRunInput(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        return true;
    case SDL_WINDOWEVENT:
        return event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
               event.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
    default:
        return false;
    }
}

// Appends the event under the current frame, so the list is in the order ParseRunFile demands as
// long as frame does not go back between calls. Events of other types are dropped.
void InputRun::Record(const SDL_Event& event) {
    if (mode != Mode::Record) {
        return;
    }
    RunEvent recorded;
    recorded.frame = frame;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        recorded.kind = event.type == SDL_KEYDOWN ? RunEvent::Kind::KeyDown : RunEvent::Kind::KeyUp;
        recorded.values[0] = event.key.keysym.scancode;
        // The keycode is stored next to the scancode, so replay gives the same key whatever
        // keyboard layout is then in use.
        recorded.values[1] = event.key.keysym.sym;
        recorded.values[2] = event.key.keysym.mod;
        // A key release has no repeat value in the file: FormatRunFile writes only the first
        // three.
        recorded.values[3] = event.type == SDL_KEYDOWN ? event.key.repeat : 0;
        break;
    case SDL_TEXTINPUT:
        recorded.kind = RunEvent::Kind::Text;
        recorded.text = event.text.text;
        // Empty text would be written without a hexadecimal token, and that line would fail the
        // parser's token count.
        if (recorded.text.empty()) {
            return;
        }
        break;
    case SDL_MOUSEMOTION:
        recorded.kind = RunEvent::Kind::MouseMotion;
        recorded.values[0] = event.motion.x;
        recorded.values[1] = event.motion.y;
        recorded.values[2] = event.motion.xrel;
        recorded.values[3] = event.motion.yrel;
        recorded.values[4] = static_cast<int>(event.motion.state);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        recorded.kind = event.type == SDL_MOUSEBUTTONDOWN ? RunEvent::Kind::MouseButtonDown
                                                          : RunEvent::Kind::MouseButtonUp;
        recorded.values[0] = event.button.button;
        recorded.values[1] = event.button.clicks;
        recorded.values[2] = event.button.x;
        recorded.values[3] = event.button.y;
        break;
    case SDL_MOUSEWHEEL:
        recorded.kind = RunEvent::Kind::MouseWheel;
        recorded.values[0] = event.wheel.x;
        recorded.values[1] = event.wheel.y;
        // Reduced to 0 or 1, the only values the file's flag may have.
        recorded.values[2] = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? 1 : 0;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            recorded.kind = RunEvent::Kind::FocusGained;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            recorded.kind = RunEvent::Kind::FocusLost;
        } else {
            return;
        }
        break;
    default:
        // Text being composed is not recorded: only its finished text reaches the game.
        return;
    }
    run.events.push_back(recorded);
}

// Queues the current frame's events, so it must run before the frame's events are read from SDL.
// nextEvent moves on with each one, and a second call in the same frame queues nothing more.
void InputRun::PushFrameEvents(uint32_t windowId) {
    if (mode != Mode::Replay) {
        return;
    }
    // A full queue refuses every further event of the frame: that is told once, not per event.
    int refused = 0;
    // Keeps the first failure's text, as later SDL calls may replace it.
    std::string refusal;
    // Past frames are taken in as well so that the loop can step over them; a test for equality
    // would stay stuck at the first past event and replay nothing after it.
    while (nextEvent < run.events.size() && run.events[nextEvent].frame <= frame) {
        const RunEvent& recorded = run.events[nextEvent++];
        if (recorded.frame < frame) {
            continue; // attached late: what is past stays past
        }
        // SDL_Event is a union; zeroing it leaves no stray values in fields the run does not
        // store.
        SDL_Event event{};
        const int* v = recorded.values;
        switch (recorded.kind) {
        case RunEvent::Kind::KeyDown:
        case RunEvent::Kind::KeyUp:
            event.type = recorded.kind == RunEvent::Kind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.windowID = windowId;
            event.key.state = recorded.kind == RunEvent::Kind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            event.key.repeat = static_cast<Uint8>(v[3] != 0);
            // ParseRunFile has checked this range, but a run handed straight to the constructor
            // may not have been through it.
            event.key.keysym.scancode = v[0] >= 0 && v[0] < SDL_NUM_SCANCODES
                                            ? static_cast<SDL_Scancode>(v[0])
                                            : SDL_SCANCODE_UNKNOWN;
            event.key.keysym.sym = v[1];
            event.key.keysym.mod = static_cast<Uint16>(v[2]);
            // Pushed keys do not move SDL's own modifier state, which the mouse messages read.
            SDL_SetModState(static_cast<SDL_Keymod>(event.key.keysym.mod));
            break;
        case RunEvent::Kind::Text:
            event.type = SDL_TEXTINPUT;
            event.text.windowID = windowId;
            // Cuts text that is too long and always ends it with a zero; the parser's limit of 31
            // bytes fits whole.
            SDL_strlcpy(event.text.text, recorded.text.c_str(), sizeof event.text.text);
            break;
        case RunEvent::Kind::MouseMotion:
            event.type = SDL_MOUSEMOTION;
            event.motion.windowID = windowId;
            event.motion.x = v[0];
            event.motion.y = v[1];
            event.motion.xrel = v[2];
            event.motion.yrel = v[3];
            event.motion.state = static_cast<Uint32>(v[4]);
            break;
        case RunEvent::Kind::MouseButtonDown:
        case RunEvent::Kind::MouseButtonUp:
            event.type =
                recorded.kind == RunEvent::Kind::MouseButtonDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = windowId;
            event.button.button = static_cast<Uint8>(v[0]);
            event.button.state =
                recorded.kind == RunEvent::Kind::MouseButtonDown ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = static_cast<Uint8>(v[1]);
            event.button.x = v[2];
            event.button.y = v[3];
            break;
        case RunEvent::Kind::MouseWheel:
            event.type = SDL_MOUSEWHEEL;
            event.wheel.windowID = windowId;
            event.wheel.x = v[0];
            event.wheel.y = v[1];
            event.wheel.direction = v[2] ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
            break;
        case RunEvent::Kind::FocusGained:
        case RunEvent::Kind::FocusLost:
            event.type = SDL_WINDOWEVENT;
            event.window.windowID = windowId;
            event.window.event = recorded.kind == RunEvent::Kind::FocusGained ? SDL_WINDOWEVENT_FOCUS_GAINED
                                                                              : SDL_WINDOWEVENT_FOCUS_LOST;
            break;
        }
        // Only a negative result counts as refused: 0 means an event filter dropped the event, not
        // that the queue was full.
        if (SDL_PushEvent(&event) < 0) {
            if (refused++ == 0) {
                refusal = SDL_GetError();
            }
        }
    }
    if (refused > 0) {
        std::cerr << "Replay: cannot queue " << refused << (refused == 1 ? " event" : " events")
                  << " of frame " << frame << ": " << refusal << std::endl;
    }
}
