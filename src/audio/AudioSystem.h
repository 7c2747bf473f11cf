#pragma once

#include "engine/System.h"

// Layered music, sound effects and the music time.
class AudioSystem : public System {
public:
    void Update(float dt) override { (void)dt; }
    std::string GetName() override { return "AudioSystem"; }
};
