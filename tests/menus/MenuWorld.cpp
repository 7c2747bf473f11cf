// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuWorld.h"

#include "support/AudioFixtures.h"

#include <tinyxml2.h>

#include <gtest/gtest.h>

namespace test {

// Builds a small engine by hand and drives it one fixed step at a time, so that menu tests can
// feed in input and read back what the menus did. Input arrives two ways: pad and mouse state is
// written directly and read when frames run, while keys are broadcast at once as messages. The
// recorder system collects message ids until a test takes them. A level has to be loaded or added
// before buttons can be found by name.
MenuWorld::MenuWorld(bool withAudio, int width, int height) {
    engine = std::make_unique<Engine>();
    auto padSource = std::make_unique<PadSource>();
    // Taken before the move below empties padSource; tests set the pad's state through this
    // pointer.
    pad = padSource.get();
    input = new InputManager(std::move(padSource));
    engine->AddSystem(input);
    levels = new LevelManager();
    engine->AddSystem(levels);
    entities = new EntityManager();
    engine->AddSystem(entities);
    recorder = new RecordingSystem("recorder");
    engine->AddSystem(recorder);
    if (withAudio) {
        const std::string folder = MakeAudioFolder(TempDir() + "/audio", {},
                                                   {{"MenuSFX_Select.wav", 0.1, 880.0, AudioFormat::Wav, 1},
                                                    {"levelose.ogg", 0.1, 440.0, AudioFormat::Ogg, 1}});
        AudioOptions options;
        options.output = AudioOutput::FrameStepped;
        options.soundFolder = folder;
        options.musicListPath = folder + "AudioList.xml";
        options.effectListPath = folder + "SFXList.xml";
        audio = new AudioSystem(options);
        engine->AddSystem(audio);
        audio->Initialize();
    }
    input->Initialize();
    graphics = std::make_unique<Graphics>();
    graphics->Resize(width, height);
    // A known start value: a test that still reads 0 knows that no level was requested.
    levels->levelNumber = 0;
}

MenuWorld::~MenuWorld() {
    // Members would otherwise be destroyed in reverse order of declaration, graphics first; this
    // order keeps it alive until the systems are gone.
    engine->DestroySystems();
    engine.reset();
    graphics.reset();
}

void MenuWorld::Load(const std::string& path) {
    entities->ParseLevel(path);
    // The size is read again on each pass, so an entity appended during initialisation gets its
    // turn too.
    for (size_t i = 0; i < entities->entities.size(); ++i) {
        entities->entities[i]->InitializeComponents();
    }
}

void MenuWorld::Add(const std::string& xml) {
    tinyxml2::XMLDocument document;
    // A failed assertion returns from Add only: the world stays as it was and the calling test
    // runs on.
    ASSERT_EQ(document.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
    const size_t first = entities->entities.size();
    for (auto* element = document.FirstChildElement(); element; element = element->NextSiblingElement()) {
        entities->CreateEntityFromXml(element);
    }
    // Starts at the first new entity, so those already in the world are not initialised twice.
    for (size_t i = first; i < entities->entities.size(); ++i) {
        entities->entities[i]->InitializeComponents();
    }
}

ButtonComponent* MenuWorld::Button(const std::string& name) const {
    return Component<ButtonComponent>(name);
}

void MenuWorld::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        // Input goes first so that the entities see this frame's state, and audio last so that it
        // follows what they did.
        input->Update(kFixedStep);
        entities->Update(kFixedStep);
        if (audio) {
            audio->Update(kFixedStep);
        }
    }
}

void MenuWorld::Mouse(float x, float y, bool down) {
    input->mouseX = x;
    input->mouseY = y;
    input->mouseButtons[0] = down;
}

void MenuWorld::MouseOnWorld(float x, float y, bool down, float z) {
    // Stays at the origin when the level has no CAMERA entity.
    Vector3 camera;
    if (Entity* e = Find("CAMERA")) {
        camera = e->FindTransform()->position;
    }
    const Pixel pixel = PixelShowing({x, y, z}, camera, graphics->width, graphics->height);
    Mouse(pixel.x, pixel.y, down);
}

void MenuWorld::MouseOn(const std::string& button, bool down) {
    ButtonComponent* b = Button(button);
    ASSERT_NE(b, nullptr) << button;
    const Vector3 centre = b->Centre();
    // The button's own depth is passed on because the pixel that shows a point depends on its
    // distance from the camera.
    MouseOnWorld(centre.x, centre.y, down, centre.z);
}

void MenuWorld::Key(int virtualKey, bool down) {
    MessageCharacterKey message(virtualKey, down);
    BroadcastMessage(message);
}

void MenuWorld::Tap(int virtualKey) {
    // Both messages go out before any frame runs, so two taps of Down followed by one frame move
    // the focus two buttons.
    Key(virtualKey, true);
    Key(virtualKey, false);
}

float MenuWorld::Peak() const {
    return audio && audio->GetLibrary() ? audio->GetLibrary()->GetLastPeak() : 0.0f;
}

std::vector<int> MenuWorld::TakeMessages() {
    std::vector<int> taken;
    // The swap leaves the recorder empty, so a second call straight after returns nothing.
    taken.swap(recorder->messages);
    return taken;
}

} // namespace test
