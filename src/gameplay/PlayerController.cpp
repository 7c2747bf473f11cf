// SPDX-License-Identifier: GPL-3.0-or-later
#include "gameplay/PlayerController.h"

#include "engine/Engine.h"
#include "engine/Progress.h"

#include "audio/AudioSystem.h"
#include "engine/Message.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "graphics/CameraComponent.h"
#include "graphics/EntityNames.h"
#include "graphics/Sprite.h"
#include "hazards/AlternatingLights.h"
#include "hazards/TransitionMusic.h"
#include "physics/AABB.h"
#include "physics/RigidBody.h"
#include "platform/InputManager.h"
#include "platform/VirtualKeys.h"

#include <tinyxml2.h>

#include <cmath>
#include <iostream>
#include <limits>

namespace {

// Input actions bound by the input manager.
constexpr int kActionLeft = 0;
constexpr int kActionRight = 1;
constexpr int kActionJump = 2;
constexpr int kActionDown = 4;
constexpr int kActionUp = 5;

// Sprite animations by position.
constexpr int kIdleAnimation = 0;
constexpr int kRunAnimation = 1;
constexpr int kJumpAnimation = 2;

// Below this horizontal speed a grounded player counts as standing and shows the idle animation.
constexpr float kStandingSpeed = 1.0f;
// A landing on "Ground" counts only while the player does not rise faster than this.
constexpr float kLandingRiseLimit = 0.01f;

// Levels the three exits lead to.
constexpr int kExitLevel = level::kCarnival;
constexpr int kExit2Level = level::kGold;
constexpr int kExit3Level = level::kEndScreen;

// The warnings a broken level can cause, one bit each.
enum Missing : unsigned {
    kNoBody = 1u << 0,
    kNoTransform = 1u << 1,
    kFewAnimations = 1u << 2,
    kNoPlayerBox = 1u << 3,
    kNoOtherBox = 1u << 4,
    kNoPlatformBody = 1u << 5,
    kNoLights = 1u << 6,
    kNoTransition = 1u << 7,
    kNoOtherTransform = 1u << 8,
    kNoCountInMark = 1u << 9,
};

void PlayEffect(const char* name) {
    if (AudioSystem::instance) {
        AudioSystem::instance->PlayEffect(name);
    }
}

void RequestLevel(int level) {
    if (LevelManager::instance) {
        LevelManager::instance->RequestLevel(level);
    }
}

std::string NameOf(const Entity* entity) {
    return entity ? entity->name : std::string();
}

} // namespace

Transform* PlayerController::OwnTransform() {
    Transform* transform = owner ? owner->FindTransform() : nullptr;
    if (!transform) {
        report.Report(kNoTransform, NameOf(owner), "has no Transform; the player does not move");
    }
    return transform;
}

Sprite* PlayerController::OwnSprite(int animationsNeeded) {
    Sprite* sprite = owner ? owner->GetComponent<Sprite>() : nullptr;
    if (!sprite) {
        return nullptr;
    }
    if (static_cast<int>(sprite->animations.size()) < animationsNeeded) {
        report.Report(
            kFewAnimations, NameOf(owner),
            "has a sprite with fewer than the idle, run and jump animations; the missing ones are not shown");
        return nullptr;
    }
    return sprite;
}

void PlayerController::Initialize() {
    if (owner) {
        AABB::MarkMovers(*owner);
    }
    rigidBody = owner ? owner->GetComponent<RigidBody>() : nullptr;
    if (rigidBody) {
        rigidBody->gravity = !editing;
        rigidBody->staticObject = false;
    } else {
        report.Report(kNoBody, NameOf(owner), "has no RigidBody; the player does not move");
    }
    if (Transform* transform = OwnTransform()) {
        respawnPoint = transform->position;
    }
}

void PlayerController::Update(float dt) {
    if (editing || paused || !rigidBody) {
        return;
    }
    if (StepCountIn(dt)) {
        return;
    }
    if (!rigidBody->gravity && !flyMode) {
        rigidBody->gravity = true;
    }
    ++playedFrames;
    HandleInput();
    if (!flyMode) {
        if (Transform* transform = OwnTransform(); transform && transform->position.y < FallOutHeight()) {
            // Nothing below to land on: back as from a dead zone.
            Hurt();
        }
    }
    if (grounded && rigidBody->velocity.x > -kStandingSpeed && rigidBody->velocity.x < kStandingSpeed) {
        running = false;
        SelectIdle();
    }
    ToggleFlyMode();
    AgeLanding(dt);
    if (hurt) {
        hurtTimer += dt;
        if (hurtTimer > hurtDuration) {
            hurtTimer = 0.0f;
            hurt = false;
        }
    }
}

