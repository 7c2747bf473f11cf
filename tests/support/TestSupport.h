// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/Clock.h"
#include "engine/MathTypes.h"
#include "engine/System.h"
#include "platform/ControllerSource.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Message;

namespace test {

// No controller ever answers: only the keys a test presses count.
class NoControllers : public ControllerSource {
public:
    bool GetState(int, ControllerState&) override { return false; }
};

// A clock that moves only when told to, plus a fixed amount on every reading.
class FakeClock : public Clock {
public:
    int64_t NowNanoseconds() override {
        const int64_t reading = now;
        now += stepPerReading;
        ++readings;
        return reading;
    }
    void Advance(int64_t nanoseconds) { now += nanoseconds; }

    int64_t now = 1'000'000'000;
    int64_t stepPerReading = 100'000; // 0.1 ms per reading, so the busy wait always ends
    int64_t readings = 0;
};

// A system that records what it receives and can run a hook on each call.
class RecordingSystem : public System {
public:
    RecordingSystem(std::string systemName, std::vector<std::string>* sharedLog = nullptr)
        : name(std::move(systemName)), log(sharedLog) {}
    ~RecordingSystem() override {
        if (log) {
            log->push_back("destroy " + name);
        }
    }

    void SendMessage(Message& message) override;
    void Update(float dt) override;
    std::string GetName() override { return name; }
    void Initialize() override {
        if (log) {
            log->push_back("init " + name);
        }
    }

    std::string name;
    std::vector<std::string>* log;
    std::vector<float> updates;
    std::vector<int> messages;
    std::function<void(float)> onUpdate;
    std::function<void(Message&)> onMessage;
};

// Path of a fixture under tests/data/ (tests run from the repository root).
std::string DataPath(const std::string& name);
// Writes the text to a fresh file in a per-test temporary folder and returns its path.
std::string WriteTempFile(const std::string& name, const std::string& text);
// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// A per-test temporary folder (the same one for every call in a test), removed with everything in
// it when the test ends; one asked for outside any test is removed when the process exits.
std::string TempDir();

// Sets an environment variable (unsets it for a null value) for its lifetime, then puts the old
// value back: for tests that point the user folders at folders of their own.
class ScopedEnv {
public:
    ScopedEnv(const char* variable, const char* value);
    ScopedEnv(const char* variable, const std::string& value) : ScopedEnv(variable, value.c_str()) {}
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
    bool hadValue = false;
    std::string saved;
};

} // namespace test

namespace test {

// A gtest parameter name made of letters and digits only, from any text.
std::string ParamName(const std::string& text);

} // namespace test

namespace test {

// A window position, x to the right and y down from the top-left corner, in pixels.
struct Pixel {
    float x = 0.0f;
    float y = 0.0f;
};

// Where the game's camera standing at `camera` shows the world point in a width x height window:
// the eye sits 350 units in front of z = 0 and the projection's w is 1 - eye depth, so the plane at
// depth z shows (351 - z) * tan(45) (radians) world units from the middle row to the top edge.
// Halves in whole pixels, as the window's middle is counted.
Pixel PixelShowing(const Vector3& world, const Vector3& camera, int width, int height);
// The world distance one pixel covers on the plane at depth z in a window this tall.
float WorldPerPixel(float z, int height);

} // namespace test
