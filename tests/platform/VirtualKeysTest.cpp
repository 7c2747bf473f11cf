// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/VirtualKeys.h"
#include "platform/InputManager.h"
#include "platform/WindowProcedure.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// The keycode says what the key types and the scancode where it sits. A typed letter decides
// first, then characters such as the comma, and the position helps out for the rest: a comma typed
// at the US M position stays VK_OEM_COMMA, while an ampersand at the US 1 position becomes '1'.
TEST(VirtualKeyTest, SdlKeysMapToTheWindowsCodes) {
    struct Case {
        SDL_Keycode keycode;
        SDL_Scancode scancode;
        int virtualKey;
    };
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 'A'},
        {SDLK_p, SDL_SCANCODE_P, 'P'},
        {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        // A French layout: the key at the US Q position types a, and Windows calls it A.
        {SDLK_a, SDL_SCANCODE_Q, 'A'},
        {SDLK_0, SDL_SCANCODE_0, '0'},
        {SDLK_9, SDL_SCANCODE_9, '9'},
        {SDLK_F1, SDL_SCANCODE_F1, VK_F1},
        {SDLK_F10, SDL_SCANCODE_F10, VK_F10},
        {SDLK_F12, SDL_SCANCODE_F12, VK_F12},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, VK_NUMPAD0},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9},
        {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, VK_ADD},
        {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
        {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK},
        {SDLK_TAB, SDL_SCANCODE_TAB, VK_TAB},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
        {SDLK_UP, SDL_SCANCODE_UP, VK_UP},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, VK_RIGHT},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, VK_PRIOR},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, VK_NEXT},
        {SDLK_HOME, SDL_SCANCODE_HOME, VK_HOME},
        {SDLK_END, SDL_SCANCODE_END, VK_END},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, VK_INSERT},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, VK_DELETE},
        {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
        // Both shifts, controls and alts arrive as the generic codes.
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, VK_SHIFT},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, VK_SHIFT},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, VK_CONTROL},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, VK_CONTROL},
        {SDLK_LALT, SDL_SCANCODE_LALT, VK_MENU},
        {SDLK_RALT, SDL_SCANCODE_RALT, VK_MENU},
        {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
        {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
        {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
        // Punctuation on a US keyboard.
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, VK_OEM_1},
        {SDLK_EQUALS, SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
        {SDLK_COMMA, SDL_SCANCODE_COMMA, VK_OEM_COMMA},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, VK_OEM_MINUS},
        {SDLK_PERIOD, SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, VK_OEM_2},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, VK_OEM_3},
        {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
        {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, VK_OEM_5},
        {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
        // Other layouts: a letter-less key goes by its US position, comma and friends by character.
        {0xF6 /* ö */, SDL_SCANCODE_SEMICOLON, VK_OEM_1},
        {0xFC /* ü */, SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
        {SDLK_COMMA, SDL_SCANCODE_M, VK_OEM_COMMA},
        {SDLK_PLUS, SDL_SCANCODE_RIGHTBRACKET, VK_OEM_PLUS},
        // Letter and digit keys that type something else still give their letter or digit: the
        // French digit row, a Cyrillic layout.
        {SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
        {SDLK_QUOTEDBL, SDL_SCANCODE_3, '3'},
        {0xE0 /* à */, SDL_SCANCODE_0, '0'},
        {0x0444 /* ф */, SDL_SCANCODE_A, 'A'},
        {0x044F /* я */, SDL_SCANCODE_Z, 'Z'},
    };
    for (const Case& c : cases) {
        // NumLock is passed as on, so the keypad digits are expected as VK_NUMPAD codes.
        const int virtualKey = VirtualKeyFromSdl(c.keycode, c.scancode, true);
        EXPECT_EQ(virtualKey, c.virtualKey) << SDL_GetKeyName(c.keycode);
        // Caps lock is the one row with a Windows code but no key index: VK_CAPITAL goes to the
        // shared slot 255.
        if (c.keycode != SDLK_CAPSLOCK) {
            // Ties the two tables together: a key translated to a code that KeyIndex does not list
            // would pass the check above and still move no action.
            EXPECT_NE(InputManager::KeyIndex(virtualKey), 255) << SDL_GetKeyName(c.keycode);
        }
    }
}

TEST(VirtualKeyTest, KeysTheIndexTableDoesNotListLandInSlot255) {
    struct Case {
        SDL_Keycode keycode;
        SDL_Scancode scancode;
    };
    // A key can drop out at either stage. Caps lock still translates to VK_CAPITAL and is lost in
    // KeyIndex; the check looks at the final slot alone and does not tell which stage it was.
    const Case cases[] = {
        {SDLK_LGUI, SDL_SCANCODE_LGUI},
        {SDLK_RGUI, SDL_SCANCODE_RGUI},
        {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION},
        {SDLK_F13, SDL_SCANCODE_F13},
        {SDLK_F24, SDL_SCANCODE_F24},
        {SDLK_AUDIONEXT, SDL_SCANCODE_AUDIONEXT},
        {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP},
        {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK},
        {SDLK_PAUSE, SDL_SCANCODE_PAUSE},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN},
        {SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InputManager::KeyIndex(VirtualKeyFromSdl(c.keycode, c.scancode, true)), 255)
            << SDL_GetKeyName(c.keycode);
    }
}

// SDL names the keypad keys the same either way; Windows gives the navigation keys printed under
// the digits while NumLock is off, and the operators and enter whatever NumLock is.
TEST(VirtualKeyTest, TheKeypadFollowsNumLock) {
    struct Case {
        SDL_Keycode keycode;
        SDL_Scancode scancode;
        int numLockOn;
        int numLockOff;
    };
    // Keypad 4 is VK_NUMPAD0 + 4 with NumLock on and VK_LEFT with it off. The last two rows guard
    // against the flag leaking: the arrow key and the 4 of the digit row must come out the same
    // both times.
    const Case cases[] = {
        {SDLK_KP_0, SDL_SCANCODE_KP_0, VK_NUMPAD0, VK_INSERT},
        {SDLK_KP_1, SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, VK_END},
        {SDLK_KP_2, SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, VK_DOWN},
        {SDLK_KP_3, SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, VK_NEXT},
        {SDLK_KP_4, SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, VK_LEFT},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, VK_CLEAR},
        {SDLK_KP_6, SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, VK_RIGHT},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, VK_HOME},
        {SDLK_KP_8, SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, VK_UP},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_PRIOR},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
        {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, VK_MULTIPLY},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, VK_ADD, VK_ADD},
        {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, VK_SUBTRACT},
        {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, VK_DIVIDE},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN, VK_RETURN},
        // The keys outside the keypad do not care.
        {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT, VK_LEFT},
        {SDLK_4, SDL_SCANCODE_4, '4', '4'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyFromSdl(c.keycode, c.scancode, true), c.numLockOn) << SDL_GetKeyName(c.keycode);
        EXPECT_EQ(VirtualKeyFromSdl(c.keycode, c.scancode, false), c.numLockOff) << SDL_GetKeyName(c.keycode);
    }
    // Keypad 5 without NumLock has no key index; keypad 4 moves the player as the left arrow does.
    EXPECT_EQ(InputManager::KeyIndex(VirtualKeyFromSdl(SDLK_KP_5, SDL_SCANCODE_KP_5, false)), 255);
    EXPECT_EQ(InputManager::KeyIndex(VirtualKeyFromSdl(SDLK_KP_4, SDL_SCANCODE_KP_4, false)), 12);
}

