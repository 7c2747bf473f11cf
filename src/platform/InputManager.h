#pragma once

#include "engine/System.h"

// Keyboard, mouse and controller state with the action bindings.
class InputManager : public System {
public:
    void Update(float dt) override { (void)dt; }
    std::string GetName() override { return "InputManager"; }
};
