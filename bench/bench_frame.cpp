// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer against a plain SDL + OpenGL program drawing the same thing in the same window and
// context, side by side in one run:
//  - Layer: one full-screen textured layer, cleared and presented every frame. Time is wall time
//    per frame, CPU is the process's CPU time (every llvmpipe thread counts).
//  - Sprites: N textured quads; the raw side issues one draw per quad with only the model matrix
//    and colour set between draws. CPU is the main thread's time per frame.
// Run under Xvfb with a screen at least as big as the window, e.g.
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 2560x1440x24" build/bench/bench_frame
// BRISKA_BENCH_WIDTH / BRISKA_BENCH_HEIGHT change the window size (default 2560 x 1440).
#include "PlainProgram.h"
#include "engine/Engine.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "graphics/CameraComponent.h"
#include "graphics/GlLoader.h"
#include "graphics/Graphics.h"
#include "graphics/Sprite.h"
#include "graphics/TextureManager.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr const char* kLayerImage = "Resources/Images/City_Sky.png";
constexpr const char* kSpriteImage = "Resources/Images/Ground_Floor.png";

int EnvSize(const char* name, int fallback) {
    const char* value = std::getenv(name);
    const int parsed = value ? std::atoi(value) : 0;
    return parsed > 0 ? parsed : fallback;
}

const int kWidth = EnvSize("BRISKA_BENCH_WIDTH", 2560);
const int kHeight = EnvSize("BRISKA_BENCH_HEIGHT", 1440);

SDL_Window* window = nullptr;

// One shown window and context for the whole run, as the game has.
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
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        window = SDL_CreateWindow("bench_frame", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!window || !SDL_GL_CreateContext(window)) {
            return false;
        }
        SDL_GL_SetSwapInterval(0);
        const bool ok = LoadGl() >= 33;
        while (glGetError() != GL_NO_ERROR) {
        }
        return ok;
    }();
    return made;
}

// Wall and CPU seconds per frame of a raw run, for the game run that follows to compare with.
struct PerFrame {
    double wall = 0.0;
    double cpu = 0.0;
};
std::map<std::string, PerFrame> rawFigures;

double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Times the whole measured loop on its own clocks: wall time, and the CPU clock the benchmark
// reports (the process's for layers, the main thread's for sprites).
class LoopMeter {
public:
    explicit LoopMeter(clockid_t cpuClock)
        : clock(cpuClock), wall(Seconds(CLOCK_MONOTONIC)), cpu(Seconds(clock)) {}
    PerFrame Finish(const benchmark::State& state) const {
        const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
        return {(Seconds(CLOCK_MONOTONIC) - wall) / frames, (Seconds(clock) - cpu) / frames};
    }

private:
    clockid_t clock;
    double wall;
    double cpu;
};

// The game run's figures as multiples of the raw run's of the same name (shown as counters).
void CompareWithRaw(benchmark::State& state, const std::string& key, const PerFrame& game) {
    auto raw = rawFigures.find(key);
    if (raw == rawFigures.end() || raw->second.wall <= 0.0 || raw->second.cpu <= 0.0) {
        return;
    }
    state.counters["wall_x_raw"] = game.wall / raw->second.wall;
    state.counters["cpu_x_raw"] = game.cpu / raw->second.cpu;
}

void Present() {
    SDL_GL_SwapWindow(window);
    glFinish();
}

// ---- the plain program ----

constexpr const char* kRawVertex = R"(#version 330 core
in vec2 position;
in vec2 texcoord;
uniform mat4 model;
uniform mat4 viewProjection;
out vec2 Texcoord;
void main() {
    Texcoord = texcoord;
    gl_Position = viewProjection * model * vec4(position, 0.0, 1.0);
})";

constexpr const char* kRawFragment = R"(#version 330 core
in vec2 Texcoord;
uniform sampler2D tex;
uniform vec4 Color;
out vec4 outColor;
void main() {
    outColor = texture(tex, Texcoord) * Color;
    if (outColor.a < 1.0 / 255.0) {
        discard;
    }
})";

