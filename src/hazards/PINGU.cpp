// SPDX-License-Identifier: GPL-3.0-or-later
#include "hazards/PINGU.h"

#include "audio/AudioSystem.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "graphics/EntityNames.h"
#include "graphics/Sprite.h"
#include "hazards/Bullet.h"
#include "physics/RigidBody.h"

#include <tinyxml2.h>

#include <cmath>
#include <string>

namespace {

// Each kind is a bit of its own, so one fault reported does not silence another. Walk and Attack
// share kNoTransform: whichever meets the fault first reports it for both.
enum Fault : unsigned {
    kNoSprite = 1,
    kFewAnimations = 2,
    kFewWaypoints = 4,
    kNoTransform = 8,
    kNoPlayer = 16,
    kNoTemplate = 32,
    kUnfitTemplate = 64,
};

// The player counts as on the same floor while the two lower edges are closer than this.
constexpr float kFloorTolerance = 10.0f;
// Fired bullets are this big, and appear this far past the PINGU's own width.
constexpr float kBulletSize = 20.0f;
constexpr float kBulletGap = 10.0f;

// The y of an entity's lower edge.
float LowerEdge(const Transform& transform) {
    return transform.position.y - transform.scale.y * 0.5f;
}

} // namespace

// Positions count from 0 in the list of beats, not in slots of the bar. Six beats give walk, walk,
// walk, ready, attack, walk; a list of four gets ready but has no attack.
int PINGU::ActionFor(int beatIndex) {
    if (beatIndex == kAttackBeat) {
        return kAttack;
    }
    if (beatIndex == kReadyBeat) {
        return kReady;
    }
    return kWalk;
}

// A facing of 0 would give 2 as well, but Attack does not get that far with it: a standing PINGU
// has nothing in sight.
int PINGU::BulletCodeFor(int facing) {
    // The direction codes of bullets: 3 flies right, 2 left.
    return facing > 0 ? 3 : 2;
}

// Looked up anew at each call, so no pointer to the sprite is kept that Forget would have to
// clear. The count test keeps every Look value, 0 to 3, a valid index for SelectAnimation.
Sprite* PINGU::UsableSprite() {
    Sprite* sprite = owner ? owner->GetComponent<Sprite>() : nullptr;
    if (!sprite) {
        report.Report(kNoSprite, owner, "is a PINGU without a Sprite; it does nothing");
        return nullptr;
    }
    if (static_cast<int>(sprite->animations.size()) < kAnimationsShown) {
        report.Report(kFewAnimations, owner,
                      "is a PINGU whose sprite has " + std::to_string(sprite->animations.size()) +
                          " animations, not the 4 it shows; it does nothing");
        return nullptr;
    }
    return sprite;
}

void PINGU::Show(int look) {
    if (Sprite* sprite = UsableSprite()) {
        sprite->SelectAnimation(look);
    }
}

void PINGU::Initialize() {
    Hazard::Initialize();
    rigidBody = owner ? owner->GetComponent<RigidBody>() : nullptr;
    if (rigidBody) {
        rigidBody->staticObject = false;
        rigidBody->discreteCollision = true;
    }
    // Takes the sprite directly instead of through UsableSprite, so one short of animations is
    // still turned and nothing is reported yet. Direction 0 leaves the flip as it was.
    if (Sprite* sprite = owner ? owner->GetComponent<Sprite>() : nullptr) {
        // The art faces left; a PINGU walking right shows it mirrored.
        if (Direction == 1) {
            sprite->flipX = true;
        } else if (Direction == -1) {
            sprite->flipX = false;
        }
    }
}

// The editor, the pause and an unusable sprite all return before StepBeat, so no beat is taken and
// the position in the schedule stays put.
void PINGU::Update(float dt) {
    if (editing || paused || !UsableSprite()) {
        return;
    }
    StepBeat(dt);
}

void PINGU::OnBeat(float dt) {
    // StepBeat advances only after this call, so beatIndex is still the position of the beat being
    // played.
    action = ActionFor(beatIndex);
    switch (action) {
    case kWalk:
        Walk(dt);
        break;
    case kReady:
        Ready();
        break;
    case kAttack:
        Attack();
        break;
    default:
        Idle();
        break;
    }
}

// The look changes before the tests, so a PINGU without a Transform or bounds still shows its walk
// while staying in place.
void PINGU::Walk(float dt) {
    Show(kWalkLook);
    Transform* transform = owner ? owner->FindTransform() : nullptr;
    if (!transform) {
        report.Report(kNoTransform, owner, "is a PINGU without a Transform; it does not walk");
        return;
    }
    // Only the first two points are used, and their order matters: index 0 is tested as the left
    // bound, index 1 as the right one.
    if (waypoints.size() < 2) {
        report.Report(kFewWaypoints, owner,
                      "is a PINGU with " + std::to_string(waypoints.size()) +
                          " waypoints, not the 2 bounds it walks between; it does not walk");
        return;
    }
    Sprite* sprite = owner->GetComponent<Sprite>();
    // The bounds are tested before the step, so a step may carry it past a bound; it turns on
    // the next walking beat.
    if (Direction < 0 && waypoints[0].x > transform->position.x) {
        Direction = 1;
        if (sprite) {
            sprite->flipX = true;
        }
    } else if (Direction > 0 && transform->position.x > waypoints[1].x) {
        Direction = -1;
        if (sprite) {
            sprite->flipX = false;
        }
    }
    // One frame's worth of movement for the whole beat: at walkSpeed 600 and a dt of 0.016 the
    // step is 9.6 units. A PINGU that has just turned above already steps back towards its bounds
    // in this beat.
    transform->position.x += walkSpeed * dt * static_cast<float>(Direction);
}

