// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/VirtualKeys.h"

#include <SDL.h>

namespace {

// Windows' codes for the keypad's digit and decimal keys while NumLock is off: the navigation
// keys printed under the digits (5 is VK_CLEAR, which has no key index).
int KeypadNavigationKey(int keycode) {
    // Keypad operators and Enter fall to the default, since NumLock does not change them; -1 can
    // mean "none" because every key code is positive.
    switch (keycode) {
    case SDLK_KP_0:
        return VK_INSERT;
    case SDLK_KP_1:
        return VK_END;
    case SDLK_KP_2:
        return VK_DOWN;
    case SDLK_KP_3:
        return VK_NEXT;
    case SDLK_KP_4:
        return VK_LEFT;
    case SDLK_KP_5:
        return VK_CLEAR;
    case SDLK_KP_6:
        return VK_RIGHT;
    case SDLK_KP_7:
        return VK_HOME;
    case SDLK_KP_8:
        return VK_UP;
    case SDLK_KP_9:
        return VK_PRIOR;
    case SDLK_KP_PERIOD:
        return VK_DELETE;
    default:
        return -1;
    }
}

} // namespace

// Tries the keypad's navigation meaning first, then the keycode, and the scancode last. The order
// matters: a key that types "a" where a US keyboard has Q returns 'A' from its keycode before its
// position is looked at.
int VirtualKeyFromSdl(int keycode, int scancode, bool numLockOn) {
    // SDL names the keypad keys the same with NumLock on or off; Windows does not.
    if (!numLockOn) {
        // Must come before the keypad cases below: SDLK_KP_7 gives VK_HOME here, but 0x67 further
        // down when NumLock is on.
        const int navigation = KeypadNavigationKey(keycode);
        if (navigation >= 0) {
            return navigation;
        }
    }
    if (keycode >= SDLK_a && keycode <= SDLK_z) {
        // SDL's letter keycodes are lower-case ASCII and the virtual keys are capitals, so 'c'
        // becomes 'A' + 2, or 0x43.
        return 'A' + (keycode - SDLK_a);
    }
    if (keycode >= SDLK_0 && keycode <= SDLK_9) {
        return '0' + (keycode - SDLK_0);
    }
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) {
        return VK_F1 + (keycode - SDLK_F1);
    }
    // SDL's keycodes for F13 to F24 do not follow on from F12, so they need a range of their own,
    // although the Windows codes run on from 0x7B to 0x7C.
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24) {
        return VK_F13 + (keycode - SDLK_F13);
    }
    // SDL places the keypad's 0 after its 9, so this range starts at 1 and the switch below
    // handles 0.
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9) {
        return VK_NUMPAD0 + 1 + (keycode - SDLK_KP_1);
    }
    switch (keycode) {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    // Windows reports either shift, control or alt by its generic code in key messages.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_LGUI:
        return VK_LWIN;
    case SDLK_RGUI:
        return VK_RWIN;
    case SDLK_APPLICATION:
        return VK_APPS;
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_SEPARATOR:
    case SDLK_KP_COMMA:
        return VK_SEPARATOR;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    // Reached for SDLK_KP_PERIOD only with NumLock on; otherwise it has already returned
    // VK_DELETE.
    case SDLK_KP_PERIOD:
    case SDLK_KP_DECIMAL:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDLK_SCROLLLOCK:
        return VK_SCROLL;
    // These four name the character on every Windows layout.
    case SDLK_PLUS:
    case SDLK_EQUALS:
        return VK_OEM_PLUS;
    case SDLK_COMMA:
        return VK_OEM_COMMA;
    case SDLK_MINUS:
        return VK_OEM_MINUS;
    case SDLK_PERIOD:
        return VK_OEM_PERIOD;
    default:
        break;
    }
    // Layouts whose letter and digit keys type other characters (Cyrillic letters, the French
    // digit row's "&" and accented letters) still give Windows' letter and digit codes by position.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return 'A' + (scancode - SDL_SCANCODE_A);
    }
    // Scancodes also put 0 after 9, hence the separate test for it.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return '1' + (scancode - SDL_SCANCODE_1);
    }
    if (scancode == SDL_SCANCODE_0) {
        return '0';
    }
    // Punctuation without a keycode case, such as ";", arrives here and is named by its US
    // position. Equals, comma, minus and period appear again for layouts where those keys type
    // something else.
    switch (scancode) {
    case SDL_SCANCODE_SEMICOLON:
        return VK_OEM_1;
    case SDL_SCANCODE_EQUALS:
        return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA:
        return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS:
        return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD:
        return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
        return VK_OEM_2;
    case SDL_SCANCODE_GRAVE:
        return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET:
        return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH:
        return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET:
        return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE:
        return VK_OEM_7;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return VK_OEM_102;
    default:
        return VK_UNKNOWN;
    }
}

