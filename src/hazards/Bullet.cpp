// SPDX-License-Identifier: GPL-3.0-or-later
#include "hazards/Bullet.h"

#include "engine/Message.h"
#include "engine/OnceReport.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/XmlValues.h"
#include "graphics/EntityNames.h"
#include "hazards/AlternatingLights.h"
#include "hazards/Hurtable.h"
#include "physics/AABB.h"
#include "physics/BaseCollider.h"
#include "physics/RigidBody.h"

#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// What a bullet flies through: other bullets, the speaker and the menus' buttons.
constexpr std::array<std::string_view, 12> kPassThrough = {
    entity_name::kBullet,          entity_name::kSpeaker,        entity_name::kQuitNoButton,
    entity_name::kQuitYesButton,   entity_name::kLoseQuitButton, entity_name::kRetryButton,
    entity_name::kNoButton,        entity_name::kYesButton,      entity_name::kBackButton,
    entity_name::kHowToPlayButton, entity_name::kQuitButton,     entity_name::kResumeButton,
};

} // namespace

// Shooters call this before cloning, so a level with a missing or incomplete template costs them
// the shot and nothing else. A result that is not null also proves that the entity manager exists.
Entity* Bullet::FireableTemplate(const Entity* shooter, OnceReport& report, unsigned noTemplateKind,
                                 unsigned unfitTemplateKind) {
    // A missing entity manager ends in the same report as a missing template.
    Entity* source =
        EntityManager::instance ? EntityManager::instance->FindByName(entity_name::kBullet) : nullptr;
    if (!source) {
        report.Report(noTemplateKind, shooter,
                      "has no \"Bullet\" entity in its level to fire; it does not fire");
        return nullptr;
    }
    if (!source->GetComponent<Bullet>() || !source->FindTransform()) {
        report.Report(unfitTemplateKind, shooter,
                      "cannot fire: the \"Bullet\" entity has no Bullet or no Transform; it does not fire");
        return nullptr;
    }
    return source;
}

// The result is multiplied by the speed. At speed 10, code 3 gives (10, 0), while code 5 gives
// (10, 10), about 14.1 units per second along the diagonal.
Vector3 Bullet::DirectionOf(int code) {
    switch (code) {
    case 0:
        return {0.0f, 1.0f, 0.0f};
    case 1:
        return {0.0f, -1.0f, 0.0f};
    case 2:
        return {-1.0f, 0.0f, 0.0f};
    case 3:
        return {1.0f, 0.0f, 0.0f};
    case 4:
        return {-1.0f, 1.0f, 0.0f};
    case 5:
        return {1.0f, 1.0f, 0.0f};
    case 6:
        return {-1.0f, -1.0f, 0.0f};
    case 7:
        return {1.0f, -1.0f, 0.0f};
    // A bullet launched with an unknown code gets zero velocity; it stays where it is until its
    // lifetime runs out.
    default:
        return {0.0f, 0.0f, 0.0f};
    }
}

void Bullet::Initialize() {
    if (owner) {
        AABB::MarkMovers(*owner);
    }
    // SetDirection sets the velocity through this pointer, which a fresh copy does not inherit.
    // Initialize therefore has to run before the launch, or the bullet is launched without moving.
    rigidBody = owner ? owner->GetComponent<RigidBody>() : nullptr;
    if (rigidBody) {
        rigidBody->discreteCollision = false;
        rigidBody->staticObject = false;
    }
}

void Bullet::SetDirection(int code) {
    direction = code;
    // Set even without a rigid body, so that a bullet that cannot move still ages and is removed.
    launched = true;
    if (rigidBody) {
        const Vector3 unit = DirectionOf(code);
        rigidBody->velocity = {unit.x * speed, unit.y * speed, 0.0f};
    }
}

void Bullet::Update(float dt) {
    // The template is not launched, so it does not age and stays available for further shots.
    if (!owner || owner->dead || !launched) {
        return;
    }
    age += dt;
    // The bound itself is still alive: with steps of 0.5 s the age reaches 2.0 on the fourth step,
    // and the entity is marked on the fifth, at 2.5.
    if (age > lifetime) {
        owner->dead = true;
    }
}

void Bullet::SendMessage(Message& message) {
    // The check for a dead owner makes the first solid contact the last: further contacts reported
    // before the entity is removed neither hurt nor count.
    if (message.id != MSG_COLLIDE || !owner || owner->dead) {
        return;
    }
    // The cast relies on the id checked above; another message must not get this far.
    auto& collide = static_cast<MessageCollide&>(message);
    Entity* a = collide.first ? collide.first->owner : nullptr;
    Entity* b = collide.second ? collide.second->owner : nullptr;
    Entity* other = nullptr;
    // The bullet may be either side of the pair, so both are compared by entity id. A contact
    // between two other entities is ignored.
    if (a && a->id == owner->id) {
        other = b;
    } else if (b && b->id == owner->id) {
        other = a;
    } else {
        return;
    }
    if (!other) {
        return;
    }
    // Hurting does not end the handling. The player is not in the pass-through list, so the bullet
    // normally goes on to die below, which limits it to one hit.
    if (other->name == entity_name::kPlayer) {
        if (Hurtable* player = Hurtable::FirstOf(other->components)) {
            player->Hurt();
        }
    }
    if (std::find(kPassThrough.begin(), kPassThrough.end(), other->name) != kPassThrough.end()) {
        return;
    }
    // A light that is off is passable for bullets as for the player.
    if (const auto* light = other->GetComponent<AlternatingLights>(); light && light->lightState == 1) {
        return;
    }
    // Marking is all that happens here; the entity still exists while the message is being
    // handled.
    owner->dead = true;
}

std::unique_ptr<Component> Bullet::Deserialize(const tinyxml2::XMLElement* element) {
    auto bullet = std::make_unique<Bullet>();
    // Speed is the one setting read from the level. Direction, age and lifetime keep their
    // defaults until the launch.
    fields::Read(bullet->Fields(), *bullet, element);
    return bullet;
}

std::unique_ptr<Component> Bullet::Create() {
    return std::make_unique<Bullet>();
}

std::unique_ptr<Component> Bullet::Clone() {
    // The copy constructor leaves the rigid body null, so the clone does not point at the body of
    // the entity it was copied from.
    auto copy = std::make_unique<Bullet>(*this);
    fields::Copy(Fields(), *this, *copy);
    return copy;
}

void Bullet::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

fields::Table Bullet::Fields() const {
    static constexpr fields::Field kFields[] = {
        fields::Name("BulletID"),
        fields::Real<&Bullet::speed>("speed", 0.0f, fields::range::kSpeed,
                                     {.label = "Speed: \t", .id = "##BulletSpeed"}),
    };
    return kFields;
}

void Bullet::Forget(const Component& dying) {
    // The cached pointer must not outlive the body, because SetDirection trusts it whenever it is
    // not null.
    ForgetIfSame(rigidBody, dying);
}
