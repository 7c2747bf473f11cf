// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entities/Component.h"

#include <memory>
#include <string>

struct Sound;
class Transform;

// Ties an entity to one listed audio file. For a music file it switches that layer on while the
// entity is on screen (or always, with OneShot); on the "CAMERA" entity it is the music source.
class AudioComponent : public Component {
public:
    AudioComponent() : Component(CT_AUDIO) {}
    // A clone copies the settings and the camera link; it gets its sound in its own Initialize.
    AudioComponent(const AudioComponent& other);
    AudioComponent& operator=(const AudioComponent&) = delete;
    // Unregisters from the audio system, if it still exists.
    ~AudioComponent() override;

    // Finds the camera and its sound; a music component registers as a layer switch.
    void Initialize() override;
    // Recomputes the active flag from the camera's screen rectangle.
    void Update(float dt) override;
    // Lets go of the parts of other entities, and of its own, that are about to be deleted.
    void Forget(const Component& dying) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "AudioID"; }

    // Names another listed file: the sound is looked up again and the layer registration follows.
    void Rebind(const std::string& fileName);
    // Takes a sound directly (the transition to a new track); the registration is kept.
    void SetSound(std::shared_ptr<Sound> newSound) { sound = std::move(newSound); }

    bool active = false;
    std::shared_ptr<Sound> sound;
    Transform* cameraTransform = nullptr; // not owned
    bool OneShot = false;
    std::string filename = "01.Base_Loop_96bpm.ogg";

private:
    void AttachSound();
};
