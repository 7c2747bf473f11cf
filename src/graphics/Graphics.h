#pragma once

#include "engine/System.h"

// The renderer: draws the sprites into the off-screen framebuffer and presents it.
class Graphics : public System {
public:
    Graphics() { instance = this; }
    ~Graphics() override {
        if (instance == this) {
            instance = nullptr;
        }
    }

    void Update(float dt) override { (void)dt; }
    std::string GetName() override { return "Graphics"; }

    // The window's new client size in drawable pixels.
    void Resize(int width, int height) {
        (void)width;
        (void)height;
    }

    static inline Graphics* instance = nullptr;
};
