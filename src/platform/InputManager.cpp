// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InputManager.h"

#include "engine/Engine.h"
#include "engine/Message.h"

#include <algorithm>
#include <cmath>
#include <iostream>

InputManager* InputManager::instance = nullptr;

namespace {

// Whether every listed input went from down to up (false for an empty list). Every entry is
// looked at and each release found is consumed, even when an earlier entry already decided.
template <size_t N>
bool ConsumeReleases(const std::vector<int>& inputs, bool (&previous)[N], const bool (&current)[N]) {
    bool all = !inputs.empty();
    for (int i : inputs) {
        const bool released = i >= 0 && i < static_cast<int>(N) && previous[i] && !current[i];
        if (released) {
            previous[i] = false;
        }
        all = all && released;
    }
    return all;
}

} // namespace

InputManager::InputManager(std::unique_ptr<ControllerSource> source) : controllerSource(std::move(source)) {
    if (!controllerSource) {
        controllerSource = CreateSdlControllerSource();
    }
}

InputManager::~InputManager() {
    if (instance == this) {
        instance = nullptr;
    }
}

void InputManager::Initialize() {
    instance = this;
    scroll = 0;
    paused = false;
    BindKey(0, 12); // move left: left arrow, d-pad left
    BindPadButton(0, 2);
    BindKey(1, 14); // move right: right arrow, d-pad right
    BindPadButton(1, 3);
    BindKey(2, 7); // jump: space, A
    BindPadButton(2, 10);
    BindKey(3, 15); // down and space together
    BindKey(3, 7);
    BindKey(4, 15); // down: down arrow, d-pad down
    BindPadButton(4, 1);
    BindKey(5, 13); // up: up arrow, d-pad up
    BindPadButton(5, 0);
}

int InputManager::KeyIndex(int virtualKey) {
    struct Range {
        int first;
        int last;
        int firstIndex;
    };
    static constexpr Range kRanges[] = {
        {8, 9, 0},      // backspace, tab
        {13, 13, 2},    // enter
        {16, 18, 3},    // shift, control, alt
        {27, 27, 6},    // escape
        {32, 40, 7},    // space, page up/down, end, home, arrows
        {44, 46, 16},   // print screen, insert, delete
        {48, 57, 19},   // digits
        {65, 90, 29},   // letters
        {96, 123, 55},  // keypad digits and operators, F1 to F12
        {144, 145, 83}, // num lock, scroll lock
        {160, 165, 85}, // left and right shift, control, alt
        {186, 192, 91}, // punctuation
        {219, 222, 98}, // brackets, backslash, quote
    };
    for (const Range& range : kRanges) {
        if (virtualKey >= range.first && virtualKey <= range.last) {
            return range.firstIndex + (virtualKey - range.first);
        }
    }
    return kUnmappedKey;
}

void InputManager::SendMessage(Message& message) {
    switch (message.id) {
    case MSG_KEY: {
        auto& key = static_cast<MessageCharacterKey&>(message);
        SetKey(key.key, key.down);
        break;
    }
    case MSG_MOUSE_BUTTON: {
        auto& mouse = static_cast<MessageMouse&>(message);
        mouseX = mouse.x;
        mouseY = mouse.y;
        if (mouse.button >= 0 && mouse.button < 3) {
            mouseButtons[mouse.button] = mouse.down;
        }
        break;
    }
    case MSG_MOUSE_MOVE: {
        auto& move = static_cast<MessageMouseMove&>(message);
        mouseX = move.x;
        mouseY = move.y;
        break;
    }
    case MSG_SCROLL:
        scroll += static_cast<MessageScroll&>(message).delta > 0.0f ? 1 : -1;
        break;
    default:
        break;
    }
}

void InputManager::SetKey(int virtualKey, bool down) {
    const int index = KeyIndex(virtualKey);
    previousKeys[index] = currentKeys[index];
    currentKeys[index] = down;
}

void InputManager::BindKey(int action, int keyIndex) {
    bindings[action].keys.push_back(keyIndex);
}

void InputManager::BindPadButton(int action, int padButtonIndex) {
    bindings[action].padButtons.push_back(padButtonIndex);
}

bool InputManager::IsActionDown(int action) {
    const Binding& binding = bindings[action];
    const auto keyDown = [this](int k) { return k >= 0 && k < kKeyCount && currentKeys[k]; };
    const auto padDown = [this](int b) { return b >= 0 && b < kPadButtonCount && currentPadButtons[b]; };
    if (!binding.keys.empty() && std::all_of(binding.keys.begin(), binding.keys.end(), keyDown)) {
        return true;
    }
    return !binding.padButtons.empty() &&
           std::all_of(binding.padButtons.begin(), binding.padButtons.end(), padDown);
}

