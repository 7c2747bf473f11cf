// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"
#include "engine/OnceReport.h"
#include "entities/Component.h"
#include "hazards/Hurtable.h"

#include <string>
#include <vector>

class Entity;
class RigidBody;
class Sprite;
class Transform;

// The component of the "PLAYER" entity: turns the move, jump, up and down actions into
// velocities and forces on its rigid body, picks the idle, run and jump animations, reacts to
// what it touches by the touched entity's name and respawns at the last checkpoint when hurt.
// There is no health: every hurt is an immediate respawn. A debug fly mode moves it freely.
class PlayerController : public Component, public Hurtable {
public:
    PlayerController() : Component(CT_PLAYER_CONTROLLER) {}
    PlayerController(const PlayerController&) = default;
    PlayerController& operator=(const PlayerController&) = delete;

    // Finds the rigid body, makes it dynamic, falls only while not editing; the respawn point
    // starts where the player stands.
    void Initialize() override;
    void Update(float dt) override;
    // Editor on/off, collisions, pause and loss.
    void SendMessage(Message& message) override;
    // Lets go of the parts of other entities, and of its own, that are about to be deleted.
    void Forget(const Component& dying) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    // Keeps the speeds, grounded and running; every other field starts at zero.
    std::unique_ptr<Component> Clone() override;
    // "Name", "MoveSpeed", "JumpForce".
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "PlayerControllerID"; }

    // Back to the respawn point with input ignored for a while; nothing in fly mode.
    void Hurt() override;
    // Back to the respawn point as after a hurt, counted as a respawn, without the hurt's sound
    // and lock-out: the pause menu's restart from the checkpoint. Nothing in fly mode.
    void Respawn();
    // Counts the level as finished in the player's progress, once.
    void ReportFinish();

    // Whether the entity's player controller is in fly mode: the camera's follow test.
    static bool EntityFlies(const Entity& entity);

    // What a jump multiplies JumpForce by before adding it to the body's force.
    static constexpr float kJumpForceFactor = 10.0f;
    // A jump starts only while the body rises no faster than this (units per second).
    static constexpr float kJumpRiseLimit = 0.001f;
    // World units a fly-mode key moves the player per frame.
    static constexpr float kFlyStep = 10.0f;
    // Grounded lasts this long after the last landing test that held (six frames at the fixed
    // step): a player who runs off a ledge can still jump just after, not all the way down.
    static constexpr float kCoyoteTime = 0.1f;
    // A jump pressed up to this long before a landing is taken on the landing.
    static constexpr float kJumpBufferTime = 0.1f;
    // What a sum of frame steps may differ from the windows by (float steps do not add up exactly).
    static constexpr float kWindowSlack = 0.001f;

    bool flyMode = false;
    RigidBody* rigidBody = nullptr; // on the same entity, not owned; set by Initialize
    Vector3 respawnPoint;
    float MoveSpeed = 150.0f;
    float JumpForce = 3000.0f;
    float hurtDuration = 1.0f;
    float hurtTimer = 0.0f;
    // The play since the level started, for the player's progress: frames played (not paused
    // nor edited) and respawns; finishReported once its exit has been counted.
    int playedFrames = 0;
    int respawns = 0;
    bool finishReported = false;
    bool grounded = false;
    bool running = false;
    bool editing = false;
    bool onPlatform = false;
    bool paused = false;
    bool hurt = false;
    RigidBody* platformBody = nullptr; // the moving platform last touched, not owned
    // The walking speed the move keys ask for this frame (0 while none is held or while hurt):
    // a ride adds it to the platform's speed.
    float walkSpeed = 0.0f;
    // Seconds since the last landing test held, and since Space was last pressed without the
    // jump being taken (both start out of their windows).
    float sinceLanding = 1.0f;
    float sinceJumpPress = 1.0f;
    bool jumpHeld = false;
    // A player this far below the lowest floor of the level has fallen out of the world: the
    // floors' lowest top less a screen's height at the player's depth, found on the first
    // update; the lowest float when the level has no floor.
    float fallOutHeight = 0.0f;
    bool fallOutKnown = false;
    // After a pause the player stays frozen for a count-in up to the first bar line at least a
    // beat ahead of the music, so play resumes on a bar line with the obstacles in phase. Its
    // sprite dims on the first half of every beat of the count-in, and marks over its head show
    // the bar that ends the count-in: one per beat, lit from its beat on (the current one
    // brighter), and the bar line after them. Music times in seconds.
    bool countingIn = false;
    float countInStart = 0.0f;
    float countInEnd = 0.0f;
    bool countInHeld = false;
    float countInTimer = 0.0f; // seconds since the resume
    Vector3 countInPosition;
    static constexpr float kCountInAlpha = 0.35f;
    // The marks' looks: animations of the level's "CountInMark" entity, which they copy.
    enum MarkLook : int { kMarkDim = 0, kMarkLit = 1, kMarkCurrent = 2, kMarkBarLine = 3 };
    static constexpr int kBeatsPerBar = 4;
    // Four beat marks and the bar line, left to right; copies made on the first count-in.
    std::vector<Sprite*> countInMarks; // not owned
    // World units between the marks' centres, and from the player's top to their centre line.
    static constexpr float kMarkSpacing = 44.0f;
    static constexpr float kMarkLift = 48.0f;

private:
    void HandleInput();
    void MoveLeft();
    void MoveRight();
    void Jump();
    void ToggleFlyMode();
    void SelectIdle();
    void SelectRun();
    void SelectJump();
    void HandleCollision(Entity* a, Entity* b);
    // A landing test held: grounded now and for the coyote time after.
    void Land();
    // Grounded ends once no landing test has held for the coyote time.
    void AgeLanding(float dt);
    // The height below which the player has fallen out of the world.
    float FallOutHeight();
    void StartCountIn();
    // The marks for the music time now, over the player; hidden when the count-in ends.
    void ShowCountInMarks(float now);
    void HideCountInMarks();
    // True while the count-in holds the player; ends it on the bar line.
    bool StepCountIn(float dt);
    // Player and touched entities are found by these; each reports a missing part once.
    Transform* OwnTransform();
    Sprite* OwnSprite(int animationsNeeded);

    // The missing-part warnings already printed, one bit each, for the life of the component.
    OnceReport report{"PlayerController"};
};