void PlayerController::HandleInput() {
    // Set again below while a move key is held.
    walkSpeed = 0.0f;
    InputManager* input = InputManager::instance;
    if (hurt || !input) {
        return;
    }
    // Up and down come first: holding either keeps the player from moving sideways this frame.
    if (input->IsActionDown(kActionUp)) {
        if (flyMode) {
            if (Transform* transform = OwnTransform()) {
                transform->position.y += kFlyStep;
                transform->position.z = 0.0f;
            }
        }
    } else if (input->IsActionDown(kActionDown)) {
        if (flyMode) {
            if (Transform* transform = OwnTransform()) {
                transform->position.y -= kFlyStep;
                transform->position.z = 0.0f;
            }
        }
    } else if (input->IsActionDown(kActionLeft)) {
        MoveLeft();
    } else if (input->IsActionDown(kActionRight)) {
        MoveRight();
    }
    // Letting go stops at once; both releases are asked for, so each is consumed.
    if (input->IsActionReleased(kActionLeft)) {
        rigidBody->velocity.x = 0.0f;
    }
    if (input->IsActionReleased(kActionRight)) {
        rigidBody->velocity.x = 0.0f;
    }
    const bool jumpDown = input->IsActionDown(kActionJump);
    if (jumpDown && !jumpHeld) {
        sinceJumpPress = 0.0f;
    }
    jumpHeld = jumpDown;
    // Held, Space jumps on every landing; a press released before the landing still counts
    // within the buffer.
    if (jumpDown || sinceJumpPress <= kJumpBufferTime + kWindowSlack) {
        Jump();
    }
}

void PlayerController::StartCountIn() {
    const int tempo = EntityManager::instance ? EntityManager::instance->tempo : 0;
    if (tempo <= 0 || !AudioSystem::instance || !AudioSystem::instance->GetMusicSource() || !rigidBody ||
        flyMode) {
        return;
    }
    countInTimer = 0.0f;
    const float beat = 60.0f / static_cast<float>(tempo);
    const float bar = 4.0f * beat;
    countInStart = AudioSystem::instance->GetMusicTime();
    countInEnd = std::ceil((countInStart + beat) / bar) * bar;
    countingIn = true;
    // Held from the resume on, before the bodies move again.
    rigidBody->velocity = Vector3();
    rigidBody->force = Vector3();
    if (Transform* transform = OwnTransform()) {
        countInHeld = true;
        countInPosition = transform->position;
    }
}

bool PlayerController::StepCountIn(float dt) {
    if (!countingIn) {
        return false;
    }
    const float now = AudioSystem::instance ? AudioSystem::instance->GetMusicTime() : countInEnd;
    Sprite* sprite = owner ? owner->GetComponent<Sprite>() : nullptr;
    // The bar line, or the track wrapping to its start (a bar line too); a music clock that does
    // not run holds it no longer than the count-in's own length.
    countInTimer += dt;
    if (now >= countInEnd || now < countInStart - 0.5f || countInTimer > countInEnd - countInStart + dt) {
        countingIn = false;
        countInHeld = false;
        if (sprite) {
            sprite->color[3] = 1.0f;
        }
        HideCountInMarks();
        return false;
    }
    // Frozen where it was paused, in the air too.
    rigidBody->velocity = Vector3();
    rigidBody->force = Vector3();
    if (Transform* transform = OwnTransform()) {
        if (!countInHeld) {
            countInHeld = true;
            countInPosition = transform->position;
        }
        transform->position = countInPosition;
    }
    if (sprite) {
        const int tempo = EntityManager::instance ? EntityManager::instance->tempo : 0;
        const float beat = tempo > 0 ? 60.0f / static_cast<float>(tempo) : 1.0f;
        const float intoBeat = std::fmod(countInEnd - now, beat);
        // Each beat left shows as a dim flash at its start.
        sprite->color[3] = intoBeat > beat * 0.5f ? kCountInAlpha : 1.0f;
    }
    ShowCountInMarks(now);
    return true;
}

