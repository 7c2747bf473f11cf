// SPDX-License-Identifier: GPL-3.0-or-later
#include "gameplay/CheckPoint.h"

#include "audio/AudioSystem.h"
#include "engine/Message.h"
#include "entities/Entity.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "gameplay/PlayerController.h"
#include "graphics/EntityNames.h"
#include "graphics/Sprite.h"
#include "physics/BaseCollider.h"

#include <iostream>

namespace {

// The animation of a taken post.
constexpr int kActivatedAnimation = 1;

// Each value is its own bit, so one report mask can hold several kinds at once: 1, 2 and 4.
enum Missing : unsigned {
    kNoController = 1u << 0,
    kNoTransform = 1u << 1,
    kFewAnimations = 1u << 2,
};

} // namespace

void CheckPoint::SendMessage(Message& message) {
    if (message.id != MSG_COLLIDE) {
        return;
    }
    auto& collide = static_cast<MessageCollide&>(message);
    // A missing collider becomes a null entity, which HandleCollision has to tolerate on either
    // side.
    HandleCollision(collide.first ? collide.first->owner : nullptr,
                    collide.second ? collide.second->owner : nullptr);
}

// The post may be either side of the pair. Every early return leaves activated false, so a later
// touch tries again.
void CheckPoint::HandleCollision(Entity* a, Entity* b) {
    // Without the owner test, a null owner would match a null entity and pass as this post's own
    // collision.
    if (activated || !owner || (a != owner && b != owner)) {
        return;
    }
    Entity* other = a == owner ? b : a;
    if (!other || other->name != entity_name::kPlayer) {
        return;
    }
    auto* controller = other->GetComponent<PlayerController>();
    Transform* transform = owner->FindTransform();
    if (!controller) {
        report.Report(kNoController, other->name,
                      "has no PlayerController; the checkpoint cannot move its respawn point");
        return;
    }
    if (!transform) {
        report.Report(kNoTransform, owner->name, "has no Transform; it gives no respawn point");
        return;
    }
    // PlayerController::Respawn puts the player back at this point; until a post is taken it is
    // the position found in Initialize.
    controller->respawnPoint = transform->position;
    if (AudioSystem::instance) {
        AudioSystem::instance->PlayEffect("playerReflect.ogg");
    }
    // Set before the sprite is looked at: a post that cannot show the change is still taken.
    activated = true;
    if (Sprite* sprite = owner->GetComponent<Sprite>()) {
        // Index 1 needs two animations: a size of 2 passes, a size of 1 is reported. Having no
        // sprite at all is accepted silently.
        if (static_cast<int>(sprite->animations.size()) > kActivatedAnimation) {
            sprite->SelectAnimation(kActivatedAnimation);
        } else {
            report.Report(kFewAnimations, owner->name,
                          "has a sprite without a second animation; it does not show that it was taken");
        }
    }
}

std::unique_ptr<Component> CheckPoint::Deserialize(const tinyxml2::XMLElement* element) {
    auto checkPoint = std::make_unique<CheckPoint>();
    fields::Read(checkPoint->Fields(), *checkPoint, element);
    return checkPoint;
}

std::unique_ptr<Component> CheckPoint::Create() {
    return std::make_unique<CheckPoint>();
}

// The copy starts with a fresh report, so it can repeat warnings this post has already given.
std::unique_ptr<Component> CheckPoint::Clone() {
    auto copy = std::make_unique<CheckPoint>();
    copy->type = type;
    copy->owner = owner;
    copy->dead = dead;
    // A copy of a taken post is taken too, unlike one read from a file.
    copy->activated = activated;
    return copy;
}

void CheckPoint::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

fields::Table CheckPoint::Fields() const {
    // Where the post stands is its transform's; it keeps nothing else in the file.
    static constexpr fields::Field kFields[] = {fields::Name("CheckPointID")};
    // Static storage keeps the array alive after the return.
    return kFields;
}
