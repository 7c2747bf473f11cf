// SPDX-License-Identifier: GPL-3.0-or-later
// Frame cost of the renderer at 1920 x 1080: the entity manager's pass (transforms and the first
// sprite step), the renderer's culling and second step, and RenderFrame, finished with glFinish
// so the GPU work (software rendering here) is counted. Run it under Xvfb.
#include "engine/Engine.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "graphics/CameraComponent.h"
#include "graphics/Graphics.h"
#include "graphics/Sprite.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <iostream>
#include <memory>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// One hidden window and context for the whole run.
bool MakeContext() {
    static bool made = [] {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_Window* window =
            SDL_CreateWindow("bench_graphics", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        return window && SDL_GL_CreateContext(window) != nullptr;
    }();
    return made;
}

Entity* AddEntity(EntityManager& manager, const std::string& name, float x, float y, float size) {
    manager.entities.push_back(std::make_unique<Entity>());
    Entity* entity = manager.entities.back().get();
    entity->name = name;
    auto transform = std::make_unique<Transform>();
    transform->position = Vector3(x, y, 0.0f);
    transform->scale = Vector3(size, size, 1.0f);
    entity->AttachComponent(std::move(transform));
    return entity;
}

// count sprites laid out in a grid around the camera, or the same grid 20000 units to the right.
void Frame(benchmark::State& state, bool onScreen) {
    if (!MakeContext()) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    auto engine = std::make_unique<Engine>();
    auto* manager = new EntityManager();
    auto* graphics = new Graphics();
    graphics->Resize(kWidth, kHeight);
    engine->AddSystem(manager);
    engine->AddSystem(graphics);

    Entity* camera = AddEntity(*manager, "CAMERA", 0.0f, 0.0f, 1.0f);
    camera->AttachComponent(std::make_unique<CameraComponent>());
    const float shift = onScreen ? 0.0f : 20000.0f;
    for (int i = 0; i < count; ++i) {
        // A 100 x 50 grid over the view (about 1900 x 1000 world units at z = 0).
        const float x = -950.0f + 19.0f * static_cast<float>(i % 100) + shift;
        const float y = -500.0f + 20.0f * static_cast<float>((i / 100) % 50);
        Entity* entity = AddEntity(*manager, "Sprite", x, y, 40.0f);
        entity->AttachComponent(std::make_unique<Sprite>());
    }
    // Start-up output (texture list, shader messages) is not what is measured.
    std::streambuf* saved = std::cout.rdbuf(nullptr);
    std::streambuf* savedErr = std::cerr.rdbuf(nullptr);
    engine->InitializeSystems();
    engine->RunFrames(1);
    std::cout.rdbuf(saved);
    std::cerr.rdbuf(savedErr);

    for (auto _ : state) {
        engine->UpdateSystems();
        glFinish();
    }
    state.counters["drawn"] = graphics->spritesDrawn;
    std::cout.rdbuf(nullptr);
    engine.reset();
    std::cout.rdbuf(saved);
}

void BM_FrameOnScreen(benchmark::State& state) {
    Frame(state, true);
}
void BM_FrameOffScreen(benchmark::State& state) {
    Frame(state, false);
}

} // namespace

BENCHMARK(BM_FrameOnScreen)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameOffScreen)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
