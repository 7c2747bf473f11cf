// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/BeatPulse.h"

#include "audio/AudioSystem.h"
#include "engine/Message.h"
#include "engine/Progress.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Fields.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "graphics/CameraComponent.h"
#include "graphics/EntityNames.h"
#include "graphics/Graphics.h"
#include "graphics/Sprite.h"

#include <cmath>

namespace {

// In front of the level and behind the in-game menus (5 and up), which it is hidden under anyway.
constexpr float kDepth = 4.0f;

} // namespace

float BeatPulse::Brightness(double musicTime, int tempo) {
    if (tempo <= 0 || !std::isfinite(musicTime) || musicTime < 0.0) {
        return kRestLight;
    }
    const double beatSeconds = 60.0 / tempo;
    const double beats = std::floor(musicTime / beatSeconds);
    const double since = musicTime - beats * beatSeconds;
    if (since >= kFlashSeconds) {
        return kRestLight;
    }
    // The track starts on a bar, as the obstacles' schedules count it.
    return static_cast<long long>(beats) % kBeatsPerBar == 0 ? kBarLight : kBeatLight;
}

bool BeatPulse::Wanted() {
    if (mode != setting::kBeatPulseAuto) {
        return mode == setting::kBeatPulseOn;
    }
    // Recorded runs and the tests keep the level's picture as it was: no record, no marker.
    const Progress* progress = Progress::instance;
    return progress && progress->playerRecord && !progress->AnyFinished();
}

void BeatPulse::Initialize() {
    paused = false;
    editing = false;
    sprite = owner ? owner->GetComponent<Sprite>() : nullptr;
    if (sprite) {
        sprite->visible = false;
    }
}

void BeatPulse::Update(float dt) {
    (void)dt;
    if (!sprite || !owner) {
        return;
    }
    const bool shown = !paused && !editing && Wanted();
    sprite->visible = shown;
    Transform* transform = owner->FindTransform();
    if (!shown || !transform) {
        return;
    }
    // Placed through the camera each frame: the level scrolls and the marker stays put on screen,
    // its size a fixed number of window pixels at any zoom or window size.
    const Graphics* graphics = Graphics::instance;
    const int width = graphics && graphics->width > 0 ? graphics->width : 1920;
    const int height = graphics && graphics->height > 0 ? graphics->height : 1080;
    const Entity* camera =
        EntityManager::instance ? EntityManager::instance->FindByName(entity_name::kCamera) : nullptr;
    const float px = static_cast<float>(width / 2);
    const float py = static_cast<float>(height) - kBottomPixels - kSidePixels / 2.0f;
    const Vector3 centre = CameraComponent::ScreenToWorld(camera, px, py, width, height, kDepth);
    const Vector3 side = CameraComponent::ScreenToWorld(camera, px + kSidePixels, py, width, height, kDepth);
    const float size = std::fabs(side.x - centre.x);
    // It hangs under the in-game menus, which move only while a menu is open and neither turn
    // nor scale: its own position is the place less theirs.
    Vector3 parentAt;
    if (const Transform* parent = owner->parent ? owner->parent->FindTransform() : nullptr) {
        parentAt = {parent->matrix[3], parent->matrix[7], parent->matrix[11]};
    }
    transform->position = {centre.x - parentAt.x, centre.y - parentAt.y, kDepth - parentAt.z};
    transform->scale = {size, size, 1.0f};
    transform->ComputeMatrix();

    AudioSystem* audio = AudioSystem::instance;
    const int tempo = EntityManager::instance ? EntityManager::instance->tempo : 0;
    const float light = Brightness(audio ? audio->GetMusicTime() : 0.0, tempo);
    sprite->color[0] = sprite->color[1] = sprite->color[2] = 1.0f;
    sprite->color[3] = light;
}

void BeatPulse::SendMessage(Message& message) {
    if (message.id == MSG_PAUSE) {
        const auto& pause = static_cast<const MessagePause&>(message);
        paused = pause.paused || pause.lost;
    } else if (message.id == MSG_EDITOR) {
        editing = static_cast<const MessageEditorOn&>(message).on;
    }
    if ((paused || editing) && sprite) {
        // Hidden at once: the menu or the editor draws this very frame.
        sprite->visible = false;
    }
}

void BeatPulse::Forget(const Component& dying) {
    ForgetIfSame(sprite, dying);
}

std::unique_ptr<Component> BeatPulse::Deserialize(const tinyxml2::XMLElement* element) {
    auto component = std::make_unique<BeatPulse>();
    fields::Read(component->Fields(), *component, element);
    return component;
}

std::unique_ptr<Component> BeatPulse::Create() {
    return std::make_unique<BeatPulse>();
}

std::unique_ptr<Component> BeatPulse::Clone() {
    return std::make_unique<BeatPulse>();
}

void BeatPulse::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

fields::Table BeatPulse::Fields() const {
    // The marker's place and light are worked out every frame; nothing is kept in the level.
    static constexpr fields::Field kFields[] = {fields::Name("BeatPulseID")};
    return kFields;
}
