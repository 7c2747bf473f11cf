// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"
#include "entities/Component.h"

class Entity;
class OnceReport;
class RigidBody;

// A fired copy of the level's "Bullet" template: flies in a straight line, hurts the player on
// contact and is removed on its first solid contact or once its lifetime is over.
class Bullet : public Component {
public:
    Bullet() : Component(CT_BULLET) {}
    // A fired copy keeps the speed and starts unlaunched. Its type number is 0, as fired
    // bullets have always carried; the collision manager recognises them by ID string.
    Bullet(const Bullet& other) : Component(other), speed(other.speed) { type = CT_NONE; }
    Bullet& operator=(const Bullet&) = delete;

    // Finds the rigid body and makes it a moving, swept body.
    void Initialize() override;
    // Ages a launched bullet; past its lifetime its entity is marked dead.
    void Update(float dt) override;
    // A contact with its own entity: hurts the player, passes what it must pass, else dies.
    void SendMessage(Message& message) override;

    // Lets go of the parts of other entities, and of its own, that are about to be deleted.
    void Forget(const Component& dying) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "BulletID"; }

    // Launches the bullet along one of the eight direction codes at its speed.
    void SetDirection(int code);
    // The unit-speed velocity of a direction code: x and y of {-1, 0, 1}, (0, 0) for an
    // unknown code. Diagonals are not normalised.
    static Vector3 DirectionOf(int code);
    // The level's "Bullet" template when a shooter can fire copies of it (it has a Bullet and a
    // Transform); otherwise null, and the shooter is named once for each fault, under the given
    // report kinds.
    static Entity* FireableTemplate(const Entity* shooter, OnceReport& report, unsigned noTemplateKind,
                                    unsigned unfitTemplateKind);

    // Bullets live this long once launched, in seconds.
    static constexpr float kLifetime = 2.0f;

    float speed = 0.0f;             // world units per second
    RigidBody* rigidBody = nullptr; // on the same entity, not owned
    int direction = 0;
    bool launched = false;
    float lifetime = kLifetime; // seconds
    float age = 0.0f;           // seconds since launch
};
