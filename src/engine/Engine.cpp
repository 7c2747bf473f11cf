// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Engine.h"

#include "engine/Message.h"
#include "engine/Progress.h"
#include "engine/Settings.h"

#include <cassert>

Engine* Engine::instance = nullptr;

Engine::Engine() : clock(&steadyClock) {
    assert(instance == nullptr && "only one Engine may exist");
    instance = this;
}

Engine::~Engine() {
    DestroySystems();
    settings.reset();
    progress.reset();
    if (instance == this) {
        instance = nullptr;
    }
}

void Engine::AddSystem(System* system) {
    systems.emplace_back(system);
}

void Engine::AddSystem(std::unique_ptr<System> system) {
    systems.push_back(std::move(system));
}

void Engine::SetClock(Clock* newClock) {
    clock = newClock ? newClock : &steadyClock;
}

void Engine::InitializeSystems() {
    for (size_t i = 0; i < systems.size(); ++i) {
        if (systems[i]) {
            systems[i]->Initialize();
        }
    }
}

void Engine::UpdateSystems() {
    // The size is read again before each call: a system may be added while the frame runs.
    for (size_t i = 0; i < systems.size(); ++i) {
        if (systems[i]) {
            const int64_t start = NowNanoseconds();
            systems[i]->Update(kFixedStep);
            // Sized after the call: the update may have added a system.
            updateNanoseconds.resize(systems.size(), 0);
            updateNanoseconds[i] = NowNanoseconds() - start;
        }
    }
}

int Engine::RunFrames(int count) {
    int frames = 0;
    while (frames < count && running) {
        UpdateSystems();
        ++frames;
    }
    return frames;
}

void Engine::MainLoop() {
    previous = clock->NowNanoseconds();
    if (!running) {
        return;
    }
    do {
        current = clock->NowNanoseconds();
        UpdateSystems();
        if (afterFrame) {
            afterFrame();
        }
        WaitForStep();
    } while (running);
}

void Engine::WaitForStep() {
    frameWorkNanoseconds = clock->NowNanoseconds() - current;
    // The first reading decides whether the frame was short, as the spin has always done.
    float elapsed = SecondsBetween(previous, current);
    if (framePacing == FramePacing::PowerSaving && elapsed < kFixedStep) {
        // The step as the clock counts it: the spin below compares seconds in float.
        const int64_t due = current + static_cast<int64_t>(static_cast<double>(kFixedStep) * 1e9);
        const int64_t sleep = due - kPowerSavingSpin - clock->NowNanoseconds();
        if (sleep > 0) {
            clock->SleepNanoseconds(sleep);
        }
    }
    // The spin: sleeping all the way would end the wait at the scheduler's granularity, not the step.
    while (elapsed < kFixedStep) {
        previous = clock->NowNanoseconds();
        elapsed = SecondsBetween(current, previous);
    }
}

void Engine::DestroySystems() {
    // reset() clears the slot before the destructor runs, so a dying system's broadcast skips it.
    for (size_t i = 0; i < systems.size(); ++i) {
        systems[systems.size() - 1 - i].reset();
    }
    systems.clear();
}

void BroadcastMessage(Message& message) {
    Engine* engine = Engine::instance;
    if (!engine) {
        return;
    }
    if (message.id == MSG_QUIT) {
        engine->running = false;
    }
    const size_t count = engine->systems.size();
    for (size_t i = 0; i < count && i < engine->systems.size(); ++i) {
        if (System* system = engine->systems[i].get()) {
            system->SendMessage(message);
        }
    }
}
