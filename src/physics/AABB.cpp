// SPDX-License-Identifier: GPL-3.0-or-later
#include "physics/AABB.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "graphics/DebugDrawList.h"
#include "physics/RigidBody.h"

#include <algorithm>
#include <cmath>

namespace {

// Decides whether two axis-aligned boxes touch now or will meet within the step, and records the
// contact. BoxTest compares the current extents first and sweeps both axes only when they are
// apart and at least one box is not discrete; BoxOverlapContact then derives the normal and
// penetration from the current positions. Initialize enters a box in the collision manager and its
// outline in the debug draw list, and the destructor takes both out again. Update only refreshes
// the outline.
struct Extent {
    float minX, maxX, minY, maxY;
};

Extent ExtentOf(const Vector3& centre, float halfWidth, float halfHeight) {
    return {centre.x - halfWidth, centre.x + halfWidth, centre.y - halfHeight, centre.y + halfHeight};
}

// One axis of the sweep: whether the boxes meet on this axis within [0, dt], moving with the
// relative velocity v (of b with respect to a). Each axis is judged on its own.
bool SweepAxis(float v, float aMin, float aMax, float bMin, float bMax, float dt) {
    // Bounds of the time the boxes share on this axis, starting as the whole step and narrowed
    // below.
    float first = 0.0f;
    float last = dt;
    if (v < 0.0f) {
        if (aMin > bMax) {
            return false; // moving apart
        }
        if (bMin > aMax) {
            // Gap and velocity are both negative here, so the time is positive: aMax 1, bMin 3 and
            // v -4 meet at 0.5, while v -1 needs 2 and misses a step of 1.
            first = std::max((aMax - bMin) / v, 0.0f);
        } else if (bMax > aMin) {
            // Already overlapped: the shared time ends when b's far edge passes a's near one.
            last = std::min((aMin - bMax) / v, dt);
        }
    } else {
        if (aMin > bMax) {
            if (v == 0.0f) {
                return false; // never reaches
            }
            first = std::max((aMin - bMax) / v, 0.0f);
        } else if (aMax > bMin) {
            // Without motion the boxes stay overlapped on this axis for the whole step.
            if (v != 0.0f) {
                last = std::min((aMax - bMin) / v, dt);
            }
        } else {
            return false; // moving apart
        }
    }
    // A path that gets here has moved at most one bound, so the test fails only when the boxes
    // first meet after dt.
    return !(first > last);
}

} // namespace

// Picks the axis of least overlap, with ties going to y, and a normal pointing from b towards a.
// Centres 1.5 apart in x and 0.5 in y, all half sizes 1, overlap by 0.5 and 1.5: penetration 0.5,
// normal (-1, 0, 0). The hit flag is set unconditionally, so the caller must already know that the
// boxes meet, and fills in a and b itself.
Contact BoxOverlapContact(const Vector3& centreA, float halfWidthA, float halfHeightA, const Vector3& centreB,
                          float halfWidthB, float halfHeightB) {
    Contact contact;
    const float dx = centreB.x - centreA.x;
    const float dy = centreB.y - centreA.y;
    const float overlapX = halfWidthA + halfWidthB - std::fabs(dx);
    const float overlapY = halfHeightA + halfHeightB - std::fabs(dy);
    // For separated boxes the smaller value is the wider gap: overlaps of -2 and 1 choose x with
    // penetration -2.
    if (overlapY > overlapX) {
        contact.penetration = overlapX;
        contact.normal = dx < 0.0f ? Vector3(1, 0, 0) : Vector3(-1, 0, 0);
    } else {
        contact.penetration = overlapY;
        contact.normal = dy < 0.0f ? Vector3(0, 1, 0) : Vector3(0, -1, 0);
    }
    contact.hit = true;
    return contact;
}

// The outline is a member, so the draw list must drop its address before the box's storage goes.
AABB::~AABB() {
    if (CollisionManager::instance) {
        CollisionManager::instance->RemoveDeadBoxes(this);
    }
    debugBox.dead = true;
    if (DebugDrawList::instance) {
        DebugDrawList::instance->Remove(&debugBox);
    }
}

// The body is taken from the same entity, so it has to be attached before this runs; a box without
// one passes null.
void AABB::Initialize() {
    UseBody(owner ? owner->GetComponent<RigidBody>() : nullptr);
    if (CollisionManager::instance) {
        CollisionManager::instance->AddBox(this);
    }
    if (DebugDrawList::instance) {
        DebugDrawList::instance->Append(&debugBox);
    }
}

void AABB::Update(float dt) {
    (void)dt;
    outlineModel = OutlineModel();
    debugBox.SetModel(outlineModel);
}

