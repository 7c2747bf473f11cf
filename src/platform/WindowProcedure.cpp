// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowProcedure.h"

#include "engine/Engine.h"
#include "engine/Message.h"
#include "engine/Settings.h"
#include "platform/InputManager.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowListener.h"
#include "platform/WindowsSystem.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace {

// Windows' wheel delta for one notch.
constexpr float kWheelDelta = 120.0f;

// The mouse buttons held, as the window has seen them; events pushed by tests do not move SDL's
// own mouse state, so it is kept here from the events themselves.
uint32_t gButtonMask = 0;
// Whether the last key press was a system key: the text SDL sends after it is what Windows
// sends as a system character, which never reaches the editor.
bool gLastPressWasSystemKey = false;
// The keys whose press went out as an ordinary key message and that are not released yet.
bool gHeldAsOrdinaryKey[256] = {};

constexpr int MK_LBUTTON = 0x0001;
constexpr int MK_RBUTTON = 0x0002;
constexpr int MK_SHIFT = 0x0004;
constexpr int MK_CONTROL = 0x0008;
constexpr int MK_MBUTTON = 0x0010;
constexpr int MK_XBUTTON1 = 0x0020;
constexpr int MK_XBUTTON2 = 0x0040;

// SDL reports the mouse in window coordinates; the game works in client pixels, which differ
// where the desktop scales windows.
void ToClientPixels(uint32_t windowID, int x, int y, float& clientX, float& clientY) {
    clientX = static_cast<float>(x);
    clientY = static_cast<float>(y);
    SDL_Window* window = SDL_GetWindowFromID(windowID);
    if (!window) {
        return;
    }
    int windowWidth = 0;
    int windowHeight = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    if (windowWidth > 0 && windowHeight > 0 &&
        (windowWidth != drawableWidth || windowHeight != drawableHeight)) {
        clientX = clientX * static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
        clientY = clientY * static_cast<float>(drawableHeight) / static_cast<float>(windowHeight);
    }
}

std::vector<WindowListener*>& Listeners() {
    static std::vector<WindowListener*> listeners;
    return listeners;
}

// A listener may remove itself or another while it is told, so each call walks a copy.
template <typename Call> void Announce(Call call) {
    const std::vector<WindowListener*> listeners = Listeners();
    for (WindowListener* listener : listeners) {
        if (std::find(Listeners().begin(), Listeners().end(), listener) != Listeners().end()) {
            call(*listener);
        }
    }
}

void AnnounceCharacters(const SDL_Event& event) {
    if (Listeners().empty()) {
        return;
    }
    // The editor toggles itself on 16 (Ctrl+P) and passes every character on to its GUI.
    for (char16_t unit : CharactersFromEvent(event)) {
        Announce([unit](WindowListener& listener) { listener.OnCharacter(static_cast<uint16_t>(unit)); });
    }
}