struct RawScene {
    GLuint program = 0;
    GLuint vertexArray = 0;
    GLuint buffers[2] = {};
    GLuint texture = 0;
    GLint model = -1;
    GLint viewProjection = -1;
    GLint color = -1;

    RawScene(const char* image) {
        program = LinkPlainProgram(kRawVertex, kRawFragment);
        model = glGetUniformLocation(program, "model");
        viewProjection = glGetUniformLocation(program, "viewProjection");
        color = glGetUniformLocation(program, "Color");

        const float vertices[16] = {-0.5f, 0.5f,  0, 0, 0.5f,  0.5f,  1, 0,
                                    0.5f,  -0.5f, 1, 1, -0.5f, -0.5f, 0, 1};
        const GLuint indices[6] = {0, 1, 2, 2, 3, 0};
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(2, buffers);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        const GLint position = glGetAttribLocation(program, "position");
        const GLint texcoord = glGetAttribLocation(program, "texcoord");
        glEnableVertexAttribArray(position);
        glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        glEnableVertexAttribArray(texcoord);
        glVertexAttribPointer(texcoord, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                              reinterpret_cast<void*>(2 * sizeof(float)));
        glBindVertexArray(0);

        int w = 1;
        int h = 1;
        int channels = 0;
        unsigned char* pixels = stbi_load(image, &w, &h, &channels, 4);
        const unsigned char white[4] = {255, 255, 255, 255};
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The sampling the game's textures use.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixels ? w : 1, pixels ? h : 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels ? pixels : white);
        stbi_image_free(pixels);

        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    ~RawScene() {
        glDeleteTextures(1, &texture);
        glDeleteBuffers(2, buffers);
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteProgram(program);
    }

    void Begin(const float* viewProjectionMatrix) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glUniformMatrix4fv(viewProjection, 1, GL_FALSE, viewProjectionMatrix);
        glBindVertexArray(vertexArray);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    void DrawQuad(const float* modelMatrix) {
        static const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glUniformMatrix4fv(model, 1, GL_FALSE, modelMatrix);
        glUniform4fv(color, 1, white);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    }
};

// Column-major scale-and-translate matrix.
void Place(float* m, float x, float y, float sx, float sy) {
    for (int i = 0; i < 16; ++i) {
        m[i] = 0.0f;
    }
    m[0] = sx;
    m[5] = sy;
    m[10] = 1.0f;
    m[15] = 1.0f;
    m[12] = x;
    m[13] = y;
}

// The sprite grid both sides draw: a 100 x 50 grid over the view, in world units at z = 0.
void GridPosition(int i, float& x, float& y) {
    x = -950.0f + 19.0f * static_cast<float>(i % 100);
    y = -500.0f + 20.0f * static_cast<float>((i / 100) % 50);
}

constexpr float kSpriteSize = 40.0f;
// Half the view at z = 0 for the game's camera at the origin (351 * tan(45 rad)), and the width.
constexpr float kHalfHeight = 351.0f * 1.6197752f;

void BM_RawLayer(benchmark::State& state) {
    if (!MakeContext()) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    RawScene scene(kLayerImage);
    float identity[16];
    Place(identity, 0.0f, 0.0f, 1.0f, 1.0f);
    float layer[16];
    Place(layer, 0.0f, 0.0f, 2.1f, 2.1f); // over the whole of clip space
    const LoopMeter meter(CLOCK_PROCESS_CPUTIME_ID);
    for (auto _ : state) {
        scene.Begin(identity);
        scene.DrawQuad(layer);
        Present();
    }
    rawFigures["layer"] = meter.Finish(state);
}

void BM_RawSprites(benchmark::State& state) {
    if (!MakeContext()) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    RawScene scene(kSpriteImage);
    const float halfWidth = kHalfHeight * static_cast<float>(kWidth) / static_cast<float>(kHeight);
    float viewProjection[16];
    Place(viewProjection, 0.0f, 0.0f, 1.0f / halfWidth, 1.0f / kHalfHeight);
    std::vector<float> models(static_cast<size_t>(count) * 16);
    for (int i = 0; i < count; ++i) {
        float x = 0.0f;
        float y = 0.0f;
        GridPosition(i, x, y);
        Place(&models[static_cast<size_t>(i) * 16], x, y, kSpriteSize, kSpriteSize);
    }
    const LoopMeter meter(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        scene.Begin(viewProjection);
        for (int i = 0; i < count; ++i) {
            scene.DrawQuad(&models[static_cast<size_t>(i) * 16]);
        }
        Present();
    }
    rawFigures["sprites" + std::to_string(count)] = meter.Finish(state);
}

// ---- the game's renderer ----

Entity* AddEntity(EntityManager& manager, const std::string& name, float x, float y, float sx, float sy) {
    manager.entities.push_back(std::make_unique<Entity>());
    Entity* entity = manager.entities.back().get();
    entity->name = name;
    auto transform = std::make_unique<Transform>();
    transform->position = Vector3(x, y, 0.0f);
    transform->scale = Vector3(sx, sy, 1.0f);
    entity->AttachComponent(std::move(transform));
    return entity;
}

struct GameScene {
    std::unique_ptr<Engine> engine;
    EntityManager* manager = nullptr;
    Graphics* graphics = nullptr;