// The second argument is whether Alt is held and the third whether Control is. Alt itself and F10
// need no held Alt, other keys do: F12 is a system key with Alt and an ordinary one without.
TEST(SystemKeyTest, AltF10AndAltCombinationsAreSystemKeysUnlessControlIsHeld) {
    EXPECT_TRUE(IsSystemKey(VK_MENU, false, false));
    EXPECT_TRUE(IsSystemKey(VK_MENU, true, false));
    EXPECT_TRUE(IsSystemKey(VK_F10, false, false));
    EXPECT_TRUE(IsSystemKey('A', true, false));
    EXPECT_TRUE(IsSystemKey(VK_F12, true, false));
    EXPECT_FALSE(IsSystemKey('A', false, false));
    EXPECT_FALSE(IsSystemKey(VK_F12, false, false));
    EXPECT_FALSE(IsSystemKey(VK_ESCAPE, false, false));
    // AltGr is Control plus Alt: ordinary keys.
    EXPECT_FALSE(IsSystemKey('Q', true, true));
}

// Builds a press by hand, so no window or keyboard is needed. The modifiers travel in the event,
// which is where CharactersFromEvent gets them in these tests.
SDL_Event KeyDown(SDL_Keycode keycode, SDL_Scancode scancode, Uint16 mod) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = keycode;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event Text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // strncpy does not terminate text that fills its limit. Stopping one byte short leaves the
    // last zero of the cleared event in place, so the text always ends.
    std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    return event;
}