void SetPause(bool paused) {
    InputManager* input = InputManager::instance;
    if (!input) {
        return;
    }
    input->paused = paused;
    MessagePause pause(paused, false);
    BroadcastMessage(pause);
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        int w = event.data1;
        int h = event.data2;
        if (SDL_Window* window = SDL_GetWindowFromID(event.windowID)) {
            SDL_GL_GetDrawableSize(window, &w, &h);
        }
        Announce([w, h](WindowListener& listener) { listener.OnResize(w, h); });
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Announce([](WindowListener& listener) { listener.OnFocus(true); });
        SetPause(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Announce([](WindowListener& listener) { listener.OnFocus(false); });
        SetPause(true);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        if (WindowsSystem::instance) {
            WindowsSystem::instance->Close();
        } else {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        break;
    default:
        break;
    }
}

// The full-screen switch of the keys; the player's display setting follows it.
void SwitchFullScreen() {
    if (!WindowsSystem::instance) {
        return;
    }
    WindowsSystem::instance->ToggleFullScreen();
    if (Settings::instance) {
        Settings::instance->Set(setting::kFullScreen, WindowsSystem::instance->fullScreen ? 1 : 0);
    }
}

void HandleKey(const SDL_Event& event) {
    const SDL_KeyboardEvent& key = event.key;
    const int virtualKey =
        VirtualKeyFromSdl(key.keysym.sym, key.keysym.scancode, (key.keysym.mod & KMOD_NUM) != 0);
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const bool control = (key.keysym.mod & KMOD_CTRL) != 0;
    const bool down = event.type == SDL_KEYDOWN;
    bool& heldAsOrdinaryKey = gHeldAsOrdinaryKey[virtualKey & 0xFF];
    bool systemKey = IsSystemKey(virtualKey, alt, control);
    if (!down && heldAsOrdinaryKey) {
        // A key pressed before Alt went down is released as the ordinary key it was pressed as;
        // swallowing the release would leave it held in the game (the player running on).
        systemKey = false;
    }
    // F12, F11 and Alt+Enter all switch between full screen and the window; only the press
    // itself switches (a held key would flip the window at the repeat rate). Alt+Enter is a
    // system key and goes no further.
    if (down && key.repeat == 0 &&
        (virtualKey == VK_F12 || virtualKey == VK_F11 || (alt && virtualKey == VK_RETURN))) {
        SwitchFullScreen();
    }
    if (down) {
        gLastPressWasSystemKey = systemKey;
        if (!systemKey) {
            heldAsOrdinaryKey = true;
        }
    } else {
        heldAsOrdinaryKey = false;
    }
    if (systemKey) {
        return;
    }
    MessageCharacterKey message(virtualKey, down);
    BroadcastMessage(message);
    // The editor tests letter and digit keys by these flags, whether or not it is on.
    Announce([virtualKey, down](WindowListener& listener) { listener.OnKey(virtualKey, down); });
    if (down) {
        AnnounceCharacters(event);
    } else if (virtualKey == VK_ESCAPE && InputManager::instance) {
        SetPause(!InputManager::instance->paused);
    }
}

void HandleMouseButton(const SDL_MouseButtonEvent& event) {
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    if (down) {
        gButtonMask |= SDL_BUTTON(event.button);
    } else {
        gButtonMask &= ~SDL_BUTTON(event.button);
    }
    int button = -1;
    switch (event.button) {
    case SDL_BUTTON_LEFT:
        button = 0;
        break;
    case SDL_BUTTON_RIGHT:
        button = 1;
        break;
    case SDL_BUTTON_MIDDLE:
        button = 2;
        break;
    default:
        return; // the extra buttons have no message in the game
    }
    float x = 0.0f;
    float y = 0.0f;
    ToClientPixels(event.windowID, event.x, event.y, x, y);
    MessageMouse message(MouseKeyFlags(gButtonMask, static_cast<uint16_t>(SDL_GetModState())), button, down,
                         x, y);
    BroadcastMessage(message);
}

} // namespace

int MouseKeyFlags(uint32_t buttonMask, uint16_t modifiers) {
    int flags = 0;
    if (buttonMask & SDL_BUTTON_LMASK) {
        flags |= MK_LBUTTON;
    }
    if (buttonMask & SDL_BUTTON_RMASK) {
        flags |= MK_RBUTTON;
    }
    if (buttonMask & SDL_BUTTON_MMASK) {
        flags |= MK_MBUTTON;
    }
    if (buttonMask & SDL_BUTTON_X1MASK) {
        flags |= MK_XBUTTON1;
    }
    if (buttonMask & SDL_BUTTON_X2MASK) {
        flags |= MK_XBUTTON2;
    }
    if (modifiers & KMOD_SHIFT) {
        flags |= MK_SHIFT;
    }
    if (modifiers & KMOD_CTRL) {
        flags |= MK_CONTROL;
    }
    return flags;
}

std::u16string CharactersFromEvent(const SDL_Event& event) {
    if (event.type == SDL_TEXTINPUT) {
        return Utf8ToUtf16(event.text.text);
    }
    if (event.type == SDL_KEYDOWN) {
        // SDL gives no text for control characters; Windows' key translation does.
        const SDL_Keysym& keysym = event.key.keysym;
        const int character = ControlCharacterForKey(
            VirtualKeyFromSdl(keysym.sym, keysym.scancode, (keysym.mod & KMOD_NUM) != 0),
            (keysym.mod & KMOD_CTRL) != 0, (keysym.mod & KMOD_ALT) != 0);
        if (character >= 0) {
            return std::u16string(1, static_cast<char16_t>(character));
        }
    }
    return {};
}

void WindowProcedure(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(event);
        break;
    case SDL_TEXTINPUT:
        if (!gLastPressWasSystemKey) {
            AnnounceCharacters(event);
        }
        break;
    case SDL_MOUSEMOTION: {
        float x = 0.0f;
        float y = 0.0f;
        ToClientPixels(event.motion.windowID, event.motion.x, event.motion.y, x, y);
        MessageMouseMove message(x, y);
        BroadcastMessage(message);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleMouseButton(event.button);
        break;
    case SDL_MOUSEWHEEL: {
        // Horizontal wheels have their own message on Windows, which the game leaves alone.
        if (event.wheel.y == 0) {
            break;
        }
        float delta = static_cast<float>(event.wheel.y) * kWheelDelta;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            delta = -delta;
        }
        MessageScroll message(delta);
        BroadcastMessage(message);
        break;
    }
    default:
        break;
    }
}

void AddWindowListener(WindowListener* listener) {
    auto& listeners = Listeners();
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
        listeners.push_back(listener);
    }
}

void RemoveWindowListener(WindowListener* listener) {
    auto& listeners = Listeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}
