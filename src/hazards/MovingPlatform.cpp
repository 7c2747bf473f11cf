// SPDX-License-Identifier: GPL-3.0-or-later
#include "hazards/MovingPlatform.h"

#include "entities/Entity.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "graphics/Sprite.h"
#include "physics/RigidBody.h"

#include <tinyxml2.h>

#include <cmath>
#include <iostream>

// Moves a platform from waypoint to waypoint in time with the music and brightens it before each
// departure. Update drives it: a due warning sets kWarned, StepBeat calls OnBeat, which sets
// target and velocity, and the state is then kMoving until ArrivalCheck stops the body and returns
// it to kResting. Shades are tweened in colour and copied from there to the sprite. Initialize has
// to run first, since it finds the body that CanMove demands.
MovingPlatform::MovingPlatform(const MovingPlatform& other)
    : Hazard(other), state(other.state), waypoints(other.waypoints), MoveSpeed(other.MoveSpeed),
      waypointIndex(other.waypointIndex) {}

Sprite* MovingPlatform::OwnSprite() const {
    return owner ? owner->GetComponent<Sprite>() : nullptr;
}

// Names only the first thing found missing, in the order tested here. After a true answer OnBeat
// and ArrivalCheck use rigidBody and the transform without testing them again.
bool MovingPlatform::CanMove() {
    const char* missing = nullptr;
    if (waypoints.empty()) {
        missing = "has no waypoints";
    } else if (!rigidBody) {
        missing = "has no RigidBody";
    } else if (!owner || !owner->FindTransform()) {
        missing = "has no Transform";
    }
    if (!missing) {
        return true;
    }
    // One kind: a platform that cannot move says so once, whatever is missing.
    report.Report(1u, owner, std::string(missing) + "; it does not move");
    return false;
}

void MovingPlatform::Initialize() {
    rigidBody = owner ? owner->GetComponent<RigidBody>() : nullptr;
    if (rigidBody) {
        rigidBody->gravity = false;
        rigidBody->staticObject = false;
        rigidBody->kinematics = true;
        rigidBody->discreteCollision = true;
    }
    colour[0] = colour[1] = colour[2] = kRestingShade;
    colour[3] = 1.0f;
    CopyColourToSprite();
    Hazard::Initialize();
}

void MovingPlatform::CopyColourToSprite() {
    if (Sprite* sprite = OwnSprite()) {
        sprite->color[0] = colour[0];
        sprite->color[1] = colour[1];
        sprite->color[2] = colour[2];
        sprite->color[3] = 1.0f;
    }
}

void MovingPlatform::StartTweens(float to, float seconds) {
    redTween.Start(colour[0], to, seconds);
    greenTween.Start(colour[1], to, seconds);
    blueTween.Start(colour[2], to, seconds);
}

void MovingPlatform::StepTweens(float dt) {
    redTween.Step(dt);
    greenTween.Step(dt);
    blueTween.Step(dt);
}

void MovingPlatform::Update(float dt) {
    if (editing || paused || !CanMove()) {
        return;
    }
    if (state != kWarned && IsWarningDue()) {
        if (Sprite* sprite = OwnSprite()) {
            sprite->color[0] = sprite->color[1] = sprite->color[2] = kRestingShade;
            sprite->color[3] = 1.0f;
        }
        state = kWarned;
        StartTweens(1.0f, kWarningSeconds);
    }
    if (StepBeat(dt)) {
        state = kMoving;
    }
    // The shade stands still while the platform moves. At 120 beats a minute with TotalBeat 4 a
    // slot is 0.5 seconds, so the beat comes about 0.25 seconds into the 0.7-second brightening;
    // the dimming after arrival starts from the shade reached by then.
    if (state == kResting || state == kWarned) {
        StepTweens(dt);
        CopyColourToSprite();
    }
    // Runs in the frame of the beat too: a platform already within kArrivalDistance of its new
    // target is stopped and starts to dim at once.
    ArrivalCheck();
}

