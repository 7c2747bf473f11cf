// SPDX-License-Identifier: GPL-3.0-or-later
#include "Game.h"

#include "GameComponents.h"

#include "audio/AudioSystem.h"
#include "editor/Editor.h"
#include "engine/Progress.h"
#include "engine/Settings.h"
#include "engine/UserFolders.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "graphics/Graphics.h"
#include "menus/BeatPulse.h"
#include "physics/CollisionManager.h"
#include "platform/FatalError.h"
#include "platform/InputManager.h"
#include "platform/WindowsSystem.h"

#include "engine/DataFolder.h"
#include "engine/UserFolders.h"
#include "graphics/PngDecoder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

// The window's picture, drawn by the asset generator with the desktop's icons. A missing or
// broken file leaves the desktop's default picture.
void SetWindowIcon(WindowsSystem& windows) {
    std::ifstream file("Resources/Images/Icon.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    DecodedImage image;
    std::string error;
    if (bytes.empty() ||
        !DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 512, image, error)) {
        std::cerr << "Window: no icon from \"Resources/Images/Icon.png\"" << (error.empty() ? "" : ": ")
                  << error << std::endl;
        return;
    }
    windows.SetIcon(image.width, image.height, image.rgba);
}

// An installed game cannot write beside its data: the editor's quick saves, its Save As folder
// and its window layout go under the user's data folder, and its Open dialog lists the user's
// levels beside the shipped ones.
void UseUserFolders(Editor& editor) {
    const std::filesystem::path data = userfolders::DataDir();
    const std::filesystem::path levels = data / "Levels";
    std::string reason;
    if (!userfolders::Ensure(levels, &reason)) {
        std::cerr << "Editor: cannot make the folder \"" << levels.string() << "\": " << reason << std::endl;
        return;
    }
    editor.levelPlaces = {std::filesystem::absolute(kQuickSaveFolder).lexically_normal().string(),
                          levels.string()};
    editor.levelFolder = levels.string();
    editor.quickSaveFolder = levels.string();
    editor.settingsFile = (data / "imgui.ini").string();
}

} // namespace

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
    SetWindowIcon(*windows);
    if (datafolder::UserWrites() && Editor::instance) {
        UseUserFolders(*Editor::instance);
    }
    // The window's client size; the viewport follows from it as soon as GL is loaded.
    if (options.drawWidth > 0 && options.drawHeight > 0) {
        graphics->Resize(options.drawWidth, options.drawHeight);
    } else {
        graphics->Resize(windows->width, windows->height);
    }
    AudioOptions audio;
    audio.output = options.frameSteppedAudio ? AudioOutput::FrameStepped : AudioOutput::Device;
    // Played live, the first frame need not wait for the sound files; a frame-stepped run keeps
    // its music starting before its first frame, as it was recorded.
    audio.finishLoadingLater = !options.frameSteppedAudio;
    graphics->deferTextureUploads = !options.frameSteppedAudio;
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

    engine->settings = std::make_unique<Settings>();
    engine->progress = std::make_unique<Progress>();
    if (options.playerFiles) {
        engine->settings->Load((userfolders::ConfigDir() / "settings.xml").string());
        engine->progress->Load((userfolders::DataDir() / "progress.xml").string());
    }

    engine->InitializeSystems();
    const bool hidden = options.hiddenWindow;
    engine->settings->changed = [hidden](std::string_view name, int value) {
        ApplySetting(name, value, hidden);
    };
    for (const SettingRow& row : engine->settings->Rows()) {
        // The display follows when the window is shown (RunGame).
        if (row.name != std::string_view(setting::kFullScreen)) {
            ApplySetting(row.name, engine->settings->Get(row.name), hidden);
        }
    }
    return engine;
}

void ApplySetting(std::string_view name, int value, bool hiddenWindow) {
    AudioSystem* audio = AudioSystem::instance;
    if (name == setting::kMusicVolume && audio) {
        audio->SetGroupVolume("BGM", static_cast<float>(value) / 100.0f);
    } else if (name == setting::kEffectsVolume && audio) {
        audio->SetGroupVolume("SFX", static_cast<float>(value) / 100.0f);
    } else if (name == setting::kAudioOffset && audio) {
        audio->audioOffsetMs = value;
    } else if (name == setting::kFullScreen && WindowsSystem::instance && !hiddenWindow) {
        WindowsSystem::instance->SetFullScreen(value != 0);
    } else if (name == setting::kRenderScale && Graphics::instance) {
        Graphics::instance->SetRenderScale(value == 0    ? RenderScale::Auto
                                           : value == 50 ? RenderScale::Half
                                           : value == 75 ? RenderScale::ThreeQuarters
                                                         : RenderScale::Full);
    } else if (name == setting::kFramePacing && Engine::instance) {
        Engine::instance->SetFramePacing(value == 1 ? FramePacing::PowerSaving : FramePacing::Exact);
    } else if (name == setting::kBeatPulse) {
        BeatPulse::mode = value;
    }
}

void RunGame(Engine& engine, const GameOptions& options) {
    if (!options.hiddenWindow && WindowsSystem::instance) {
        WindowsSystem::instance->ShowFullScreen();
        if (engine.settings) {
            ApplySetting(setting::kFullScreen, engine.settings->Get(setting::kFullScreen), false);
        }
    }
    engine.MainLoop();
    engine.DestroySystems();
}