// Control with a letter gives the low five bits of its code: 'P' is 0x50 and becomes 0x10, 'Z' is
// 0x5A and becomes 0x1A. The left bracket, 0x5B, follows the same rule and gives 0x1B, the same
// character as escape.
TEST(CharacterTest, KeyPressesGiveTheControlCharactersWindowsAdds) {
    struct Case {
        SDL_Keycode keycode;
        SDL_Scancode scancode;
        Uint16 mod;
        // Empty means that the press itself gives no character. For a plain letter it has to be
        // empty, or the letter would arrive twice, once from the press and once from the text
        // event.
        std::u16string characters;
    };
    const Case cases[] = {
        {SDLK_p, SDL_SCANCODE_P, KMOD_LCTRL, u"\x10"}, // the editor toggle
        {SDLK_p, SDL_SCANCODE_P, KMOD_RCTRL | KMOD_LSHIFT, u"\x10"},
        {SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, u"\x01"},
        {SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL, u"\x1A"},
        {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, u"\x1B"},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, u"\r"},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL, u"\n"},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, u"\b"},
        {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, u"\t"},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, u"\x1B"},
        // Plain letters come as text input, Alt combinations are system characters.
        {SDLK_p, SDL_SCANCODE_P, KMOD_NONE, u""},
        {SDLK_p, SDL_SCANCODE_P, KMOD_LALT, u""},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, u""},
        {SDLK_F12, SDL_SCANCODE_F12, KMOD_LCTRL, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharactersFromEvent(KeyDown(c.keycode, c.scancode, c.mod)), c.characters)
            << SDL_GetKeyName(c.keycode) << " mod " << c.mod;
    }
    // The same key and modifiers as in the first row, but released. If this gave a character too,
    // one Ctrl+P would switch the editor on and off again.
    SDL_Event up = KeyDown(SDLK_p, SDL_SCANCODE_P, KMOD_LCTRL);
    up.type = SDL_KEYUP;
    EXPECT_EQ(CharactersFromEvent(up), u"");
}

TEST(CharacterTest, TextIsHandedOverAsUtf16Units) {
    EXPECT_EQ(CharactersFromEvent(Text("aZ")), u"aZ");
    // Two bytes carry five and six bits: 0xC3 gives 3 and 0xA9 gives 0x29, and 3 * 64 + 0x29 is
    // 0xE9.
    EXPECT_EQ(CharactersFromEvent(Text("\xC3\xA9")), u"\u00E9");             // é
    EXPECT_EQ(CharactersFromEvent(Text("\xE2\x82\xAC")), u"\u20AC");         // €
    EXPECT_EQ(CharactersFromEvent(Text("\xF0\x9F\x8E\xB5")), u"\U0001F3B5"); // a note, two units
    // Code points above U+FFFF need a surrogate pair. U+1F3B5 less 0x10000 is 0xF3B5, whose upper
    // and lower ten bits give 0xD83C and 0xDFB5, so the length counts units and not characters.
    EXPECT_EQ(CharactersFromEvent(Text("\xF0\x9F\x8E\xB5")).size(), 2u);
}

// A bad sequence gives one U+FFFD as a whole, not one per byte, and decoding goes on with the next
// byte that does not belong to it.
TEST(CharacterTest, MalformedUtf8BecomesReplacementCharacters) {
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one: "\x80b" would be a single escape.
    EXPECT_EQ(Utf8ToUtf16("a\x80"
                          "b"),
              u"a\uFFFDb");
    EXPECT_EQ(Utf8ToUtf16("\xC3"), u"\uFFFD");             // cut short
    // The x is not swallowed along with the broken lead byte. It is no hex digit, so this literal
    // needs no split.
    EXPECT_EQ(Utf8ToUtf16("\xC3x"), u"\uFFFDx");           // continuation missing
    // The bits spell 0x2F, a slash, which fits in one byte; the longer form is refused although it
    // could be decoded.
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD");         // overlong slash
    // These bytes work out to 0xD800, the first surrogate, which is half of a UTF-16 pair and no
    // character of its own.
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");     // a surrogate code point
    // Works out to 0x110000, one past the last code point, so it has no surrogate pair.
    EXPECT_EQ(Utf8ToUtf16("\xF4\x90\x80\x80"), u"\uFFFD"); // past U+10FFFF
    EXPECT_EQ(Utf8ToUtf16(""), u"");
}

// SDL and Windows number the buttons differently, so the mask cannot be passed through: right and
// middle are 4 and 2 in SDL but 0x02 and 0x10 here, giving 0x12. Modifiers are added without
// regard to side: left button 0x01, shift 0x04 and control 0x08 make 0x0D.
TEST(MouseFlagsTest, ButtonsAndModifiersGiveTheWindowsKeyStateBits) {
    EXPECT_EQ(MouseKeyFlags(0, KMOD_NONE), 0);
    EXPECT_EQ(MouseKeyFlags(SDL_BUTTON_LMASK, KMOD_NONE), 0x0001);
    EXPECT_EQ(MouseKeyFlags(SDL_BUTTON_RMASK | SDL_BUTTON_MMASK, KMOD_NONE), 0x0012);
    EXPECT_EQ(MouseKeyFlags(SDL_BUTTON_X1MASK | SDL_BUTTON_X2MASK, KMOD_NONE), 0x0060);
    EXPECT_EQ(MouseKeyFlags(SDL_BUTTON_LMASK, KMOD_RSHIFT | KMOD_LCTRL), 0x000D);
}

} // namespace
