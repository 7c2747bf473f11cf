#pragma once

#include "engine/Engine.h"

#include <memory>
#include <string>

// How the game is put together; the entry point uses the defaults, system tests change them.
struct GameOptions {
    // Keep the window hidden and never switch it to full-screen (tests).
    bool hiddenWindow = false;
    // Silent output that renders exactly one frame of sound per audio update (tests).
    bool frameSteppedAudio = false;
    // The folder with the music and effect lists and the sound files they name (tests use their own).
    std::string audioFolder = "Resources/Audio/";
};

// Creates the engine and the seven systems in their order (window and renderer first, since
// the renderer needs the OpenGL context at once) and initialises them.
std::unique_ptr<Engine> CreateGame(const GameOptions& options = {});

// Shows the window and runs the main loop until a quit message; then destroys the systems
// last-to-first.
void RunGame(Engine& engine, const GameOptions& options = {});