void AABB::SetUpDebugBox(Entity& entity) {
    AABB* box = entity.GetComponent<AABB>();
    if (box && DebugDrawList::instance) {
        box->debugBox.Init(DebugDrawList::instance->shader);
    }
}

// Walks the whole component list, so an entity with several boxes has each one marked, derived
// classes included.
void AABB::MarkMovers(Entity& entity) {
    for (const auto& component : entity.components) {
        if (auto* box = dynamic_cast<AABB*>(component.get())) {
            box->mover = true;
        }
    }
}

Matrix4 AABB::OutlineModel() const {
    Matrix4 model = Matrix4::Identity();
    if (owner) {
        if (const Transform* transform = owner->FindTransform()) {
            model = transform->matrix;
        }
    }
    // Replaces the x and y scale on the diagonal with the full box size, so the outline shows the
    // collision size rather than the entity's scale, while the translation stays the transform's.
    model[0] = 2.0f * halfWidth;
    model[5] = 2.0f * halfHeight;
    return model;
}

Contact AABB::BoxTest(float dt, AABB& other) {
    Contact contact;
    contact.a = this;
    contact.b = &other;
    // Two static boxes yield an empty contact, and nothing is recorded.
    if (IsStatic() && other.IsStatic()) {
        return contact;
    }
    const Vector3 centreA = Centre();
    const Vector3 centreB = other.Centre();
    const Extent a = ExtentOf(centreA, halfWidth, halfHeight);
    const Extent b = ExtentOf(centreB, other.halfWidth, other.halfHeight);
    // The comparisons are strict, so boxes that share just an edge count as overlapping, with
    // penetration 0.
    const bool overlap = !(a.minX > b.maxX || b.minX > a.maxX || a.minY > b.maxY || b.minY > a.maxY);
    if (!overlap) {
        if (IsDiscrete() && other.IsDiscrete()) {
            return contact;
        }
        // Velocity of b as seen from a, which lets the sweep treat a as standing still.
        const Vector3 v = other.Velocity() - Velocity();
        if (!SweepAxis(v.x, a.minX, a.maxX, b.minX, b.maxX, dt) ||
            !SweepAxis(v.y, a.minY, a.maxY, b.minY, b.maxY, dt)) {
            return contact;
        }
    }
    // From the current boxes: after a sweep the penetration is negative on the axis of approach.
    Contact found =
        BoxOverlapContact(centreA, halfWidth, halfHeight, centreB, other.halfWidth, other.halfHeight);
    found.a = this;
    found.b = &other;
    if (CollisionManager::instance) {
        // The manager's list gets its own copy besides the returned one, so a caller must not add
        // the result again. The ghost flag plays no part in this test.
        CollisionManager::instance->contacts.push_back(found);
    }
    return found;
}

std::unique_ptr<Component> AABB::Deserialize(const tinyxml2::XMLElement* element) {
    auto box = std::make_unique<AABB>();
    fields::Read(box->Fields(), *box, element);
    return box;
}

std::unique_ptr<Component> AABB::Create() {
    // Made in the editor: the outline is listed and given the debug program at once.
    auto box = std::make_unique<AABB>();
    if (DebugDrawList::instance) {
        DebugDrawList::instance->Add(&box->debugBox);
    }
    return box;
}

// The link to a body and the entries in the collision manager and draw list are not copied;
// Initialize makes them for the new box.
std::unique_ptr<Component> AABB::Clone() {
    auto box = std::make_unique<AABB>();
    box->type = type;
    box->owner = owner;
    box->dead = dead;
    box->ghost = ghost;
    box->halfWidth = halfWidth;
    box->halfHeight = halfHeight;
    box->outlineModel = outlineModel;
    // The outline's program and matrix; its GPU buffers are its own, made when it is set up.
    box->debugBox.shader = debugBox.shader;
    box->debugBox.model = debugBox.model;
    fields::Copy(Fields(), *this, *box);
    return box;
}

void AABB::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

// Loading, saving and cloning all go through this table. A stored width of 16 means a box 32 wide,
// and the designer shows 32 through the factor of 2.
fields::Table AABB::Fields() const {
    // The file's "width" and "height" are half extents; the designer reads and types whole ones.
    static constexpr fields::Field kFields[] = {
        fields::Name("AABBColliderID"),
        fields::Real<&AABB::halfWidth>("width", 0.0f, fields::range::kSize,
                                       {.label = "Width: \t", .id = "##Width", .shown = 2.0f}),
        fields::Real<&AABB::halfHeight>("height", 0.0f, fields::range::kSize,
                                        {.label = "Height:\t", .id = "##Height", .shown = 2.0f}),
        fields::BoolWord<&AABB::ghost>("ghost", false, {.label = "Ghost:\t", .id = "##Ghost"}),
    };
    return kFields;
}