void PlayerController::ShowCountInMarks(float now) {
    const int tempo = EntityManager::instance ? EntityManager::instance->tempo : 0;
    Transform* transform = OwnTransform();
    if (tempo <= 0 || !transform || !EntityManager::instance) {
        return;
    }
    if (countInMarks.empty()) {
        Entity* source = EntityManager::instance->FindByName(entity_name::kCountInMark);
        Sprite* look = source ? source->GetComponent<Sprite>() : nullptr;
        if (!look || static_cast<int>(look->animations.size()) <= kMarkBarLine) {
            report.Report(kNoCountInMark, std::string(entity_name::kCountInMark),
                          "is missing or has fewer than its four looks; the count-in shows no marks");
            return;
        }
        // The entity itself never shows: it only stands to be copied.
        look->visible = false;
        for (int i = 0; i <= kBeatsPerBar; ++i) {
            Entity* copy = EntityManager::instance->CloneEntity(source);
            if (Sprite* sprite = copy ? copy->GetComponent<Sprite>() : nullptr) {
                countInMarks.push_back(sprite);
            }
        }
    }
    const float beat = 60.0f / static_cast<float>(tempo);
    // The beats of the bar that ends on the bar line; those before it leave every mark dim.
    const float barStart = countInEnd - static_cast<float>(kBeatsPerBar) * beat;
    int lit = 0;
    for (int i = 0; i < kBeatsPerBar; ++i) {
        if (now >= barStart + static_cast<float>(i) * beat) {
            lit = i + 1;
        }
    }
    const float top = transform->position.y + transform->scale.y * 0.5f + kMarkLift;
    for (size_t i = 0; i < countInMarks.size(); ++i) {
        Sprite* sprite = countInMarks[i];
        if (!sprite) {
            continue;
        }
        const int index = static_cast<int>(i);
        int look = kMarkBarLine;
        if (index < kBeatsPerBar) {
            look = index + 1 < lit ? kMarkLit : (index + 1 == lit ? kMarkCurrent : kMarkDim);
        }
        if (sprite->currentAnimation != look || !sprite->visible) {
            sprite->SelectAnimation(look);
        }
        sprite->visible = true;
        if (Transform* mark = sprite->owner ? sprite->owner->FindTransform() : nullptr) {
            const float offset = static_cast<float>(index) - static_cast<float>(kBeatsPerBar) * 0.5f;
            mark->position.x = transform->position.x + offset * kMarkSpacing;
            mark->position.y = top;
            mark->ComputeMatrix();
        }
    }
}

void PlayerController::HideCountInMarks() {
    for (Sprite* sprite : countInMarks) {
        if (sprite) {
            sprite->visible = false;
        }
    }
}

void PlayerController::Land() {
    grounded = true;
    sinceLanding = 0.0f;
}

void PlayerController::AgeLanding(float dt) {
    sinceLanding += dt;
    sinceJumpPress += dt;
    if (sinceLanding > kCoyoteTime + kWindowSlack) {
        grounded = false;
    }
}

float PlayerController::FallOutHeight() {
    if (fallOutKnown) {
        return fallOutHeight;
    }
    fallOutKnown = true;
    fallOutHeight = std::numeric_limits<float>::lowest();
    EntityManager* entities = EntityManager::instance;
    if (!entities) {
        return fallOutHeight;
    }
    bool anyFloor = false;
    float lowest = 0.0f;
    for (const auto& entity : entities->entities) {
        const std::string& name = entity->name;
        if (name != "Ground" && name != "OneWay" && name != "MovingPlatform" && name != "Lantern" &&
            name != "DanceFloorTile") {
            continue;
        }
        const Transform* transform = entity->FindTransform();
        if (!transform) {
            continue;
        }
        const float top = transform->position.y + transform->scale.y * 0.5f;
        if (!anyFloor || top < lowest) {
            lowest = top;
            anyFloor = true;
        }
    }
    if (!anyFloor) {
        return fallOutHeight;
    }
    // A screen is what the camera shows from top to bottom at the player's depth.
    constexpr int kWidth = 1920;
    constexpr int kHeight = 1080;
    const Entity* camera = entities->FindByName("CAMERA");
    const float depth = OwnTransform() ? OwnTransform()->position.z : 0.0f;
    const float top = CameraComponent::ScreenToWorld(camera, 0.0f, 0.0f, kWidth, kHeight, depth).y;
    const float bottom = CameraComponent::ScreenToWorld(camera, 0.0f, kHeight, kWidth, kHeight, depth).y;
    fallOutHeight = lowest - std::fabs(top - bottom);
    return fallOutHeight;
}

