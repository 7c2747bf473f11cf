#include "audio/AudioComponent.h"

#include "audio/AudioSystem.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "graphics/CameraComponent.h"
#include "graphics/Graphics.h"
#include "platform/WindowsSystem.h"

#include <tinyxml2.h>

#include <iostream>

AudioComponent::AudioComponent(const AudioComponent& other)
    : Component(other), active(other.active), cameraTransform(other.cameraTransform), OneShot(other.OneShot),
      filename(other.filename) {}

AudioComponent::~AudioComponent() {
    if (AudioSystem::instance) {
        AudioSystem::instance->ComponentDestroyed(this);
    }
}

void AudioComponent::Initialize() {
    cameraTransform = nullptr;
    if (EntityManager::instance) {
        if (Entity* camera = EntityManager::instance->FindByName("CAMERA")) {
            cameraTransform = camera->GetComponent<Transform>();
        }
    }
    AttachSound();
}

void AudioComponent::AttachSound() {
    AudioSystem* audio = AudioSystem::instance;
    sound = nullptr;
    if (audio) {
        audio->UnregisterMusic(this);
        if ((sound = audio->FindMusic(filename))) {
            audio->RegisterMusic(this);
            return;
        }
        if ((sound = audio->FindEffect(filename))) {
            return;
        }
    }
    std::cout << "CANNOT FIND THE SOUND: " << filename << std::endl;
}

void AudioComponent::Rebind(const std::string& fileName) {
    filename = fileName;
    AttachSound();
}

void AudioComponent::Update(float dt) {
    (void)dt;
    Transform* own = owner ? owner->FindTransform() : nullptr;
    if (cameraTransform && own) {
        // The screen is the renderer's size, which follows the window when F12 changes it; the
        // window's start-up size stands in while there is no renderer.
        int width = 0;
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
        active = 0.0f <= pixel.x && pixel.x < static_cast<float>(width) && 0.0f <= pixel.y &&
                 pixel.y < static_cast<float>(height);
    }
    if (OneShot) {
        active = true;
    }
}

std::unique_ptr<Component> AudioComponent::Deserialize(const tinyxml2::XMLElement* element) {
    auto component = std::make_unique<AudioComponent>();
    xml::QueryString(element, "filename", component->filename);
    xml::QueryBool(element, "OneShot", component->OneShot);
    return component;
}

std::unique_ptr<Component> AudioComponent::Create() {
    return std::make_unique<AudioComponent>();
}

std::unique_ptr<Component> AudioComponent::Clone() {
    return std::make_unique<AudioComponent>(*this);
}

void AudioComponent::Serialize(tinyxml2::XMLElement* element) {
    xml::SetString(element, "Name", "AudioID");
    xml::SetString(element, "filename", filename);
    xml::SetBoolDigit(element, "OneShot", OneShot);
}

void AudioComponent::Forget(const Component& dying) {
    ForgetIfSame(cameraTransform, dying);
}
