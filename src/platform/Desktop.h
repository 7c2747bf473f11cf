// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The desktop's state that the editor's GUI reads, without the editor knowing SDL: the
// modifier keys as the keyboard holds them now, and the clipboard as UTF-8 text.
struct ModifierKeys {
    bool control = false;
    bool shift = false;
    bool alt = false;
};

ModifierKeys CurrentModifierKeys();
// Empty when the clipboard holds no text.
std::string GetClipboardText();
void SetClipboardText(const std::string& text);