void PlayerController::MoveLeft() {
    if (flyMode) {
        if (Transform* transform = OwnTransform()) {
            transform->position.x -= kFlyStep;
            transform->position.z = 0.0f;
        }
    } else {
        float& vx = rigidBody->velocity.x;
        walkSpeed = -MoveSpeed;
        if (onPlatform && platformBody) {
            vx = platformBody->velocity.x - MoveSpeed;
        } else if (vx > 0.0f) {
            // A reversal first stops for one frame.
            vx = 0.0f;
        } else {
            vx = -MoveSpeed;
        }
        SelectRun();
        running = true;
    }
    if (Sprite* sprite = owner ? owner->GetComponent<Sprite>() : nullptr) {
        sprite->flipX = false;
    }
}

void PlayerController::MoveRight() {
    if (flyMode) {
        if (Transform* transform = OwnTransform()) {
            transform->position.x += kFlyStep;
            transform->position.z = 0.0f;
        }
    } else {
        float& vx = rigidBody->velocity.x;
        walkSpeed = MoveSpeed;
        if (onPlatform && platformBody) {
            vx = platformBody->velocity.x + MoveSpeed;
        } else if (vx < 0.0f) {
            vx = 0.0f;
        } else {
            vx = MoveSpeed;
        }
        SelectRun();
        running = true;
    }
    if (Sprite* sprite = owner ? owner->GetComponent<Sprite>() : nullptr) {
        sprite->flipX = true;
    }
}

void PlayerController::Jump() {
    if (flyMode || !grounded || rigidBody->velocity.y > kJumpRiseLimit) {
        return;
    }
    SelectJump();
    rigidBody->velocity.y = 0.0f;
    rigidBody->force = rigidBody->force + Vector3(0.0f, JumpForce * kJumpForceFactor, 0.0f);
    grounded = false;
    // Taken: neither window may give a second jump from this one.
    sinceLanding = kCoyoteTime + 1.0f;
    sinceJumpPress = kJumpBufferTime + 1.0f;
    PlayEffect("placeholder_JUMP.ogg");
    if (onPlatform) {
        rigidBody->velocity.x = 0.0f;
        onPlatform = false;
    }
}

void PlayerController::ToggleFlyMode() {
    InputManager* input = InputManager::instance;
    if (!input) {
        return;
    }
    const int key = InputManager::KeyIndex(VK_NUMPAD0);
    if (!(input->previousKeys[key] && !input->currentKeys[key])) {
        return;
    }
    // The release counts once.
    input->previousKeys[key] = false;
    flyMode = !flyMode;
    AABB* box = owner ? owner->GetComponent<AABB>() : nullptr;
    if (flyMode) {
        rigidBody->gravity = false;
        rigidBody->kinematics = true;
        rigidBody->velocity = Vector3();
        rigidBody->force = Vector3();
    } else {
        rigidBody->gravity = true;
        rigidBody->kinematics = false;
    }
    if (box) {
        box->ghost = flyMode;
    }
}

void PlayerController::SelectIdle() {
    Sprite* sprite = OwnSprite(kIdleAnimation + 1);
    if (sprite && sprite->currentAnimation != kIdleAnimation) {
        sprite->SelectAnimation(kIdleAnimation);
    }
}

void PlayerController::SelectRun() {
    if (!grounded) {
        return;
    }
    Sprite* sprite = OwnSprite(kRunAnimation + 1);
    if (!sprite) {
        return;
    }
    sprite->currentAnimation = kRunAnimation;
    // Running on keeps the animation going instead of restarting it every frame.
    if (!running) {
        Animation& run = sprite->animations[kRunAnimation];
        run.currentFrame = run.startFrame;
    }
}

