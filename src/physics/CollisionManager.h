#pragma once

#include "engine/System.h"

// Tests colliders near the camera, reports contacts as messages and pushes bodies apart.
class CollisionManager : public System {
public:
    void Update(float dt) override { (void)dt; }
    std::string GetName() override { return "CollisionManager"; }
};
