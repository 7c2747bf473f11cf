#include "Game.h"

#include "GameComponents.h"

#include "audio/AudioSystem.h"
#include "editor/Editor.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "graphics/Graphics.h"
#include "physics/CollisionManager.h"
#include "platform/FatalError.h"
#include "platform/InputManager.h"
#include "platform/WindowsSystem.h"

#include <cstdlib>

std::unique_ptr<Engine> CreateGame(const GameOptions& options) {
    // The component registry and the layers' hooks, before any system exists.
    WireGame();
    // The renderer makes and owns the editor through this factory.
    Graphics::editorFactory = MakeEditor;

    auto engine = std::make_unique<Engine>();
    // The window is always created hidden; hiddenWindow only keeps RunGame from showing it.
    auto windows = std::make_unique<WindowsSystem>();
    if (!windows->IsCreated()) {
        windows.reset();
        ShowFatalError("Window Creation Failed!");
        std::exit(-1);
    }
    // Created before any other system: it needs the context the window just made.
    auto graphics = std::make_unique<Graphics>();
    // The window's client size; the viewport follows from it as soon as GL is loaded.
    if (options.drawWidth > 0 && options.drawHeight > 0) {
        graphics->Resize(options.drawWidth, options.drawHeight);
    } else {
        graphics->Resize(windows->width, windows->height);
    }
    AudioOptions audio;
    audio.output = options.frameSteppedAudio ? AudioOutput::FrameStepped : AudioOutput::Device;
    audio.soundFolder = options.audioFolder;
    audio.musicListPath = options.audioFolder + "AudioList.xml";
    audio.effectListPath = options.audioFolder + "SFXList.xml";

    // The systems in their update order; the engine owns them.
    engine->AddSystem(std::move(windows));
    engine->AddSystem(std::make_unique<InputManager>());
    engine->AddSystem(std::make_unique<CollisionManager>());
    engine->AddSystem(std::make_unique<LevelManager>());
    engine->AddSystem(std::make_unique<EntityManager>());
    engine->AddSystem(std::move(graphics));
    engine->AddSystem(std::make_unique<AudioSystem>(audio));

    engine->InitializeSystems();
    return engine;
}

void RunGame(Engine& engine, const GameOptions& options) {
    if (!options.hiddenWindow && WindowsSystem::instance) {
        WindowsSystem::instance->ShowFullScreen();
    }
    engine.MainLoop();
    engine.DestroySystems();
}