void PlayerController::SelectJump() {
    if (Sprite* sprite = OwnSprite(kJumpAnimation + 1)) {
        sprite->SelectAnimation(kJumpAnimation);
    }
}

void PlayerController::ReportFinish() {
    // The exit is touched on several frames before the next level loads: counted once. A level
    // played from a file outside the level table has no number to keep progress under.
    if (finishReported || flyMode || !Progress::instance || !LevelManager::instance) {
        return;
    }
    finishReported = true;
    const int level = LevelManager::instance->levelNumber;
    if (level == level::kCity || level == level::kCarnival || level == level::kGold) {
        const int milliseconds =
            static_cast<int>(std::lround(playedFrames * static_cast<double>(kFixedStep) * 1000.0));
        Progress::instance->Finish(level, milliseconds, respawns);
    }
}

void PlayerController::Hurt() {
    if (flyMode) {
        return;
    }
    PlayEffect("placeholder_damaged.ogg");
    Respawn();
    hurt = true;
}

void PlayerController::Respawn() {
    if (flyMode) {
        return;
    }
    if (Transform* transform = OwnTransform()) {
        transform->position = respawnPoint;
        // Collisions are tested only around the camera, which eases towards the player: a
        // checkpoint far behind would be reached by the camera long after the player fell
        // through its ground. The camera that follows the player goes there with it.
        Entity* camera =
            EntityManager::instance ? EntityManager::instance->FindByName(entity_name::kCamera) : nullptr;
        auto* view = camera ? camera->GetComponent<CameraComponent>() : nullptr;
        if (view && view->target == transform) {
            view->JumpToTarget();
        }
    }
    ++respawns;
    walkSpeed = 0.0f;
    if (rigidBody) {
        rigidBody->velocity = Vector3();
    }
}

void PlayerController::SendMessage(Message& message) {
    switch (message.id) {
    case MSG_EDITOR:
        editing = static_cast<MessageEditorOn&>(message).on;
        if (rigidBody) {
            rigidBody->gravity = !editing;
        }
        break;
    case MSG_COLLIDE: {
        auto& collide = static_cast<MessageCollide&>(message);
        HandleCollision(collide.first ? collide.first->owner : nullptr,
                        collide.second ? collide.second->owner : nullptr);
        break;
    }
    case MSG_PAUSE: {
        const bool pause = static_cast<MessagePause&>(message).PausesGame();
        if (paused && !pause) {
            StartCountIn();
        }
        paused = pause;
        break;
    }
    default:
        break;
    }
}

