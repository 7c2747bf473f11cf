// SPDX-License-Identifier: GPL-3.0-or-later
// The game on a weak machine against a plain SDL + OpenGL program on the same display:
//  - CityRun: the city's recorded run (tests/runs/city.run) played with the real frame limiter on
//    a shown 1920 x 1080 full-screen window, for 30 s, at each render scale. Counters: the median
//    and lowest frames per second over the run's whole seconds, the frame interval's p50 and p99,
//    and the draw scale at the end. PlainLayers: the plain program drawing three full-screen
//    textured layers as fast as it can, the same fill the city needs at full size.
//  - StartUp: exec to the first presented frame, the game (BRISKA_FIRST_FRAME_FD, see
//    Graphics::ReportFirstFrame) and the plain program (this binary with --plain-program:
//    window, context, one cleared frame) in turn in the same run.
//  - IdleMenu: the main menu in the 1280 x 720 window for 10 s with each frame pacing: frame
//    interval p50 and p99 and the main thread's CPU share; PlainSleeper: a plain program drawing
//    one cleared frame every 16.66 ms and sleeping between them.
// Run from the repository root under Xvfb with two llvmpipe threads:
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_speed
// BRISKA_BENCH_SECONDS shortens the city runs (default 30).
#include "Game.h"
#include "GameFlow.h"
#include "PlainProgram.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "entities/LevelManager.h"
#include "graphics/GlLoader.h"
#include "graphics/Graphics.h"
#include "platform/InputRun.h"
#include "platform/WindowsSystem.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kCityRun = "tests/runs/city.run";

double EnvSeconds(const char* name, double fallback) {
    const char* value = std::getenv(name);
    const double parsed = value ? std::atof(value) : 0.0;
    return parsed > 0.0 ? parsed : fallback;
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    return values[index];
}

// The game's console output goes to /dev/null.
struct QuietOutput {
    std::ofstream sink{"/dev/null"};
    std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
    std::streambuf* err = std::cerr.rdbuf(sink.rdbuf());
    ~QuietOutput() {
        std::cout.rdbuf(out);
        std::cerr.rdbuf(err);
    }
};

// Frame starts of a MainLoop run, in nanoseconds.
struct FrameLog {
    std::vector<int64_t> starts;

    std::vector<double> IntervalsMs() const {
        std::vector<double> intervals;
        for (size_t i = 1; i < starts.size(); ++i) {
            intervals.push_back(static_cast<double>(starts[i] - starts[i - 1]) / 1e6);
        }
        return intervals;
    }
    // Frames begun in each whole second of the run.
    std::vector<double> PerSecond() const {
        std::vector<double> counts;
        if (starts.empty()) {
            return counts;
        }
        const int64_t first = starts.front();
        for (int64_t start : starts) {
            const size_t second = static_cast<size_t>((start - first) / 1'000'000'000);
            if (second >= counts.size()) {
                counts.resize(second + 1, 0.0);
            }
            counts[second] += 1.0;
        }
        counts.pop_back(); // the last second is not whole
        return counts;
    }
};

void ReportIntervals(benchmark::State& state, const FrameLog& log) {
    const std::vector<double> intervals = log.IntervalsMs();
    state.counters["interval_p50_ms"] = Percentile(intervals, 0.5);
    state.counters["interval_p99_ms"] = Percentile(intervals, 0.99);
}

// ---- the city's recorded run ----

void BM_CityRun(benchmark::State& state) {
    const auto scale = static_cast<RenderScale>(state.range(0));
    RunFile run;
    std::string error;
    if (!ReadRunFile(kCityRun, run, error)) {
        state.SkipWithError(("cannot read " + std::string(kCityRun) + ": " + error).c_str());
        return;
    }
    const double seconds = EnvSeconds("BRISKA_BENCH_SECONDS", 30.0);
    for (auto _ : state) {
        QuietOutput quiet;
        GameOptions options;
        options.frameSteppedAudio = true; // the run plays as recorded, whatever the frame rate
        std::unique_ptr<Engine> engine = CreateGame(options);
        if (!Graphics::instance || !WindowsSystem::instance) {
            state.SkipWithError("no window (run under xvfb-run)");
            return;
        }
        Graphics::instance->SetRenderScale(scale);
        StartAtLevelFile(run.levelFile);
        WindowsSystem::instance->ShowFullScreen();
        InputRun replay(InputRun::Mode::Replay, run);
        FrameLog log;
        int frames = 0;
        engine->afterFrame = [&]() {
            log.starts.push_back(engine->current);
            ++frames;
            const double elapsed = static_cast<double>(engine->current - log.starts.front()) / 1e9;
            if (frames > run.endFrame || elapsed >= seconds ||
                (LevelManager::instance && LevelManager::instance->changeRequest)) {
                engine->running = false;
            }
        };
        engine->MainLoop();
        const std::vector<double> perSecond = log.PerSecond();
        state.counters["fps_median"] = Percentile(perSecond, 0.5);
        state.counters["fps_lowest"] = Percentile(perSecond, 0.0);
        state.counters["seconds"] = static_cast<double>(perSecond.size());
        state.counters["draw_scale"] = Graphics::instance->DrawScale();
        ReportIntervals(state, log);
        engine->DestroySystems();
    }
}

// ---- the plain program ----

constexpr const char* kPlainVertex = R"(#version 330 core
layout(location = 0) in vec2 position;
out vec2 uv;
void main() {
    uv = position * 0.5 + 0.5;
    gl_Position = vec4(position, 0.0, 1.0);
})";

