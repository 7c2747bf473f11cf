// SPDX-License-Identifier: GPL-3.0-or-later
#include "physics/CollisionManager.h"

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "graphics/EntityNames.h"
#include "physics/AABB.h"
#include "physics/Circle.h"
#include "physics/RigidBody.h"
#include "platform/WindowsSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iostream>

CollisionManager* CollisionManager::instance = nullptr;

namespace {

// The windowed size, used while the window reports none (not created yet, or no window layer).
constexpr int kFallbackWidth = 1280;
constexpr int kFallbackHeight = 720;

// A collider without a rigid body resolves as if it had these values.
constexpr float kBodylessInverseMass = 1.0f;
constexpr float kBodylessRestitution = 0.3f;
constexpr float kBodylessStaticFriction = 0.3f;
constexpr float kBodylessDynamicFriction = 0.2f;

Vector3 Normalised(const Vector3& v) {
    const float length = std::sqrt(Dot(v, v));
    // A zero vector stays zero, which makes the impulse along it 0.
    return length != 0.0f ? v * (1.0f / length) : v;
}

bool Movable(const RigidBody* body) {
    return body && !body->staticObject && !body->kinematics;
}

void MovePosition(BaseCollider* collider, const Vector3& by) {
    if (Transform* transform = collider->rigidBody->OwnerTransform()) {
        transform->position += by;
    }
}

template <typename List, typename T> void RemoveDead(List& list, std::vector<Contact>& contacts, T* leaving) {
    // A receiver of a collide message may delete a collider whose contacts are still waiting:
    // those are dropped instead of resolved through a dangling pointer.
    for (Contact& contact : contacts) {
        if (contact.a == leaving || contact.b == leaving) {
            contact.hit = false;
        }
    }
    list.Remove(leaving);
    leaving->registered = false;
}

} // namespace

CollisionManager::CollisionManager() {
    assert(instance == nullptr && "only one CollisionManager may exist");
    instance = this;
}

CollisionManager::~CollisionManager() {
    if (instance == this) {
        instance = nullptr;
    }
    // Colliders that outlive the manager may join the next one.
    for (AABB* box : boxes) {
        box->registered = false;
    }
    for (Circle* circle : circles) {
        circle->registered = false;
    }
    boxes.clear();
    circles.clear();
    contacts.clear();
}

void CollisionManager::Initialize() {
    int width = WindowsSystem::instance ? WindowsSystem::instance->width : 0;
    int height = WindowsSystem::instance ? WindowsSystem::instance->height : 0;
    if (width <= 0 || height <= 0) {
        width = kFallbackWidth;
        height = kFallbackHeight;
    }
    regionHalfWidth = kRegionShare * static_cast<float>(width);
    regionHalfHeight = kRegionShare * static_cast<float>(height);
    paused = false;
    instance = this;
}

void CollisionManager::SendMessage(Message& message) {
    if (message.id == MSG_EDITOR) {
        editorOn = static_cast<MessageEditorOn&>(message).on;
    } else if (message.id == MSG_PAUSE) {
        paused = static_cast<MessagePause&>(message).PausesGame();
    }
}

void CollisionManager::AddBox(AABB* box) {
    if (!box->registered) {
        box->registered = true;
        boxes.Add(box);
    }
}

void CollisionManager::AddCircle(Circle* circle) {
    if (!circle->registered) {
        circle->registered = true;
        circles.Add(circle);
    }
}

void CollisionManager::RemoveDeadBoxes(AABB* leaving) {
    RemoveDead(boxes, contacts, leaving);
}

void CollisionManager::RemoveDeadCircles(Circle* leaving) {
    RemoveDead(circles, contacts, leaving);
}

bool CollisionManager::InRegion(const Vector3& centre) const {
    return centre.x > regionMin.x && centre.x < regionMax.x && centre.y > regionMin.y &&
           centre.y < regionMax.y;
}

