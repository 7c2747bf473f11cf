#pragma once

#include "engine/System.h"

// The renderer: draws the sprites into the off-screen framebuffer and presents it.
class Graphics : public System {
public:
    void Update(float dt) override { (void)dt; }
    std::string GetName() override { return "Graphics"; }
};
