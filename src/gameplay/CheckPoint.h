// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/OnceReport.h"
#include "entities/Component.h"

class Entity;

// A respawn post: the first time the "PLAYER" touches it, the player's respawn point moves to
// the post, a sound plays and the post shows its second animation. After that it does nothing.
class CheckPoint : public Component {
public:
    CheckPoint() : Component(CT_CHECKPOINT) {}
    CheckPoint(const CheckPoint&) = default;
    CheckPoint& operator=(const CheckPoint&) = delete;

    // Only collisions count; every other message is ignored.
    void SendMessage(Message& message) override;
    // Nothing is read: every checkpoint starts not activated.
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    // "Name" only; the activated flag is not stored.
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "CheckPointID"; }

    bool activated = false;

private:
    void HandleCollision(Entity* a, Entity* b);
    // Broken level data is reported once per kind, one bit each.
    OnceReport report{"CheckPoint"};
};