void CollisionManager::Update(float dt) {
    if (editorOn || paused) {
        return;
    }
    const int64_t start = NowNanoseconds();

    Entity* camera =
        EntityManager::instance ? EntityManager::instance->FindByName(entity_name::kCamera) : nullptr;
    if (camera) {
        cameraMissingReported = false;
        cameraCentre = EntityCentre(camera);
    } else {
        // Without a camera the region stays around the origin, so the level still collides.
        if (!cameraMissingReported) {
            cameraMissingReported = true;
            std::cerr << "CollisionManager: no \"CAMERA\" entity; colliders are tested around the origin"
                      << std::endl;
        }
        cameraCentre = Vector3();
    }
    regionMin = Vector3(cameraCentre.x - regionHalfWidth, cameraCentre.y - regionHalfHeight, 0.0f);
    regionMax = Vector3(cameraCentre.x + regionHalfWidth, cameraCentre.y + regionHalfHeight, 0.0f);

    // Box pass: only movers (the player's and bullets' boxes) start tests, against every other box in the
    // region. Nothing moves during the pass, so the region test is done once per box.
    const std::vector<AABB*>& boxList = boxes.Items();
    const size_t boxCount = boxList.size();
    boxInRegion.assign(boxCount, 0);
    for (size_t i = 0; i < boxCount; ++i) {
        boxInRegion[i] = InRegion(boxList[i]->Centre()) ? 1 : 0;
    }
    for (size_t i = 0; i < boxCount; ++i) {
        if (!boxList[i]->mover) {
            continue;
        }
        for (size_t j = 0; j < boxCount; ++j) {
            if (j != i && boxInRegion[j]) {
                boxList[i]->BoxTest(dt, *boxList[j]);
            }
        }
    }

    // Circle pass: every pair of circles in the region, once. A pair further apart than the
    // sweep can see (one unit past touching) can give no contact, so its test is skipped; the
    // centres it would have read are read here for every circle in the region.
    circlesInRegion.clear();
    for (Circle* circle : circles) {
        const Vector3 centre = circle->Centre();
        if (InRegion(centre)) {
            circle->centre = centre;
            circlesInRegion.push_back(circle);
        }
    }
    const size_t circleCount = circlesInRegion.size();
    for (size_t i = 0; i < circleCount; ++i) {
        Circle* a = circlesInRegion[i];
        for (size_t j = i + 1; j < circleCount; ++j) {
            Circle* b = circlesInRegion[j];
            const Vector3 d = b->centre - a->centre;
            const float reach = (std::fabs(a->radius + b->radius) + kCircleSweepReach) * 1.001f;
            if (Dot(d, d) > reach * reach) {
                continue;
            }
            a->CircleTest(*b);
        }
    }

    // Contact pass: every contact is reported first, then resolved; each resolution sees what
    // the ones before it left. Indexed, since a receiver may cause more contacts to be appended.
    for (size_t i = 0; i < contacts.size(); ++i) {
        if (!contacts[i].hit) {
            continue;
        }
        MessageCollide message(contacts[i].a, contacts[i].b);
        BroadcastMessage(message);
        const Contact& contact = contacts[i];
        if (contact.hit && !contact.a->ghost && !contact.b->ghost) {
            Resolve(contact);
        }
    }
    contacts.clear();

    updateTime = SecondsBetween(start, NowNanoseconds());
}

void CollisionManager::Resolve(const Contact& contact) {
    BaseCollider* a = contact.a;
    BaseCollider* b = contact.b;
    if (!contact.hit || !a || !b) {
        return;
    }
    if ((a->owner && a->owner->dead) || (b->owner && b->owner->dead)) {
        return;
    }
    RigidBody* bodyA = a->rigidBody;
    RigidBody* bodyB = b->rigidBody;

    const Vector3 vA = bodyA ? bodyA->velocity : Vector3();
    const Vector3 vB = bodyB ? bodyB->velocity : Vector3();
    const float kA = bodyA ? bodyA->inverseMass : kBodylessInverseMass;
    const float kB = bodyB ? bodyB->inverseMass : kBodylessInverseMass;
    const float eA = bodyA ? bodyA->restitution : kBodylessRestitution;
    const float eB = bodyB ? bodyB->restitution : kBodylessRestitution;
    const float sA = bodyA ? bodyA->staticFriction : kBodylessStaticFriction;
    const float sB = bodyB ? bodyB->staticFriction : kBodylessStaticFriction;
    const float fA = bodyA ? bodyA->dynamicFriction : kBodylessDynamicFriction;
    const float fB = bodyB ? bodyB->dynamicFriction : kBodylessDynamicFriction;

    const Vector3 n = Normalised(contact.normal * -1.0f); // from a towards b
    const Vector3 r = vB - vA;
    const float q = Dot(r, n);
    const float kSum = kA + kB;
    // Two bodies that both take no impulse (inverse mass 0, as a fresh clone has) get no
    // impulse at all instead of an infinite one; the correction below still separates them.
    if (!(q > 0.0f) && kSum != 0.0f) {
        const float j = -(1.0f + std::min(eA, eB)) * q / kSum;
        const Vector3 vA1 = vA - n * (j * kA);
        const Vector3 vB1 = bodyB ? vB + n * (j * kB) : vB;

        const Vector3 r1 = vB1 - vA1;
        const Vector3 t = Normalised(r1 - n * Dot(r1, n));
        const float jt = -Dot(r1, t) / kSum;
        // Friction acts on horizontal velocity only.
        float friction;
        if (std::fabs(jt) < std::max(sA, sB) * j) {
            friction = t.x * jt;
        } else {
            friction = t.x * -j * std::max(fA, fB);
        }
        if (Movable(bodyA)) {
            bodyA->velocity = Vector3(vA1.x - friction * kA, vA1.y, vA1.z);
        }
        if (Movable(bodyB)) {
            bodyB->velocity = Vector3(vB1.x + friction * kB, vB1.y, vB1.z);
        }
    }

    const float h = std::max(contact.penetration - kPenetrationSlop, kMinimumCorrection);
    if (Movable(bodyA)) {
        MovePosition(a, contact.normal * (0.5f * h));
    }
    if (Movable(bodyB)) {
        MovePosition(b, contact.normal * (-0.5f * h));
    }
}