bool InputManager::IsActionReleased(int action) {
    const Binding& binding = bindings[action];
    // Both lists are consumed: a key release and a pad release in one frame are each taken once.
    const bool allKeys = ConsumeReleases(binding.keys, previousKeys, currentKeys);
    const bool allPad = ConsumeReleases(binding.padButtons, previousPadButtons, currentPadButtons);
    return allKeys || allPad;
}

float InputManager::ApplyDeadZone(float value, float deadZone) {
    // A resting stick with no dead zone would otherwise divide zero by zero.
    if (std::fabs(value) < deadZone || value == 0.0f) {
        return 0.0f;
    }
    float result = value / std::fabs(value) * (std::fabs(value) - deadZone);
    if (deadZone > 0.0f) {
        result *= 1.0f / (1.0f - deadZone);
    }
    return result;
}

bool InputManager::PollController() {
    controllerSource->BeginPoll();
    if (controllerPort == -1) {
        ControllerState probe;
        for (int port = 0; port < 4; ++port) {
            if (controllerSource->GetState(port, probe)) {
                controllerPort = port;
                break;
            }
        }
        if (controllerPort == -1) {
            return false;
        }
    }
    controllerState = ControllerState{};
    if (!controllerSource->GetState(controllerPort, controllerState)) {
        controllerPort = -1;
        ReleasePad();
        return false;
    }
    const auto axis = [](int16_t raw) { return std::max(-1.0f, static_cast<float>(raw) / 32767.0f); };
    leftStickX = ApplyDeadZone(axis(controllerState.thumbLX), xDeadZone);
    leftStickY = ApplyDeadZone(axis(controllerState.thumbLY), yDeadZone);
    rightStickX = ApplyDeadZone(axis(controllerState.thumbRX), xDeadZone);
    rightStickY = ApplyDeadZone(axis(controllerState.thumbRY), yDeadZone);
    leftTrigger = controllerState.leftTrigger / 255.0f;
    rightTrigger = controllerState.rightTrigger / 255.0f;
    std::copy(std::begin(currentPadButtons), std::end(currentPadButtons), std::begin(previousPadButtons));
    for (int i = 0; i < 14; ++i) {
        currentPadButtons[i] = (controllerState.buttons & kPadButtonBits[i]) != 0;
    }
    currentPadButtons[14] = leftTrigger > 0.0f;
    currentPadButtons[15] = rightTrigger > 0.0f;
    // The left stick works as the d-pad: pushed past its dead zone along an axis, it holds that
    // direction's d-pad button, so running, flying and the menus' focus all follow it.
    const float stickX = axis(controllerState.thumbLX);
    const float stickY = axis(controllerState.thumbLY);
    currentPadButtons[kPadUpIndex] = currentPadButtons[kPadUpIndex] || stickY >= kStickAsPadDeadZone;
    currentPadButtons[kPadDownIndex] = currentPadButtons[kPadDownIndex] || stickY <= -kStickAsPadDeadZone;
    currentPadButtons[kPadLeftIndex] = currentPadButtons[kPadLeftIndex] || stickX <= -kStickAsPadDeadZone;
    currentPadButtons[kPadRightIndex] = currentPadButtons[kPadRightIndex] || stickX >= kStickAsPadDeadZone;
    return true;
}

void InputManager::ReleasePad() {
    // A lost controller lets go of everything: what it held would otherwise stay held, and the
    // player would keep running with no way to stop. The letting go is seen once, like a release.
    std::copy(std::begin(currentPadButtons), std::end(currentPadButtons), std::begin(previousPadButtons));
    std::fill(std::begin(currentPadButtons), std::end(currentPadButtons), false);
    leftStickX = leftStickY = rightStickX = rightStickY = 0.0f;
    leftTrigger = rightTrigger = 0.0f;
}

void InputManager::Update(float dt) {
    (void)dt;
    const bool read = PollController();
    // Start pauses and resumes as Escape does, on its press.
    if (read && currentPadButtons[kPadStartIndex] && !previousPadButtons[kPadStartIndex]) {
        paused = !paused;
        MessagePause pause(paused, false);
        BroadcastMessage(pause);
    }
    if (read && !connected) {
        connected = true;
        std::cout << "Controller connected on port " << controllerPort + 1 << std::endl;
    } else if (!read && connected) {
        connected = false;
        std::cout << "Please connect an Xbox 360 controller." << std::endl;
    }
}
