// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/System.h"
#include "platform/ControllerSource.h"

#include <memory>
#include <unordered_map>
#include <vector>

// The keys and pad buttons an action is bound to.
struct Binding {
    std::vector<int> keys;       // key indices
    std::vector<int> padButtons; // pad button indices
};

// Keyboard, mouse and controller state with the action bindings. Keys and the mouse arrive as
// messages from the window procedure; the controller is polled once per frame.
class InputManager : public System {
public:
    static constexpr int kKeyCount = 256;
    static constexpr int kPadButtonCount = 16;
    // The shared slot of every key the index table does not list.
    static constexpr int kUnmappedKey = 255;
    // Pad button indices (kPadButtonBits' order).
    static constexpr int kPadUpIndex = 0;
    static constexpr int kPadDownIndex = 1;
    static constexpr int kPadLeftIndex = 2;
    static constexpr int kPadRightIndex = 3;
    static constexpr int kPadStartIndex = 4;
    static constexpr int kPadAIndex = 10;
    static constexpr int kPadBIndex = 11;
    // How far the left stick must be pushed along an axis, of its full travel, to count as that
    // d-pad direction: well clear of a worn stick's drift, and a third of the way short of its end.
    static constexpr float kStickAsPadDeadZone = 0.35f;

    // A null source means the real controllers.
    explicit InputManager(std::unique_ptr<ControllerSource> source = nullptr);
    ~InputManager() override;

    // Takes key, mouse-button, mouse-move and scroll messages; ignores the rest.
    void SendMessage(Message& message) override;
    // Polls the controller and reports when it was connected or lost.
    void Update(float dt) override;
    std::string GetName() override { return "InputManager"; }
    // Publishes the instance pointer and adds the game's bindings.
    void Initialize() override;

    // The key index of a Windows virtual-key code; 255 for codes the table does not list.
    static int KeyIndex(int virtualKey);

    // Records a key event. The previous state moves only with an event for the same key, so a
    // release stays visible until it is queried or the key is pressed again.
    void SetKey(int virtualKey, bool down);
    void BindKey(int action, int keyIndex);
    void BindPadButton(int action, int padButtonIndex);
    // True while every key of the action (or every pad button of it) is down.
    bool IsActionDown(int action);
    // True once after every key of the action (or every pad button of it) was released; the
    // releases it sees are consumed, whether or not they decide the answer.
    bool IsActionReleased(int action);
    // Reads the controller; false when none answers.
    bool PollController();

    // The dead zone of one stick axis, with the rest rescaled so that the full range stays reachable.
    static float ApplyDeadZone(float value, float deadZone);

    bool paused = false;
    float mouseX = 0.0f; // client pixels of the last mouse message, y down
    float mouseY = 0.0f;
    bool mouseButtons[3] = {}; // left, right, middle
    int scroll = 0;
    bool previousKeys[kKeyCount] = {};
    bool currentKeys[kKeyCount] = {};
    bool previousPadButtons[kPadButtonCount] = {};
    bool currentPadButtons[kPadButtonCount] = {};
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
    float leftStickX = 0.0f;
    float leftStickY = 0.0f;
    float rightStickX = 0.0f;
    float rightStickY = 0.0f;
    // Applied per axis to both sticks.
    float xDeadZone = 0.05f;
    float yDeadZone = 0.02f;
    int controllerPort = 0; // -1 while no controller is known
    ControllerState controllerState;
    bool connected = false;
    std::unordered_map<int, Binding> bindings;

    static InputManager* instance;

private:
    // Lets go of every pad button, stick and trigger when the controller is lost.
    void ReleasePad();

    std::unique_ptr<ControllerSource> controllerSource;
};