// Control is tested first and overrides everything, so F10 is a system key alone but not with
// Control. VK_MENU is tested besides altHeld so that Alt's own event counts whatever altHeld says
// at that moment.
bool IsSystemKey(int virtualKey, bool altHeld, bool controlHeld) {
    if (controlHeld) {
        return false;
    }
    return altHeld || virtualKey == VK_MENU || virtualKey == VK_F10;
}

int ControlCharacterForKey(int virtualKey, bool controlHeld, bool altHeld) {
    if (altHeld && !controlHeld) {
        // Alt combinations are system characters, which the editor never sees.
        return -1;
    }
    // These four keys answer with or without Control, and also while Control and Alt are held
    // together; the letters and brackets below need Control alone.
    switch (virtualKey) {
    case VK_BACK:
        return controlHeld ? 0x7F : 0x08;
    case VK_TAB:
        return controlHeld ? -1 : 0x09;
    case VK_RETURN:
        return controlHeld ? 0x0A : 0x0D;
    case VK_ESCAPE:
        return 0x1B;
    default:
        break;
    }
    // Control with Alt is how AltGr appears, and those combinations may type text of their own, so
    // they add no control character.
    if (!controlHeld || altHeld) {
        return -1;
    }
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        // Ctrl+C is 'C' - 'A' + 1 = 3, and Ctrl+Z is 26.
        return virtualKey - 'A' + 1;
    }
    switch (virtualKey) {
    case VK_OEM_4:
        return 0x1B;
    case VK_OEM_5:
        return 0x1C;
    case VK_OEM_6:
        return 0x1D;
    default:
        return -1;
    }
}

// The lead byte sets how many continuation bytes must follow, its own payload bits and the
// smallest code allowed for that length. Every pass moves i forward by at least one byte, so the
// loop ends on malformed input too; empty text gives an empty result.
std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string units;
    constexpr char16_t kReplacement = 0xFFFD;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
            minimum = 0x10000;
        } else {
            // A continuation byte without a lead, or a byte from 0xF8 up, costs one replacement
            // and one byte.
            units.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t next = i + 1;
        bool valid = true;
        for (int k = 0; k < extra; ++k, ++next) {
            // Stops with next still on the offending byte. For E2 41 that yields one U+FFFD, and
            // then 0x41 is decoded as "A" rather than swallowed.
            if (next >= text.size() || (static_cast<unsigned char>(text[next]) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
        }
        // Overlong forms, surrogate code points and values past U+10FFFF are not characters.
        if (!valid || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            units.push_back(kReplacement);
            // Resume at the first byte that did not belong to the sequence.
            i = next;
            continue;
        }
        if (code >= 0x10000) {
            // Subtracting 0x10000 leaves at most 20 bits, ten for each surrogate. U+1F600 leaves
            // 0xF600, which splits into 0x3D and 0x200 and gives D83D DE00.
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
        i = next;
    }
    return units;
}
