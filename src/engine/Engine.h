// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/Clock.h"
#include "engine/System.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Message;
class Progress;
class Settings;

// How the limiter waits out the rest of a frame. Exact spins on the clock, which ends the wait
// on the first reading past the step at the cost of a busy core; PowerSaving sleeps until about
// kPowerSavingSpin before the frame is due and spins only that last stretch (the renderer also
// turns on vertical sync where the driver offers it).
enum class FramePacing { Exact, PowerSaving };

// The stretch of the wait the power-saving limiter still spins: the scheduler wakes a sleeper
// late by up to a few hundred microseconds.
constexpr int64_t kPowerSavingSpin = 1'000'000;

// Every system gets this step, never the measured time: the game slows down instead of skipping.
// It is 0.01666, not 1/60, and it is also the frame time the limiter waits for.
constexpr float kFixedStep = 0.01666f;

// Owns the ordered system list, runs the fixed-step loop and carries the message broadcast.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Appends to the end of the list; the engine takes ownership.
    void AddSystem(System* system);
    void AddSystem(std::unique_ptr<System> system);
    // Runs frames until running is cleared, with the busy-wait limiter between frames.
    void MainLoop();
    // Deletes the systems last-to-first, then forgets them.
    void DestroySystems();
    // Calls every system's Initialize in list order.
    void InitializeSystems();

    // One frame's updates without the wait: every system's Update with the fixed step.
    void UpdateSystems();
    // Runs frames without the limiter, stopping early when running is cleared; for tests and tools.
    int RunFrames(int count);

    // The limiter's way of waiting; Exact (the default) unless a setting chose otherwise.
    void SetFramePacing(FramePacing pacing) { framePacing = pacing; }
    FramePacing GetFramePacing() const { return framePacing; }

    // The clock the loop reads; not owned. Null restores the steady clock.
    void SetClock(Clock* clock);
    Clock& GetClock() { return *clock; }

    const std::vector<std::unique_ptr<System>>& GetSystems() const { return systems; }
    // The first system whose dynamic class is T, or null.
    template <typename T> T* FindSystem() const {
        for (const auto& system : systems) {
            if (auto* found = dynamic_cast<T*>(system.get())) {
                return found;
            }
        }
        return nullptr;
    }

    std::vector<std::unique_ptr<System>> systems;
    // Called after every frame's updates in MainLoop, before the wait; may clear running.
    std::function<void()> afterFrame;

    int64_t previous = 0; // when the last frame's wait ended
    int64_t current = 0;  // when the running frame started
    bool running = true;
    // Nanoseconds each system's last Update took, by list slot (the editor's performance chart).
    std::vector<int64_t> updateNanoseconds;
    // Nanoseconds the last finished frame of MainLoop worked before its wait began; 0 before one.
    int64_t frameWorkNanoseconds = 0;
    // The player's settings and progress, made by the game before its systems initialise and
    // kept until the engine goes, after the systems.
    std::unique_ptr<Settings> settings;
    std::unique_ptr<Progress> progress;

    static Engine* instance;

private:
    // Waits until the step has passed since the frame began, the way framePacing says.
    void WaitForStep();

    FramePacing framePacing = FramePacing::Exact;
    SteadyClock steadyClock;
    Clock* clock;
};

// Delivers the message to every system in list order; id 1 first clears the running flag.
// Re-entrant: a receiver may broadcast again and the inner message is delivered first.
void BroadcastMessage(Message& message);
