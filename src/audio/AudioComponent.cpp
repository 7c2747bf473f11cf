// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/AudioComponent.h"

#include "audio/AudioSystem.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "graphics/EntityNames.h"
#include "graphics/CameraComponent.h"
#include "graphics/Graphics.h"
#include "platform/WindowsSystem.h"

#include <tinyxml2.h>

#include <iostream>

// Decides each frame whether an entity's music layer should be heard. Initialize finds the camera
// and looks up the sound, and a music sound puts the component on AudioSystem's list of layer
// switches. Update then sets the active flag, which AudioSystem::Update reads to raise that layer
// to full volume. The system keeps plain pointers to components, so registration has to follow
// each change of file and end with the component.
AudioComponent::AudioComponent(const AudioComponent& other)
    : Component(other), active(other.active), cameraTransform(other.cameraTransform), OneShot(other.OneShot),
      filename(other.filename) {}

AudioComponent::~AudioComponent() {
    // The system may be gone first. While it exists, it must drop this pointer from its layer list
    // and, for the camera's component, from its music source.
    if (AudioSystem::instance) {
        AudioSystem::instance->ComponentDestroyed(this);
    }
}

void AudioComponent::Initialize() {
    cameraTransform = nullptr;
    if (EntityManager::instance) {
        if (Entity* camera = EntityManager::instance->FindByName(entity_name::kCamera)) {
            cameraTransform = camera->GetComponent<Transform>();
        }
    }
    AttachSound();
}

void AudioComponent::AttachSound() {
    AudioSystem* audio = AudioSystem::instance;
    sound = nullptr;
    if (audio) {
        // RegisterMusic appends without looking for duplicates, so a second Initialize or a Rebind
        // would list the component twice. This also ends the registration when the new file is an
        // effect.
        audio->UnregisterMusic(this);
        // Music is searched first, so a name in both lists counts as music. Effects get their
        // sound but no registration.
        if ((sound = audio->FindMusic(filename))) {
            audio->RegisterMusic(this);
            return;
        }
        if ((sound = audio->FindEffect(filename))) {
            return;
        }
    }
    // Also reached when there is no audio system; the sound then stays null.
    std::cout << "CANNOT FIND THE SOUND: " << filename << std::endl;
}

void AudioComponent::Rebind(const std::string& fileName) {
    // The inspector passes the component's own filename, already changed; assigning a string to
    // itself is harmless, and the lookup is what matters.
    filename = fileName;
    AttachSound();
}

void AudioComponent::Update(float dt) {
    (void)dt;
    Transform* own = owner ? owner->FindTransform() : nullptr;
    // Without a camera or an own transform the flag keeps its last value, which is false at first.
    if (cameraTransform && own) {
        // The screen is the renderer's size, which follows the window when F12 changes it; the
        // window's start-up size stands in while there is no renderer.
        int width = 0;
        // If neither size is available both stay 0, and no pixel passes the test below.
        int height = 0;
        if (Graphics::instance) {
            width = Graphics::instance->width;
            height = Graphics::instance->height;
        } else if (WindowsSystem::instance) {
            width = WindowsSystem::instance->width;
            height = WindowsSystem::instance->height;
        }
        // On screen is where the camera draws it: through its view and projection, at its depth.
        const Vector3 pixel =
            CameraComponent::WorldToScreen(cameraTransform->owner, own->position, width, height);
        // Only the entity's position counts, not its extent. The far edges are excluded: at width
        // 1280, x 1279.5 is on screen and 1280 is not.
        active = 0.0f <= pixel.x && pixel.x < static_cast<float>(width) && 0.0f <= pixel.y &&
                 pixel.y < static_cast<float>(height);
    }
    // Comes last so that it overrides the screen test, and it works without a camera.
    if (OneShot) {
        active = true;
    }
}

std::unique_ptr<Component> AudioComponent::Deserialize(const tinyxml2::XMLElement* element) {
    // Fills a new component and leaves this one untouched; the sound is not looked up until
    // Initialize.
    auto component = std::make_unique<AudioComponent>();
    fields::Read(component->Fields(), *component, element);
    return component;
}

std::unique_ptr<Component> AudioComponent::Create() {
    return std::make_unique<AudioComponent>();
}

std::unique_ptr<Component> AudioComponent::Clone() {
    auto copy = std::make_unique<AudioComponent>(*this);
    fields::Copy(Fields(), *this, *copy);
    return copy;
}

void AudioComponent::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

// Deserialize, Clone and Serialize all work from this table, so a new saved setting needs an entry
// here.
fields::Table AudioComponent::Fields() const {
    static constexpr fields::Field kFields[] = {
        fields::Name("AudioID"),
        // A track chosen in the inspector plays at once.
        fields::String<&AudioComponent::filename>("filename", "01.Base_Loop_96bpm.ogg",
                                                  {.label = "Audio: \t",
                                                   .id = "##audio",
                                                   .widget = fields::Widget::MusicName,
                                                   .changed =
                                                       [](Component& component) {
                                                           auto& audio =
                                                               static_cast<AudioComponent&>(component);
                                                           audio.Rebind(audio.filename);
                                                       }}),
        fields::BoolDigit<&AudioComponent::OneShot>("OneShot", false,
                                                    {.label = "OneShot:\t", .id = "##OneShot"}),
    };
    return kFields;
}

void AudioComponent::Forget(const Component& dying) {
    // The camera's transform belongs to another entity and can be deleted first; once the pointer
    // is cleared, Update skips the screen test.
    ForgetIfSame(cameraTransform, dying);
}