    GameScene() {
        engine = std::make_unique<Engine>();
        manager = new EntityManager();
        graphics = new Graphics();
        graphics->Resize(kWidth, kHeight);
        engine->AddSystem(manager);
        engine->AddSystem(graphics);
        Entity* camera = AddEntity(*manager, "CAMERA", 0.0f, 0.0f, 1.0f, 1.0f);
        camera->AttachComponent(std::make_unique<CameraComponent>());
    }
    void AddSprite(float x, float y, float sx, float sy, const std::string& texture) {
        Entity* entity = AddEntity(*manager, "Sprite", x, y, sx, sy);
        auto sprite = std::make_unique<Sprite>();
        sprite->textureName = texture;
        entity->AttachComponent(std::move(sprite));
    }
    void Start() {
        // Start-up output (texture list, shader messages) is not what is measured.
        std::streambuf* saved = std::cout.rdbuf(nullptr);
        std::streambuf* savedErr = std::cerr.rdbuf(nullptr);
        engine->InitializeSystems();
        engine->RunFrames(1);
        std::cout.rdbuf(saved);
        std::cerr.rdbuf(savedErr);
    }
    ~GameScene() {
        std::streambuf* saved = std::cout.rdbuf(nullptr);
        engine.reset();
        std::cout.rdbuf(saved);
    }
};

void BM_GameLayer(benchmark::State& state) {
    if (!MakeContext()) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    GameScene scene;
    const float halfWidth = kHalfHeight * static_cast<float>(kWidth) / static_cast<float>(kHeight);
    scene.AddSprite(0.0f, 0.0f, 2.1f * halfWidth, 2.1f * kHalfHeight, "City_Sky.png");
    scene.Start();
    const LoopMeter meter(CLOCK_PROCESS_CPUTIME_ID);
    for (auto _ : state) {
        scene.graphics->Update(0.01666f);
        Present();
    }
    CompareWithRaw(state, "layer", meter.Finish(state));
}

void BM_GameSprites(benchmark::State& state) {
    if (!MakeContext()) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    GameScene scene;
    for (int i = 0; i < count; ++i) {
        float x = 0.0f;
        float y = 0.0f;
        GridPosition(i, x, y);
        scene.AddSprite(x, y, kSpriteSize, kSpriteSize, "Ground_Floor.png");
    }
    scene.Start();
    const LoopMeter meter(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        scene.graphics->Update(0.01666f);
        Present();
    }
    CompareWithRaw(state, "sprites" + std::to_string(count), meter.Finish(state));
    state.counters["drawn"] = scene.graphics->spritesDrawn;
}

} // namespace

// Raw and game one after the other, each pair in the same context; the game's counters give its
// wall and CPU time per frame as multiples of the raw program's (goals: layer at most 1.15,
// sprites at most 1.3).
BENCHMARK(BM_RawLayer)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GameLayer)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawSprites)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_GameSprites)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
