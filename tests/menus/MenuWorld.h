// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/AudioSystem.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "graphics/Graphics.h"
#include "menus/ButtonComponent.h"
#include "physics/AABB.h"
#include "platform/ControllerSource.h"
#include "platform/InputManager.h"
#include "support/TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace test {

// A controller whose buttons the test holds down.
class PadSource : public ControllerSource {
public:
    bool GetState(int port, ControllerState& out) override {
        if (port != 0) {
            return false;
        }
        out = state;
        return true;
    }
    ControllerState state;
};

// The engine's message path with the systems menus talk to, without a window: input, the level
// manager, the entity manager and, when asked for, a frame-stepped audio system whose effect list
// holds the menus' two sounds. A renderer without GL only gives the window size. Frames run the
// entity manager's update (and the audio's), not the level manager's, so level requests stay
// pending where a test can read them.
struct MenuWorld {
    explicit MenuWorld(bool withAudio = false, int width = 1920, int height = 1080);
    ~MenuWorld();

    // Parses the file and initialises every entity, as a level load does, without GL.
    void Load(const std::string& path);
    // Parses the level text (several top-level Object elements) the same way, adding to the world.
    void Add(const std::string& xml);
    Entity* Find(const std::string& name) const { return entities->FindByName(name); }
    ButtonComponent* Button(const std::string& name) const;
    template <typename T> T* Component(const std::string& entity) const {
        Entity* e = Find(entity);
        return e ? e->GetComponent<T>() : nullptr;
    }

    void Frames(int count = 1);
    // The mouse at a window pixel, with the left button down or up (no message: the state).
    void Mouse(float x, float y, bool down);
    // The mouse at the pixel that shows the world point of the plane at depth z, as the game's
    // camera at the "CAMERA" entity's position draws it.
    void MouseOnWorld(float x, float y, bool down, float z = 0.0f);
    // The mouse over the button's centre.
    void MouseOn(const std::string& button, bool down);
    // A key message as the window procedure broadcasts it.
    void Key(int virtualKey, bool down);
    void Tap(int virtualKey);
    void Broadcast(Message& message) { BroadcastMessage(message); }
    // Peak of the sound mixed by the last frame (0 without audio).
    float Peak() const;

    // Ids of the messages broadcast since the last call.
    std::vector<int> TakeMessages();

    std::unique_ptr<Engine> engine;
    InputManager* input = nullptr;
    LevelManager* levels = nullptr;
    EntityManager* entities = nullptr;
    AudioSystem* audio = nullptr;
    RecordingSystem* recorder = nullptr;
    PadSource* pad = nullptr;
    std::unique_ptr<Graphics> graphics;
};

} // namespace test