void PlayerController::HandleCollision(Entity* a, Entity* b) {
    if (flyMode || !owner || !rigidBody || (a != owner && b != owner)) {
        return;
    }
    Entity* other = a == owner ? b : a;
    if (!other) {
        return;
    }
    const std::string& name = other->name;
    if (name != entity_name::kMovingPlatform) {
        onPlatform = false;
    }
    Transform* self = OwnTransform();
    Transform* otherTransform = other->FindTransform();
    // The landing tests compare heights; without both positions there is nothing to compare.
    auto positions = [&]() {
        if (!otherTransform) {
            report.Report(kNoOtherTransform, name, "has no Transform; the player cannot land on it");
        }
        return self && otherTransform;
    };
    auto otherBox = [&]() {
        AABB* box = other->GetComponent<AABB>();
        if (!box) {
            report.Report(kNoOtherBox, name, "has no AABB collider; the player cannot land on it");
        }
        return box;
    };
    // A one-way or moving platform is solid exactly while the player's lower edge is above its centre.
    auto passesThrough = [&]() {
        return self->position.y - self->scale.y * 0.5f <= otherTransform->position.y;
    };
    Vector3& velocity = rigidBody->velocity;

    if (name == entity_name::kExit || name == entity_name::kExit2 || name == entity_name::kExit3) {
        ReportFinish();
    }
    if (name == entity_name::kExit) {
        RequestLevel(kExitLevel);
    } else if (name == entity_name::kExit2) {
        RequestLevel(kExit2Level);
    } else if (name == entity_name::kExit3) {
        RequestLevel(kExit3Level);
    } else if (name == entity_name::kGround) {
        AABB* ground = otherBox();
        AABB* box = owner->GetComponent<AABB>();
        if (!box) {
            report.Report(kNoPlayerBox, NameOf(owner), "has no AABB collider; it cannot land");
        }
        if (ground && box && positions() && velocity.y <= kLandingRiseLimit &&
            self->position.y - box->halfHeight * 0.5f > otherTransform->position.y + ground->halfHeight) {
            Land();
        }
    } else if (name == entity_name::kCheckPoint) {
        // The checkpoint moves the respawn point itself.
    } else if (name == entity_name::kOneWay) {
        AABB* platform = otherBox();
        if (platform && positions()) {
            platform->ghost = passesThrough();
            // Landed on from above, a one-way platform is a floor like a moving one.
            if (!platform->ghost && velocity.y <= kLandingRiseLimit) {
                Land();
            }
        }
    } else if (name == entity_name::kDeadZone) {
        Hurt();
    } else if (name == entity_name::kMovingPlatform) {
        RigidBody* body = other->GetComponent<RigidBody>();
        AABB* platform = otherBox();
        if (!body) {
            report.Report(kNoPlatformBody, name, "has no RigidBody; the player cannot ride it");
        }
        if (!body || !platform || !positions()) {
            return;
        }
        onPlatform = true;
        platformBody = body;
        // The platform's speed plus the walk the keys ask for: the contact comes after the
        // body has moved this frame, or before, as the components stand in the file, so the
        // walk must not depend on which of the two set the velocity last.
        velocity.x = body->velocity.x + walkSpeed;
        platform->ghost = passesThrough();
        // A platform on its way up carries the player up with it: rising at its speed is resting.
        if (!platform->ghost && velocity.y <= body->velocity.y + kLandingRiseLimit) {
            Land();
        }
    } else if (name == entity_name::kMoths) {
        Hurt();
    } else if (name == entity_name::kTransitionSave) {
        if (auto* transition = other->GetComponent<TransitionMusic>()) {
            transition->armed = true;
        } else {
            report.Report(kNoTransition, name, "has no TransitionMusic; touching it changes no music");
        }
    } else if (name == entity_name::kLantern || name == entity_name::kDanceFloorTile) {
        auto* lights = other->GetComponent<AlternatingLights>();
        if (!lights) {
            report.Report(kNoLights, name, "has no AlternatingLights; it is neither safe nor deadly");
            return;
        }
        if (lights->lightState == 2) {
            Hurt();
        } else if (lights->lightState == 0 && velocity.y <= kLandingRiseLimit) {
            Land();
        }
    }
}

std::unique_ptr<Component> PlayerController::Deserialize(const tinyxml2::XMLElement* element) {
    auto controller = std::make_unique<PlayerController>();
    fields::Read(controller->Fields(), *controller, element);
    return controller;
}

std::unique_ptr<Component> PlayerController::Create() {
    return std::make_unique<PlayerController>();
}

std::unique_ptr<Component> PlayerController::Clone() {
    auto copy = std::make_unique<PlayerController>();
    copy->type = type;
    copy->owner = owner;
    copy->dead = dead;
    fields::Copy(Fields(), *this, *copy);
    copy->grounded = grounded;
    copy->running = running;
    copy->hurtDuration = 0.0f;
    return copy;
}

void PlayerController::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

fields::Table PlayerController::Fields() const {
    static constexpr fields::Field kFields[] = {
        fields::Name("PlayerControllerID"),
        fields::Real<&PlayerController::MoveSpeed>("MoveSpeed", 150.0f, fields::range::kSpeed,
                                                   {.label = "Speed: \t", .id = "##PlayerSpeed"}),
        fields::Real<&PlayerController::JumpForce>("JumpForce", 3000.0f, xml::Range{0.0, 1e6},
                                                   {.label = "Jump:  \t", .id = "##JumpSpeed"}),
    };
    return kFields;
}

bool PlayerController::EntityFlies(const Entity& entity) {
    const auto* controller = entity.GetComponent<PlayerController>();
    return controller && controller->flyMode;
}

void PlayerController::Forget(const Component& dying) {
    ForgetIfSame(rigidBody, dying);
    ForgetIfSame(platformBody, dying);
    for (Sprite*& mark : countInMarks) {
        ForgetIfSame(mark, dying);
    }
}
