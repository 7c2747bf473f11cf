// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/GlTestContext.h"

#include "graphics/GlLoader.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <vector>

namespace test {

GlTestContext::GlTestContext(int w, int h) : width(w), height(h) {
    // A shared X server under a loaded machine now and then refuses a connection or a context for
    // a moment; a few tries keep such a moment from skipping a drawing test.
    constexpr int kAttempts = 5;
    for (int attempt = 0; attempt < kAttempts && !ok; ++attempt) {
        if (attempt > 0) {
            Release();
            SDL_Delay(200);
        }
        ok = TryCreate();
    }
}

bool GlTestContext::TryCreate() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow("briska gl test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        error = std::string("window: ") + SDL_GetError();
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    if (LoadGl() < 33) {
        error = "no OpenGL 3.3 context current";
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    glViewport(0, 0, width, height);
    error.clear();
    return true;
}

void GlTestContext::Release() {
    if (context) {
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
}

GlTestContext::~GlTestContext() {
    Release();
    // SDL's video stays up for the whole test process: quitting it unloads the GL driver, and
    // the driver's process-lifetime allocations would then be reported as leaks of an unknown module.
}

std::string WriteSolidPng(const std::string& path, int width, int height, unsigned char r, unsigned char g,
                          unsigned char b, unsigned char a) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4);
    return path;
}

bool DisplayGiven() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

} // namespace test
