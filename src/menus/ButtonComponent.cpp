// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/ButtonComponent.h"

#include "audio/AudioSystem.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "graphics/CameraComponent.h"
#include "graphics/EntityNames.h"
#include "graphics/Graphics.h"
#include "graphics/Sprite.h"
#include "physics/AABB.h"
#include "platform/InputManager.h"

#include <iostream>

namespace {

// Tests the mouse pointer against the button's box each frame and turns a press over it into one
// click, however long the button is held. SendMessage notes presses between frames, and Update
// combines that note with the held state, projects the pointer into the world and either calls
// Press or shows the hover or normal frame. Two flags carry the press: clicked is there for the
// menu to read, and latch holds back repeated messages until the press ends. The collider and
// sprite belong to the owner entity and are looked up by Initialize, or earlier by SetShown and
// SetGhost.
constexpr const char* kSelectSound = "MenuSFX_Select.wav";
constexpr int kNormalLook = 0;
constexpr int kHoverLook = 1;

} // namespace

void ButtonComponent::Initialize() {
    collider = owner ? owner->GetComponent<AABB>() : nullptr;
    sprite = owner ? owner->GetComponent<Sprite>() : nullptr;
    if (!collider || !sprite) {
        // Such a button is never hovered nor clicked; the menu that uses it goes on without it.
        std::cerr << "Menus: button \"" << (owner ? owner->name : "")
                  << "\" needs a sprite and a box collider" << std::endl;
    }
    if (sprite) {
        sprite->visible = visibility;
    }
}

Vector3 ButtonComponent::Centre() const {
    const Transform* transform = owner ? owner->FindTransform() : nullptr;
    if (!transform) {
        return {};
    }
    // A child's own position is relative to its parent, so its place in the world is read from the
    // translation column of its matrix, which must be up to date by then. Without a parent the
    // position is already the world's.
    if (owner->parent) {
        return {transform->matrix[3], transform->matrix[7], transform->matrix[11]};
    }
    return transform->position;
}

bool ButtonComponent::Contains(float x, float y) const {
    if (!collider) {
        return false;
    }
    const Vector3 centre = Centre();
    // Both edges are excluded: with the centre at 5 and a half width of 2, x = 3 and x = 7 miss
    // while 3.1 hits. A box of zero width or height contains no point.
    return centre.x - collider->halfWidth < x && x < centre.x + collider->halfWidth &&
           centre.y - collider->halfHeight < y && y < centre.y + collider->halfHeight;
}

void ButtonComponent::ShowLook(int animationIndex) {
    // A sprite with a single animation has no index 1, so its picture simply stays as it is on
    // hover.
    if (!sprite || animationIndex >= static_cast<int>(sprite->animations.size())) {
        return;
    }
    if (Animation* current = sprite->CurrentAnimation()) {
        // The current animation stays selected and only its frame moves. If the hover animation
        // starts at frame 4, the current one is set to frame 4.
        current->currentFrame = sprite->animations[animationIndex].startFrame;
    }
}

void ButtonComponent::Press() {
    if (!visibility) {
        return;
    }
    // Raised on each call, even when latched, so the menu sees the button as clicked for as long
    // as it is held; the message and the sound below come once per press.
    clicked = true;
    if (latch) {
        return;
    }
    Message click(MSG_BUTTON);
    BroadcastMessage(click);
    latch = true;
    if (AudioSystem::instance) {
        AudioSystem::instance->PlayEffect(kSelectSound);
    }
}

void ButtonComponent::SendMessage(Message& message) {
    if (message.id == MSG_MOUSE_BUTTON) {
        const auto& mouse = static_cast<const MessageMouse&>(message);
        // The pointer's place is not checked here, so a press anywhere is noted and Update decides
        // whether it was over this button.
        if (mouse.button == 0 && mouse.down) {
            pressSeen = true;
        }
    }
}

