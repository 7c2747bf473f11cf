// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

class ButtonComponent;
class Component;
class Message;

// Keyboard and controller use of a menu: the arrow keys and the d-pad move a focus through the
// menu's visible buttons in reading order (top to bottom, then left to right), and Enter or the
// controller's A button presses the focused one as the left mouse button would. The focused
// button shows its hover frame. Nothing is focused until an arrow or the d-pad is used.
class MenuFocus {
public:
    // Takes the key messages the menu receives; everything else is ignored.
    void OnMessage(const Message& message);
    // Once per menu update, before the menu looks at its buttons' clicked flags: applies the
    // keys received since the last step, then the controller's new presses.
    void Step(const std::vector<ButtonComponent*>& buttons);

    // Focuses the button at once, as the arrows would: a screen with one thing to do focuses it
    // by default. Null focuses nothing.
    void Focus(ButtonComponent* button) { FocusOn(button); }

    // A focused button about to be deleted is no longer focused.
    void Forget(const Component& dying);

    ButtonComponent* focused = nullptr; // one of the buttons of the last step, not owned
    // What the controller's B button presses: the first of these that is shown (the menu's
    // "Back", or "No" while it asks). Not owned; the menu keeps the list current.
    std::vector<ButtonComponent*> backButtons;

private:
    enum class Command { Previous, Next, Press, Release, Back, BackRelease };

    void Apply(Command command, const std::vector<ButtonComponent*>& visible);
    void FocusOn(ButtonComponent* button);

    std::vector<Command> queued;
    bool keyHeld[256] = {};
    bool padRead = false;
    bool padHeld[16] = {};
    ButtonComponent* backPressed = nullptr; // the button B pressed, until B is let go
};
