// SPDX-License-Identifier: GPL-3.0-or-later
#include "physics/Circle.h"

#include "entities/Entity.h"
#include "entities/XmlValues.h"
#include "physics/RigidBody.h"

#include <cmath>

namespace {

// Finds overlapping or nearly touching circle pairs and queues them for the collision manager's
// contact pass. Initialize links the rigid body and joins the manager's list; CircleTest then
// reads both centres afresh and either records an overlap or sweeps ahead along the relative
// velocity. Loading, saving and cloning go through the table from Fields.
float Length(const Vector3& v) {
    return std::sqrt(Dot(v, v));
}

void Append(const Contact& contact) {
    // With no manager alive the contact is not queued, and just an overlap still reaches the
    // caller, through CircleTest's return value.
    if (CollisionManager::instance) {
        CollisionManager::instance->contacts.push_back(contact);
    }
}

} // namespace

Circle::~Circle() {
    if (CollisionManager::instance) {
        CollisionManager::instance->RemoveDeadCircles(this);
    }
}

void Circle::Initialize() {
    UseBody(owner ? owner->GetComponent<RigidBody>() : nullptr);
    if (CollisionManager::instance) {
        CollisionManager::instance->AddCircle(this);
    }
    centre = Centre();
}

Contact Circle::CircleTest(Circle& other) {
    Contact contact;
    contact.a = this;
    contact.b = &other;
    centre = Centre();
    other.centre = other.Centre();
    const Vector3 d = other.centre - centre;
    const float r = radius + other.radius;
    const float distanceSquared = Dot(d, d);
    const float distance = std::sqrt(distanceSquared);

    // Strictly greater, so touching counts as overlap: radii 1 and 1 with centres 2 apart compare
    // 4 with 4 and give a contact of penetration 0.
    if (distanceSquared > r * r) {
        // Apart: look one unit of relative travel ahead along the relative velocity.
        const Vector3 v = Velocity() - other.Velocity();
        const float speed = Length(v);
        const Vector3 u = speed != 0.0f ? v * (1.0f / speed) : v;
        const float w = Dot(d, u);
        // A negative projection of d on the direction of travel means the circles are separating.
        if (w < 0.0f) {
            return contact;
        }
        // Squared distance from the other centre to the line of travel; at r * r or more the path
        // passes by without crossing.
        const float f = distanceSquared - w * w;
        if (!(r * r > f)) {
            return contact;
        }
        const float uLength = Length(u);
        if (uLength == 0.0f) {
            return contact;
        }
        const float t = (w - std::sqrt(r * r - f)) / uLength;
        // As u has unit length, t is a distance and not a time, and neither speed nor dt affects
        // it. Radii 1 and 1 with centres 2.5 apart, closing head on: w is 2.5, f is 0 and t is 2.5
        // - 2 = 0.5, a hit.
        if (t < 0.0f || t > 1.0f) {
            return contact;
        }
        Contact swept = contact;
        // Negative here, as in 2 - 2.5 = -0.5; Resolve then falls back on its minimum correction.
        swept.penetration = r - distance;
        swept.normal = distance != 0.0f ? d * (-1.0f / distance) : d * -1.0f;
        swept.hit = true;
        Append(swept);
        return contact;
    }

    if (distance == 0.0f) {
        // Coincident centres have no direction between them: push straight up.
        contact.penetration = radius;
        contact.normal = Vector3(0, 1, 0);
    } else {
        contact.penetration = r - distance;
        contact.normal = d * (-1.0f / distance);
    }
    contact.hit = true;
    Append(contact);
    return contact;
}

std::unique_ptr<Component> Circle::Deserialize(const tinyxml2::XMLElement* element) {
    auto circle = std::make_unique<Circle>();
    fields::Read(circle->Fields(), *circle, element);
    return circle;
}

std::unique_ptr<Component> Circle::Create() {
    return std::make_unique<Circle>();
}

// The copy starts unregistered, so its own Initialize can list it with the manager.
std::unique_ptr<Component> Circle::Clone() {
    auto circle = std::make_unique<Circle>();
    circle->type = type;
    circle->owner = owner;
    circle->dead = dead;
    circle->ghost = ghost;
    circle->radius = radius;
    fields::Copy(Fields(), *this, *circle);
    return circle;
}

void Circle::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

fields::Table Circle::Fields() const {
    static constexpr fields::Field kFields[] = {
        fields::Name("CircleColliderID"),
        fields::Real<&Circle::radius>("radius", 0.0f, fields::range::kSize,
                                      {.label = "Radius:\t", .id = "##Radius"}),
        fields::BoolWord<&Circle::ghost>("ghost", false, {.label = "Ghost:\t", .id = "##CircleGhost"}),
    };
    return kFields;
}