constexpr const char* kPlainFragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D tex;
out vec4 colour;
void main() {
    colour = texture(tex, uv);
})";

struct PlainWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int width = 0;
    int height = 0;

    // A window as the game makes it: borderless over the display, or 1280 x 720 windowed.
    explicit PlainWindow(bool fullScreen) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_Rect bounds{0, 0, 1280, 720};
        if (fullScreen) {
            SDL_GetDisplayBounds(0, &bounds);
        }
        window = SDL_CreateWindow("plain", bounds.x, bounds.y, bounds.w, bounds.h,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN |
                                      (fullScreen ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE));
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!context) {
            return;
        }
        SDL_GL_SetSwapInterval(0);
        LoadGl();
        while (glGetError() != GL_NO_ERROR) {
        }
        SDL_GL_GetDrawableSize(window, &width, &height);
    }
    ~PlainWindow() {
        if (context) {
            SDL_GL_DeleteContext(context);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
    }
    bool Ok() const { return context != nullptr; }
    void Frame() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

// The plain program's layers: one program, one full-screen quad, one 960 x 540 half-transparent
// texture (the size of the game's backdrops), blending on.
struct PlainLayerKit {
    GLuint program = 0;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint texture = 0;

    PlainLayerKit();
    ~PlainLayerKit() {
        glDeleteTextures(1, &texture);
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(program);
    }
    void Draw(int layers) const {
        glUseProgram(program);
        glBindVertexArray(vao);
        glBindTexture(GL_TEXTURE_2D, texture);
        for (int layer = 0; layer < layers; ++layer) {
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
    }
};

void BM_PlainLayers(benchmark::State& state) {
    PlainWindow plain(true);
    if (!plain.Ok()) {
        state.SkipWithError("no window (run under xvfb-run)");
        return;
    }
    const PlainLayerKit kit;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, plain.width, plain.height);
    FrameLog log;
    for (auto _ : state) {
        log.starts.push_back(NowNanoseconds());
        plain.Frame();
        kit.Draw(static_cast<int>(state.range(0)));
        SDL_GL_SwapWindow(plain.window);
    }
    const std::vector<double> intervals = log.IntervalsMs();
    const double p50 = Percentile(intervals, 0.5);
    state.counters["fps_median"] = p50 > 0.0 ? 1000.0 / p50 : 0.0;
    ReportIntervals(state, log);
}

// The ceiling of a half-size scene on this machine: the plain program draws its layers into a
// half-size off-screen buffer (colour and depth, as the game's), then stretches it over the window
// with one opaque, nearest-filtered quad, and presents. Nothing of the game's own work is in it.
void BM_PlainHalfScene(benchmark::State& state) {
    PlainWindow plain(true);
    if (!plain.Ok()) {
        state.SkipWithError("no window (run under xvfb-run)");
        return;
    }
    const PlainLayerKit kit;
    const int halfWidth = plain.width / 2;
    const int halfHeight = plain.height / 2;
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenTextures(1, &colour);
    glGenRenderbuffers(1, &depth);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, halfWidth, halfHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, halfWidth, halfHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    FrameLog log;
    for (auto _ : state) {
        log.starts.push_back(NowNanoseconds());
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, halfWidth, halfHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_BLEND);
        kit.Draw(static_cast<int>(state.range(0)));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, plain.width, plain.height);
        glDisable(GL_BLEND);
        glUseProgram(kit.program);
        glBindVertexArray(kit.vao);
        glBindTexture(GL_TEXTURE_2D, colour);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        SDL_GL_SwapWindow(plain.window);
    }
    const std::vector<double> intervals = log.IntervalsMs();
    const double p50 = Percentile(intervals, 0.5);
    state.counters["fps_median"] = p50 > 0.0 ? 1000.0 / p50 : 0.0;
    ReportIntervals(state, log);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &colour);
    glDeleteRenderbuffers(1, &depth);
}

PlainLayerKit::PlainLayerKit() {
    program = LinkPlainProgram(kPlainVertex, kPlainFragment);
    const float quad[12] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    std::vector<unsigned char> texels(960 * 540 * 4);
    for (size_t i = 0; i < texels.size(); ++i) {
        texels[i] = static_cast<unsigned char>((i * 37) & 0xff);
    }
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 960, 540, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
}

// ---- start-up ----

std::string selfPath;

// Seconds from fork + exec to the byte the child writes after its first presented frame.
double TimeToFirstFrame(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return -1.0;
    }
    const int64_t start = NowNanoseconds();
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        setenv("BRISKA_FIRST_FRAME_FD", std::to_string(pipeEnds[1]).c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    char byte = 0;
    const bool got = read(pipeEnds[0], &byte, 1) == 1;
    const int64_t end = NowNanoseconds();
    close(pipeEnds[0]);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    return got ? static_cast<double>(end - start) / 1e9 : -1.0;
}

