// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// Windows virtual-key codes: the key numbers the rest of the game speaks (key messages, the key
// index table, the editor GUI's key map). The platform layer translates SDL's keys into them.
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C; // keypad 5 with NumLock off
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12; // Alt
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21; // page up
constexpr int VK_NEXT = 0x22;  // page down
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SNAPSHOT = 0x2C; // print screen
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
// Digits are '0'..'9' (0x30..0x39) and letters 'A'..'Z' (0x41..0x5A), as on Windows.
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_F13 = 0x7C;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_OEM_1 = 0xBA;      // ;:
constexpr int VK_OEM_PLUS = 0xBB;   // =+
constexpr int VK_OEM_COMMA = 0xBC;  // ,<
constexpr int VK_OEM_MINUS = 0xBD;  // -_
constexpr int VK_OEM_PERIOD = 0xBE; // .>
constexpr int VK_OEM_2 = 0xBF;      // /?
constexpr int VK_OEM_3 = 0xC0;      // `~
constexpr int VK_OEM_4 = 0xDB;      // [{
constexpr int VK_OEM_5 = 0xDC;      // \|
constexpr int VK_OEM_6 = 0xDD;      // ]}
constexpr int VK_OEM_7 = 0xDE;      // '"
constexpr int VK_OEM_102 = 0xE2;    // the extra key between left shift and Z on ISO keyboards
// Keys Windows has no code for; lands in the shared slot of the key index table.
constexpr int VK_UNKNOWN = 0xFF;

// The virtual-key code for an SDL key (an SDL_Keycode and its SDL_Scancode) with the NumLock
// state of the event. Letters, digits and named keys go by the keycode, so they follow the
// keyboard layout as on Windows; letter and digit keys that type something else, and punctuation
// that has no fixed character, go by their position on a US keyboard. With NumLock off the
// keypad's digits and decimal point are the navigation keys. Every other key gives a code whose
// key index is 255.
int VirtualKeyFromSdl(int keycode, int scancode, bool numLockOn);

// Windows sends Alt, F10 and every key pressed while Alt is held as system keys, which produce no
// key message; with Control also held (AltGr) they are ordinary keys again.
bool IsSystemKey(int virtualKey, bool altHeld, bool controlHeld);

// The character Windows' key translation adds for a key press that produces no text: Control
// plus a letter gives 1..26 (Ctrl+P is 16, the editor's toggle), Ctrl plus [ \ ] gives 27..29, and
// backspace, tab, enter and escape give 8, 9, 13 (10 with Control) and 27. -1 for none.
int ControlCharacterForKey(int virtualKey, bool controlHeld, bool altHeld);

// Decodes UTF-8 text into UTF-16 units, as Windows hands characters over one unit at a time;
// characters outside the basic plane become surrogate pairs, malformed bytes become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);