void MovingPlatform::OnBeat(float dt) {
    (void)dt;
    if (!CanMove()) {
        return;
    }
    // After the last waypoint the index is one past the end and comes back to 0 only here, on the
    // next beat: three waypoints are taken as 0, 1, 2, 0.
    if (waypointIndex < 0 || waypointIndex >= static_cast<int>(waypoints.size())) {
        waypointIndex = 0;
    }
    const Vector3 waypoint = waypoints[waypointIndex];
    Vector3 direction = waypoint - owner->FindTransform()->position;
    const float length =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Exactly on the waypoint the length is 0, and dividing by it would put NaN in the velocity.
    // From (0, 0) to (30, 40) at equal z the length is 50, the direction (0.6, 0.8) and, at speed
    // 300, the velocity (180, 240).
    if (length > 0.0f) {
        direction = direction * (1.0f / length);
    }
    std::cout << "<" << direction.x << " , " << direction.y << " , " << direction.z << ">" << std::endl;
    target = waypoint;
    rigidBody->velocity = Vector3(MoveSpeed * direction.x, MoveSpeed * direction.y, 0.0f);
    waypointIndex += 1;
}

void MovingPlatform::ArrivalCheck() {
    if (state != kMoving) {
        return;
    }
    const Vector3 d = target - owner->FindTransform()->position;
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < kArrivalDistance) {
        rigidBody->velocity = Vector3();
        StartTweens(kRestingShade, kDimSeconds);
        CopyColourToSprite();
        state = kResting;
    }
}

void MovingPlatform::ResetBeats() {
    Hazard::ResetBeats();
    waypointIndex = 0;
}

std::unique_ptr<Component> MovingPlatform::Deserialize(const tinyxml2::XMLElement* element) {
    auto platform = std::make_unique<MovingPlatform>();
    fields::Read(platform->Fields(), *platform, element);
    platform->ReadHazard(element);
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* name = child->Attribute("Name");
        // The "Name" attribute decides, not the tag, so Serialize has to write both.
        if (!name || std::string(name) != "Waypoint") {
            continue;
        }
        Vector3 waypoint;
        xml::QueryReal(child, "PosX", waypoint.x, fields::range::kPosition, "MovingPlatformID");
        xml::QueryReal(child, "PosY", waypoint.y, fields::range::kPosition, "MovingPlatformID");
        platform->waypoints.push_back(waypoint);
    }
    return platform;
}

std::unique_ptr<Component> MovingPlatform::Create() {
    return std::make_unique<MovingPlatform>();
}

std::unique_ptr<Component> MovingPlatform::Clone() {
    auto copy = std::make_unique<MovingPlatform>(*this);
    fields::Copy(Fields(), *this, *copy);
    return copy;
}

void MovingPlatform::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
    WriteHazard(element);
    for (const Vector3& waypoint : waypoints) {
        tinyxml2::XMLElement* child = element->GetDocument()->NewElement("Waypoint");
        xml::SetString(child, "Name", "Waypoint");
        xml::SetReal(child, "PosX", waypoint.x);
        xml::SetReal(child, "PosY", waypoint.y);
        element->InsertEndChild(child);
    }
}

fields::Table MovingPlatform::Fields() const {
    static const fields::Field kFields[] = {
        fields::Name("MovingPlatformID"),
        TotalBeatRow(false),
        BeatCountRow(),
        fields::Real<&MovingPlatform::MoveSpeed>("MoveSpeed", 300.0f, fields::range::kSpeed,
                                                 {.label = "Moving Speed:  \t", .id = "##MovingSpeed"}),
        SectionRow(),
    };
    return kFields;
}

// The sprite and the transform are looked up at each use, so the body is the one part to let go of
// here.
void MovingPlatform::Forget(const Component& dying) {
    ForgetIfSame(rigidBody, dying);
}