void PINGU::Ready() {
    Show(kReadyLook);
}

void PINGU::Idle() {
    Show(kFireLook);
}

// Tests run from the cheapest need to the last: own transform, player, line of sight, bullet
// template. The sound, the firing look and the clone come only when all have passed, so a failed
// attack leaves no bullet behind.
void PINGU::Attack() {
    EntityManager* manager = EntityManager::instance;
    Transform* own = owner ? owner->FindTransform() : nullptr;
    if (!own) {
        report.Report(kNoTransform, owner, "is a PINGU without a Transform; it does not attack");
        return;
    }
    Entity* player = manager ? manager->FindByName(entity_name::kPlayer) : nullptr;
    Transform* target = player ? player->FindTransform() : nullptr;
    // Null here covers a missing manager, player or player's transform under one report. Past this
    // point manager is known not to be null, which the CloneEntity call relies on.
    if (!target) {
        report.Report(kNoPlayer, owner,
                      "is a PINGU in a level without a \"PLAYER\" to attack; it does not attack");
        return;
    }
    // Positive only when the player is on the side faced. With the PINGU at 500 and the player at
    // 300, facing left gives 200 and facing right gives -200; Direction 0 keeps 0, which fails the
    // test below.
    float ahead = 0.0f;
    if (Direction == 1) {
        ahead = target->position.x - own->position.x;
    } else if (Direction == -1) {
        ahead = own->position.x - target->position.x;
    }
    // Edges are compared, not centres, so bodies of different height on one floor match: y 100
    // with height 40 and y 95 with height 30 both have their edge at 80.
    const float floorGap = LowerEdge(*own) - LowerEdge(*target);
    const bool inSight = ahead > 0.0f && ahead <= DistanceToFire && std::fabs(floorGap) < kFloorTolerance;
    if (!inSight) {
        Show(kMissLook);
        return;
    }
    Entity* source = Bullet::FireableTemplate(owner, report, kNoTemplate, kUnfitTemplate);
    if (!source) {
        Show(kMissLook);
        return;
    }
    if (AudioSystem::instance) {
        AudioSystem::instance->PlayEffect("levelose.ogg");
    }
    Show(kFireLook);
    Entity* fired = manager->CloneEntity(source);
    Transform* placed = fired->FindTransform();
    placed->scale = {kBulletSize, kBulletSize, 0.0f};
    placed->position = {own->position.x + (static_cast<float>(Direction) * own->scale.x + kBulletGap),
                        own->position.y, own->position.z};
    if (auto* bullet = fired->GetComponent<Bullet>()) {
        bullet->SetDirection(BulletCodeFor(Direction));
    }
}

std::unique_ptr<Component> PINGU::Deserialize(const tinyxml2::XMLElement* element) {
    auto pingu = std::make_unique<PINGU>();
    fields::Read(pingu->Fields(), *pingu, element);
    pingu->ReadHazard(element);
    // The points are kept in file order, so the left bound has to be written first.
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* name = child->Attribute("Name");
        if (!name || std::string(name) != "Waypoint") {
            continue;
        }
        Vector3 point;
        xml::QueryReal(child, "PosX", point.x, fields::range::kPosition, "PINGUID");
        xml::QueryReal(child, "PosY", point.y, fields::range::kPosition, "PINGUID");
        pingu->waypoints.push_back(point);
    }
    return pingu;
}

std::unique_ptr<Component> PINGU::Create() {
    return std::make_unique<PINGU>();
}

// The copy constructor brings the waypoints, which are not in the table. It leaves rigidBody null,
// so the copy needs its own Initialize to find the body of its own entity.
std::unique_ptr<Component> PINGU::Clone() {
    auto copy = std::make_unique<PINGU>(*this);
    fields::Copy(Fields(), *this, *copy);
    return copy;
}

void PINGU::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
    WriteHazard(element);
    // The waypoints go out in list order, which keeps left and right in place on the next read.
    // The document creates each child, so element must already belong to one.
    for (const Vector3& point : waypoints) {
        tinyxml2::XMLElement* child = element->GetDocument()->NewElement("Waypoint");
        xml::SetString(child, "Name", "Waypoint");
        xml::SetReal(child, "PosX", point.x);
        xml::SetReal(child, "PosY", point.y);
        element->InsertEndChild(child);
    }
}

fields::Table PINGU::Fields() const {
    static const fields::Field kFields[] = {
        fields::Name("PINGUID"),
        TotalBeatRow(false),
        BeatCountRow(),
        fields::Int<&PINGU::Direction>("Direction", 0, xml::Range{-1.0, 1.0},
                                       {.label = "Starting Direction:  \t",
                                        .id = "##StartingDirection",
                                        .step = 1.0f,
                                        .fastStep = 100.0f}),
        fields::Real<&PINGU::walkSpeed>("walkSpeed", 0.0f, fields::range::kSpeed,
                                        {.label = "Walking Speed:  \t", .id = "##WalkingSpeed"}),
        fields::Real<&PINGU::DistanceToFire>("DistanceToFire", 1000.0f, fields::range::kSize,
                                             {.label = "Distance To Fire:  \t", .id = "##DistanceToFire"}),
        SectionRow(),
    };
    return kFields;
}

// Walking moves the transform directly, so the PINGU goes on with its beats after the body is
// gone.
void PINGU::Forget(const Component& dying) {
    ForgetIfSame(rigidBody, dying);
}
