// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"
#include "entities/Component.h"

#include <string>

class Transform;
struct LevelInfo;

// Where a quad lies relative to the camera's view frustum.
enum FrustumResult : int { Inside = 0, Outside = 1, Intersect = 2 };

// One side of the view frustum: points with a negative distance lie outside.
struct FrustumPlane {
    Vector3 normal;
    float d = 0.0f; // normal . a point of the plane
    float Distance(const Vector3& p) const { return Dot(normal, p) - d; }
};

// The six planes of the view frustum, built once from the camera's corners and used for every
// quad of a frame.
struct Frustum {
    FrustumPlane planes[6];
    FrustumResult ClassifyQuad(const Vector3& p1, const Vector3& p2, const Vector3& p3,
                               const Vector3& p4) const;
};

// Sits on the level's "CAMERA" entity: follows a target with a smoothed offset and builds the
// view and projection matrices and the frustum the renderer culls with.
class CameraComponent : public Component {
public:
    CameraComponent();
    // Stops being the renderer's camera.
    ~CameraComponent() override;

    // Resolves the target by name and sets the frustum sizes from the window's aspect.
    void Initialize() override;
    // The frustum sizes for a drawable of this size (16:9 while there is none); the projection
    // follows at the next UpdateProjection.
    void SetAspect(int width, int height);
    // Follows the target (unless paused or editing), then rebuilds view and projection.
    void Update(float dt) override;
    // Stands at once where the follow would settle on the target (its position plus the offset):
    // after a respawn far away, the level around the target is seen and collides from the next
    // frame instead of after the slow follow has crossed the distance.
    void JumpToTarget();
    // Pauses on a pause or focus-lost message.
    void SendMessage(Message& message) override;
    // Lets go of the parts of other entities, and of its own, that are about to be deleted.
    void Forget(const Component& dying) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "CameraID"; }

    // View matrix and frustum corners from the camera entity's world position.
    void UpdateView();
    // The world point that the window pixel (px, py) (y down) shows on the plane at depth z, as
    // the scene is drawn through this camera's view and projection in a width x height window.
    // The middle pixel (halves in whole pixels) shows the camera's own position.
    Vector3 ScreenToWorld(float px, float py, int width, int height, float z) const;
    // The same for the level's camera entity: through its camera, or, when it carries none, the
    // view a camera standing there would give; with no entity, one standing at the origin.
    static Vector3 ScreenToWorld(const Entity* cameraEntity, float px, float py, int width, int height,
                                 float z);
    // The inverse: the window pixel (x, y down, in the returned x and y) that shows the world
    // point. The picture is linear on the point's plane, so the middle pixel and one 100 pixels
    // to its right fix it.
    static Vector3 WorldToScreen(const Entity* cameraEntity, const Vector3& world, int width, int height);
    void UpdateProjection();
    // The frustum as the corners stand now; build it once per frame, not once per quad.
    Frustum BuildFrustum() const;
    // Builds the frustum and classifies one quad (for single tests; the renderer builds it once).
    FrustumResult ClassifyQuad(const Vector3& p1, const Vector3& p2, const Vector3& p3,
                               const Vector3& p4) const;

    // A game level's table entry gives the loaded "CAMERA" entity's camera its offset; the step
    // the composition root hooks onto every level switch.
    static void ApplyLevelOffset(const LevelInfo& info);

    // Whether the player behind a target is in its free-flying debug mode. The gameplay code
    // installs it; until then no target ever flies.
    using FlyModeQuery = bool (*)(const Entity& target);
    static inline FlyModeQuery flyModeQuery = nullptr;

    float zoom = 1.0f;
    float offsetX = 150.0f;
    float offsetY = 0.0f;
    float offsetZ = 0.0f;
    int reserved = 0;
    Transform* target = nullptr; // not owned
    float nearPlane = 0.0f;
    float farPlane = 10000.0f;
    Matrix4 projection;
    Matrix4 view;
    float fieldOfView = 90.0f;
    float t = 0.0f; // tan(45), radians on purpose: the view is taller than 90 degrees
    float aspect = 16.0f / 9.0f;
    float farHeight = 0.0f;
    float farWidth = 0.0f;
    float nearHeight = 0.0f;
    float nearWidth = 0.0f;
    Vector3 farCentre, farTopLeft, farTopRight, farBottomLeft, farBottomRight;
    Vector3 nearCentre, nearTopLeft, nearTopRight, nearBottomLeft, nearBottomRight;
    std::string targetName;
    bool paused = false;

private:
    // The view matrix and frustum corners of an eye above (x, y).
    void LookFrom(float x, float y);
    // Through the view and projection of a camera at (x, y) whose matrices are built fresh.
    static Vector3 ScreenToWorldAt(float x, float y, float px, float py, int width, int height, float z);
    void ResolveTarget();
    // Drops the target when its entity has gone (deleted, renamed) and looks it up again.
    void CheckTarget();
};
