// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/MenuFocus.h"

#include "engine/Message.h"
#include "menus/ButtonComponent.h"
#include "platform/InputManager.h"
#include "platform/VirtualKeys.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The input manager's pad button order: d-pad up, down, left, right, then A at 10.
constexpr int kPadUp = 0;
// The values index InputManager::currentPadButtons and padHeld alike, so each must stay below 16,
// the size of padHeld.
constexpr int kPadDown = 1;
constexpr int kPadLeft = 2;
constexpr int kPadRight = 3;
constexpr int kPadA = 10;
constexpr int kPadB = 11;

} // namespace

// Turns key changes into queued commands and presses nothing itself; Step applies the queue at the
// menu's next update, when the visible buttons are known.
void MenuFocus::OnMessage(const Message& message) {
    if (message.id != MSG_KEY) {
        return;
    }
    const auto& key = static_cast<const MessageCharacterKey&>(message);
    // keyHeld has 256 entries and is indexed by the key code, so any code outside 0 to 255 must
    // leave before the lookup.
    if (key.key < 0 || key.key > 255) {
        return;
    }
    bool& held = keyHeld[key.key];
    if (!key.down) {
        // A release counts only if its press was seen here. Letting go of an Enter that went down
        // before this menu received messages therefore queues nothing.
        if (held && key.key == VK_RETURN) {
            queued.push_back(Command::Release);
        }
        held = false;
        return;
    }
    // A held key repeats its press message; only the first one counts.
    if (held) {
        return;
    }
    held = true;
    switch (key.key) {
    case VK_UP:
    case VK_LEFT:
        queued.push_back(Command::Previous);
        break;
    case VK_DOWN:
    case VK_RIGHT:
        queued.push_back(Command::Next);
        break;
    case VK_RETURN:
        queued.push_back(Command::Press);
        break;
    default:
        break;
    }
}

// Unmarks the old button before marking the new one, which also makes refocusing the same button
// work. The old pointer is written through, so it must still be alive: that is why Step and Forget
// drop stale pointers first.
void MenuFocus::FocusOn(ButtonComponent* button) {
    if (focused) {
        focused->focused = false;
    }
    focused = button;
    if (focused) {
        focused->focused = true;
    }
}

void MenuFocus::Apply(Command command, const std::vector<ButtonComponent*>& visible) {
    switch (command) {
    case Command::Previous:
    case Command::Next: {
        if (visible.empty()) {
            return;
        }
        // The focus is not found when it is null, so the first Next lands on the top button and
        // the first Previous on the bottom one.
        const auto at = std::find(visible.begin(), visible.end(), focused);
        const int count = static_cast<int>(visible.size());
        int index = 0;
        if (at == visible.end()) {
            index = command == Command::Next ? 0 : count - 1;
        } else {
            const int step = command == Command::Next ? 1 : -1;
            // Adding count keeps the sum from going negative before the remainder. With three
            // buttons, Previous from index 0 gives (0 - 1 + 3) % 3 = 2, and Next from index 2
            // gives (2 + 1 + 3) % 3 = 0.
            index = (static_cast<int>(at - visible.begin()) + step + count) % count;
        }
        FocusOn(visible[index]);
        break;
    }
    case Command::Press:
        if (focused) {
            focused->Press();
        }
        break;
    case Command::Release:
        if (focused) {
            focused->EndPress();
        }
        break;
    case Command::Back:
        for (ButtonComponent* back : backButtons) {
            if (back && back->visibility) {
                back->Press();
                // Remembered because the press can lead the menu to change backButtons before B is
                // let go; the release must reach this button and not whichever is first by then.
                // The break below leaves the loop, so one B press acts on one button.
                backPressed = back;
                break;
            }
        }
        break;
    case Command::BackRelease:
        // The pointer is looked up in the current list before it is used. If the menu has replaced
        // the list since the press, the release is dropped.
        if (backPressed &&
            std::find(backButtons.begin(), backButtons.end(), backPressed) != backButtons.end()) {
            backPressed->EndPress();
        }
        backPressed = nullptr;
        break;
    }
}

void MenuFocus::Step(const std::vector<ButtonComponent*>& buttons) {
    std::vector<ButtonComponent*> visible;
    for (ButtonComponent* button : buttons) {
        if (button && button->visibility) {
            visible.push_back(button);
        }
    }
    // Top to bottom, then left to right; a position a broken file made NaN sorts last instead
    // of breaking the order.
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const auto row = [](float y) { return std::isnan(y) ? -kInfinity : y; };
    const auto column = [](float x) { return std::isnan(x) ? kInfinity : x; };
    // Larger y comes first, so y 280 precedes y 210. Rows are compared exactly: buttons meant to
    // stand side by side need the same y. Buttons at the same place keep the order the caller
    // listed them in.
    std::stable_sort(visible.begin(), visible.end(), [&](ButtonComponent* a, ButtonComponent* b) {
        const Vector3 ca = a->Centre();
        const Vector3 cb = b->Centre();
        if (row(ca.y) != row(cb.y)) {
            return row(ca.y) > row(cb.y);
        }
        return column(ca.x) < column(cb.x);
    });
    // A focus the menu has hidden, or a button the menu no longer lists, is dropped; the pointer
    // is only followed while the menu still lists the button.
    if (focused && std::find(buttons.begin(), buttons.end(), focused) == buttons.end()) {
        // The button may already be gone, so its focused flag is left alone; a button that is
        // merely hidden is still listed and can be unmarked through FocusOn.
        focused = nullptr;
    } else if (focused && !focused->visibility) {
        FocusOn(nullptr);
    }

    std::vector<Command> commands;
    // Empties the member queue in one move; the pad's commands are then added behind the keys.
    commands.swap(queued);
    if (const InputManager* input = InputManager::instance) {
        struct PadCommand {
            int button;
            Command press;
        };
        // Table order is command order within a step: if a direction and A go down together, the
        // focus moves first and A presses the newly focused button.
        static constexpr PadCommand kPad[] = {
            {kPadUp, Command::Previous}, {kPadLeft, Command::Previous}, {kPadDown, Command::Next},
            {kPadRight, Command::Next},  {kPadA, Command::Press},       {kPadB, Command::Back},
        };
        for (const PadCommand& pad : kPad) {
            const bool down = input->currentPadButtons[pad.button];
            // The first step only learns what is held: a button held from the screen before
            // must not act on this one.
            if (padRead && down && !padHeld[pad.button]) {
                commands.push_back(pad.press);
            } else if (padRead && !down && padHeld[pad.button] && pad.press == Command::Press) {
                commands.push_back(Command::Release);
            } else if (padRead && !down && padHeld[pad.button] && pad.press == Command::Back) {
                commands.push_back(Command::BackRelease);
            }
            // Recorded on the first step too, so that a button held since before then acts only
            // after it has been let go and pressed again.
            padHeld[pad.button] = down;
        }
        padRead = true;
    }
    // The visible list was gathered once above, so all commands of this step move through the same
    // buttons.
    for (Command command : commands) {
        Apply(command, visible);
    }
}

void MenuFocus::Forget(const Component& dying) {
    ForgetIfSame(focused, dying);
    ForgetIfSame(backPressed, dying);
    // Taken by reference so that the list's own entry can be cleared. Null entries may stay in the
    // list, since Apply skips them.
    for (ButtonComponent*& back : backButtons) {
        ForgetIfSame(back, dying);
    }
}
