// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/Engine.h"

#include <memory>
#include <string>
#include <string_view>

// How the game is put together; the entry point uses the defaults, system tests change them.
struct GameOptions {
    // Keep the window hidden and never switch it to full-screen (tests).
    bool hiddenWindow = false;
    // Silent output that renders exactly one frame of sound per audio update (tests).
    bool frameSteppedAudio = false;
    // The folder with the music and effect lists and the sound files they name (tests use their own).
    std::string audioFolder = "Resources/Audio/";
    // Draw the scene at this size inside the window instead of the window's size (0: the
    // window's). For keyboard runs nobody watches (tests): the software renderer's cost is the
    // pixels, and the play does not depend on them: the camera keeps the window's 16:9 shape and
    // the collision region the window's size. Mouse positions are mapped through the draw size,
    // so runs with clicks keep the window's.
    int drawWidth = 0;
    int drawHeight = 0;
    // Read and write the player's "settings.xml" and "progress.xml" in the user folders. Off, the
    // game plays with the default settings and an empty record and writes nothing: recorded runs,
    // replays and tests play the same on every machine.
    bool playerFiles = false;
};

// Gives a changed setting to the systems that use it: the sound layer's volumes and offset, the
// window's display mode (left alone while the window is hidden, as in tests).
void ApplySetting(std::string_view name, int value, bool hiddenWindow);

// Creates the engine and the seven systems in their order (window and renderer first, since
// the renderer needs the OpenGL context at once) and initialises them.
std::unique_ptr<Engine> CreateGame(const GameOptions& options = {});

// Shows the window and runs the main loop until a quit message; then destroys the systems
// last-to-first.
void RunGame(Engine& engine, const GameOptions& options = {});
