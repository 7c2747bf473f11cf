// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// What the window announces to the layers above it, which plug themselves in: the renderer
// follows the size and hands keys and characters to the editor it owns; the sound mutes the
// music while the window is in the background. Every call comes from the window procedure, in
// the order the listeners were added; each does nothing unless overridden.
class WindowListener {
public:
    virtual ~WindowListener() = default;

    // The client area's new size in drawable pixels.
    virtual void OnResize(int width, int height) {
        (void)width;
        (void)height;
    }
    // Focus gained (true) or lost; called before the pause message goes out.
    virtual void OnFocus(bool gained) { (void)gained; }
    // Every key press and release that reached the game as a key message, by virtual-key code.
    virtual void OnKey(int virtualKey, bool down) {
        (void)virtualKey;
        (void)down;
    }
    // Every character the window receives, as one UTF-16 unit (16 is Ctrl+P).
    virtual void OnCharacter(uint16_t character) { (void)character; }
};

// A listener added hears every later window event until it is removed; adding it twice adds it
// once. The window procedure does not own it.
void AddWindowListener(WindowListener* listener);
void RemoveWindowListener(WindowListener* listener);