void ButtonComponent::Update(float dt) {
    (void)dt;
    const bool pressedThisFrame = pressSeen;
    // Cleared before the early returns, so a press made while the button is hidden cannot click it
    // once it is shown.
    pressSeen = false;
    if (!visibility || !collider || !sprite) {
        return;
    }
    const Entity* camera =
        EntityManager::instance ? EntityManager::instance->FindByName(entity_name::kCamera) : nullptr;
    // Without a camera the last known position stays. The hit test does not use this member; it
    // hands the camera itself to ScreenToWorld.
    if (camera) {
        if (const Transform* transform = camera->FindTransform()) {
            cameraPosition = transform->position;
        }
    }
    const InputManager* input = InputManager::instance;
    const Graphics* graphics = Graphics::instance;
    if (!input || !graphics) {
        return;
    }
    // The pointer on the plane the button is drawn in, so that it is over the button wherever
    // the button's picture shows, at any window size.
    mouseWorld = CameraComponent::ScreenToWorld(camera, input->mouseX, input->mouseY, graphics->width,
                                                graphics->height, Centre().z);
    // Moving off the button leaves clicked and latch alone, so sweeping out and back with the
    // mouse button held sends no second message. A button with keyboard or controller focus keeps
    // its hover look while the pointer is elsewhere.
    if (!Contains(mouseWorld.x, mouseWorld.y)) {
        ShowLook(focused ? kHoverLook : kNormalLook);
        return;
    }
    // A touchpad tap, or a quick click, can press and release between two updates; the press
    // still counts, or such clicks would be lost.
    if (input->mouseButtons[0] || pressedThisFrame) {
        // Pressing, or sweeping onto the button with the button held, clicks at once.
        Press();
        return;
    }
    // The pointer is over the button with nothing pressed, so the press has ended and the next one
    // may send its message again.
    clicked = false;
    latch = false;
    ShowLook(kHoverLook);
}

void ButtonComponent::FindParts() {
    if (owner && !collider) {
        collider = owner->GetComponent<AABB>();
    }
    if (owner && !sprite) {
        sprite = owner->GetComponent<Sprite>();
    }
}

void ButtonComponent::SetGhost() {
    FindParts();
    // Only the collider's flag changes. Update and Contains do not look at it, so a visible button
    // still hovers and clicks after this.
    if (collider) {
        collider->ghost = true;
    }
}

void ButtonComponent::SetShown(bool shown) {
    FindParts();
    // Stored even when the sprite is not there yet, as Initialize applies it to the sprite later.
    visibility = shown;
    if (sprite) {
        sprite->visible = shown;
    }
    if (collider) {
        collider->ghost = !shown;
    }
}

std::unique_ptr<Component> ButtonComponent::Deserialize(const tinyxml2::XMLElement* element) {
    auto button = std::make_unique<ButtonComponent>();
    fields::Read(button->Fields(), *button, element);
    return button;
}

std::unique_ptr<Component> ButtonComponent::Create() {
    return std::make_unique<ButtonComponent>();
}

std::unique_ptr<Component> ButtonComponent::Clone() {
    // The collider and sprite stay null in the copy, since this button's pointers belong to its
    // own entity; the copy finds its parts when it is initialized, shown or hidden. Its latch and
    // focus start cleared.
    auto copy = std::make_unique<ButtonComponent>();
    fields::Copy(Fields(), *this, *copy);
    copy->clicked = clicked;
    copy->mouseWorld = mouseWorld;
    return copy;
}

void ButtonComponent::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

fields::Table ButtonComponent::Fields() const {
    static constexpr fields::Field kFields[] = {
        fields::Name("ButtonID"),
        fields::Int<&ButtonComponent::buttonID>(
            "buttonID", 0, xml::Range{-1000.0, 1000.0}, // a number no menu acts on does nothing
            {.label = "Button:  \t", .id = "##Button Id", .step = 1.0f, .fastStep = 100.0f}),
        // The sprite and the collider follow at once, so a hidden button is neither drawn nor
        // clicked from this frame on.
        fields::BoolDigit<&ButtonComponent::visibility>("visibility", false,
                                                        {.label = "Visbility:\t",
                                                         .id = "##Visbility",
                                                         .changed =
                                                             [](Component& component) {
                                                                 auto& button =
                                                                     static_cast<ButtonComponent&>(component);
                                                                 button.SetShown(button.visibility);
                                                             }}),
    };
    return kFields;
}

// Neither pointer is owned, so one kept after its component is deleted would dangle. With either
// of them null, Update stops before the hit test.
void ButtonComponent::Forget(const Component& dying) {
    ForgetIfSame(collider, dying);
    ForgetIfSame(sprite, dying);
}
