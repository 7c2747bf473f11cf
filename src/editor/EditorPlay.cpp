// SPDX-License-Identifier: GPL-3.0-or-later
// Play from here: the player put on the ground under the camera and the editor closed, so a
// designer tries the part of the level in front of them without running to it.
#include "editor/Editor.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "physics/AABB.h"
#include "physics/RigidBody.h"

#include <cmath>
#include <limits>

namespace {

// A box the player can stand on: solid, not the player's own.
bool IsGround(const Entity& entity, const Entity* player) {
    if (&entity == player || entity.dead) {
        return false;
    }
    const AABB* box = entity.GetComponent<AABB>();
    return box && !box->ghost && entity.FindTransform();
}

} // namespace

std::optional<float> Editor::GroundTopUnder(float x, float y) const {
    EntityManager* entities = EntityManager::instance;
    if (!entities) {
        return std::nullopt;
    }
    const Entity* player = entities->FindByName("PLAYER");
    // The highest top at or below the point; failing that, the lowest above it.
    std::optional<float> below;
    std::optional<float> above;
    for (const auto& each : entities->entities) {
        if (!IsGround(*each, player)) {
            continue;
        }
        const AABB* box = each->GetComponent<AABB>();
        const Vector3& centre = each->FindTransform()->position;
        if (std::abs(x - centre.x) > box->halfWidth) {
            continue;
        }
        const float top = centre.y + box->halfHeight;
        if (top <= y) {
            below = below ? std::max(*below, top) : top;
        } else {
            above = above ? std::min(*above, top) : top;
        }
    }
    return below ? below : above;
}

void Editor::PlayFromHere() {
    EntityManager* entities = EntityManager::instance;
    Transform* camera = cameraEntity ? cameraEntity->FindTransform() : nullptr;
    if (!enabled || !entities || !camera || !entities->FindByName("PLAYER")) {
        return;
    }
    const Vector3 view = camera->position;
    // Off first: what the editor leaves is the authored level, without the player's new place.
    OnCharacter(16);
    cameraOnReturn = view;
    Entity* player = entities->FindByName("PLAYER");
    Transform* transform = player ? player->FindTransform() : nullptr;
    if (!transform) {
        return;
    }
    const AABB* box = player->GetComponent<AABB>();
    const float halfHeight = box ? box->halfHeight : transform->scale.y / 2.0f;
    const std::optional<float> ground = GroundTopUnder(view.x, view.y);
    // With no ground at all under or over the camera, the player falls from where it stands.
    const float y = ground ? *ground + halfHeight : view.y;
    transform->position = Vector3(view.x, y, transform->position.z);
    if (auto* body = player->GetComponent<RigidBody>()) {
        body->velocity = Vector3();
        body->force = Vector3();
    }
}