void BM_StartUp(benchmark::State& state) {
    std::vector<double> game;
    std::vector<double> plain;
    for (auto _ : state) {
        // Interleaved, so both meet the same load.
        plain.push_back(TimeToFirstFrame({selfPath, "--plain-program"}));
        game.push_back(TimeToFirstFrame({"build/briska"}));
        if (game.back() < 0.0 || plain.back() < 0.0) {
            state.SkipWithError(
                "a program did not present a frame (run from the repository root under xvfb-run)");
            return;
        }
        state.SetIterationTime(game.back());
    }
    const double gameMedian = Percentile(game, 0.5);
    const double plainMedian = Percentile(plain, 0.5);
    state.counters["game_ms"] = gameMedian * 1000.0;
    state.counters["plain_ms"] = plainMedian * 1000.0;
    state.counters["game_x_plain"] = plainMedian > 0.0 ? gameMedian / plainMedian : 0.0;
}

int PlainProgram() {
    PlainWindow plain(true);
    if (!plain.Ok()) {
        return 1;
    }
    plain.Frame();
    SDL_GL_SwapWindow(plain.window);
    glFinish();
    if (const char* fd = std::getenv("BRISKA_FIRST_FRAME_FD")) {
        const char byte = 1;
        if (write(std::atoi(fd), &byte, 1) != 1) {
            return 1;
        }
    }
    // Stays up like the game until the benchmark ends it.
    pause();
    return 0;
}

// ---- frame pacing at the idle menu ----

constexpr double kIdleSeconds = 10.0;

void BM_IdleMenu(benchmark::State& state) {
    const auto pacing = static_cast<FramePacing>(state.range(0));
    for (auto _ : state) {
        QuietOutput quiet;
        GameOptions options;
        std::unique_ptr<Engine> engine = CreateGame(options);
        if (!WindowsSystem::instance || !LevelManager::instance) {
            state.SkipWithError("no window (run under xvfb-run)");
            return;
        }
        WindowsSystem::instance->ShowFullScreen();
        WindowsSystem::instance->ToggleFullScreen(); // the 1280 x 720 window
        LevelManager::instance->RequestLevel(level::kMainMenu);
        engine->RunFrames(5);
        engine->SetFramePacing(pacing);
        FrameLog log;
        double cpuStart = 0.0;
        engine->afterFrame = [&]() {
            if (log.starts.empty()) {
                cpuStart = ThreadCpuSeconds();
            }
            log.starts.push_back(engine->current);
            if (static_cast<double>(engine->current - log.starts.front()) / 1e9 >= kIdleSeconds) {
                engine->running = false;
            }
        };
        engine->MainLoop();
        const double wall = static_cast<double>(log.starts.back() - log.starts.front()) / 1e9;
        state.counters["main_cpu_percent"] =
            wall > 0.0 ? 100.0 * (ThreadCpuSeconds() - cpuStart) / wall : 0.0;
        state.counters["vsync"] = Graphics::instance && Graphics::instance->VsyncOn() ? 1.0 : 0.0;
        ReportIntervals(state, log);
        engine->DestroySystems();
    }
}

void BM_PlainSleeper(benchmark::State& state) {
    PlainWindow plain(false);
    if (!plain.Ok()) {
        state.SkipWithError("no window (run under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        FrameLog log;
        const double cpuStart = ThreadCpuSeconds();
        auto due = std::chrono::steady_clock::now();
        const auto step =
            std::chrono::nanoseconds(static_cast<int64_t>(static_cast<double>(kFixedStep) * 1e9));
        for (;;) {
            log.starts.push_back(NowNanoseconds());
            if (static_cast<double>(log.starts.back() - log.starts.front()) / 1e9 >= kIdleSeconds) {
                break;
            }
            plain.Frame();
            SDL_GL_SwapWindow(plain.window);
            due += step;
            std::this_thread::sleep_until(due);
        }
        const double wall = static_cast<double>(log.starts.back() - log.starts.front()) / 1e9;
        state.counters["main_cpu_percent"] = 100.0 * (ThreadCpuSeconds() - cpuStart) / wall;
        ReportIntervals(state, log);
    }
}

} // namespace

BENCHMARK(BM_PlainLayers)
    ->ArgName("layers")
    ->Arg(0)
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0)
    ->UseRealTime();
BENCHMARK(BM_PlainHalfScene)
    ->ArgName("layers")
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0)
    ->UseRealTime();
BENCHMARK(BM_CityRun)
    ->ArgName("scale")
    ->Arg(static_cast<int>(RenderScale::Full))
    ->Arg(static_cast<int>(RenderScale::Auto))
    ->Arg(static_cast<int>(RenderScale::Half))
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_StartUp)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleMenu)
    ->ArgName("power_saving")
    ->Arg(static_cast<int>(FramePacing::Exact))
    ->Arg(static_cast<int>(FramePacing::PowerSaving))
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_PlainSleeper)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--plain-program") == 0) {
        return PlainProgram();
    }
    selfPath = argv[0];
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
