// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/CameraComponent.h"

#include "engine/Message.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "graphics/EntityNames.h"
#include "graphics/Graphics.h"

#include <tinyxml2.h>

#include <cmath>

namespace {

// The eye sits this far in front of the z = 0 plane and looks at a point this far behind it.
constexpr float kEyeDistance = 350.0f;
constexpr float kLookAtDepth = -800.0f;
// Weight of the old position in the follow: the camera closes 1/50 of the gap per update.
constexpr float kFollowWeight = 49.0f;
constexpr float kFollowDivisor = 50.0f;

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 Normalised(const Vector3& v) {
    const float length = std::sqrt(Dot(v, v));
    return length != 0.0f ? v * (1.0f / length) : v;
}

FrustumPlane PlaneThrough(const Vector3& a, const Vector3& b, const Vector3& c) {
    FrustumPlane plane;
    plane.normal = Normalised(Cross(a - b, c - b));
    plane.d = Dot(plane.normal, b);
    return plane;
}

Transform* TransformOf(Entity* entity) {
    if (!entity) {
        return nullptr;
    }
    return entity->FindTransform();
}

// The point of the plane at depth z that projection * view puts at the window pixel (px, py):
// with the pixel's normalised device coordinates (nx, ny), solves clip.x = nx * clip.w and
// clip.y = ny * clip.w for world x and y. In double precision, so that the middle pixel gives
// the camera's position exactly. False when no pixel of the window shows that point.
bool Unproject(const Matrix4& view, const Matrix4& projection, float px, float py, int width, int height,
               float z, Vector3& world) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    double m[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += static_cast<double>(projection.m[4 * i + k]) * static_cast<double>(view.m[4 * k + j]);
            }
            m[4 * i + j] = sum;
        }
    }
    // Halves in whole pixels, as the window's middle pixel is counted.
    const double nx = 2.0 * (static_cast<double>(px) - static_cast<double>(width / 2)) / width;
    const double ny = 2.0 * ((static_cast<double>(height) - py) - static_cast<double>(height / 2)) / height;
    const double depth = z;
    const double a11 = m[0] - nx * m[12];
    const double a12 = m[1] - nx * m[13];
    const double c1 = -((m[2] - nx * m[14]) * depth + (m[3] - nx * m[15]));
    const double a21 = m[4] - ny * m[12];
    const double a22 = m[5] - ny * m[13];
    const double c2 = -((m[6] - ny * m[14]) * depth + (m[7] - ny * m[15]));
    const double determinant = a11 * a22 - a12 * a21;
    if (determinant == 0.0 || !std::isfinite(determinant)) {
        return false;
    }
    const double x = (c1 * a22 - a12 * c2) / determinant;
    const double y = (a11 * c2 - c1 * a21) / determinant;
    const double w = m[12] * x + m[13] * y + m[14] * depth + m[15];
    if (!(w > 0.0) || !std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e30 || std::abs(y) > 1e30) {
        return false;
    }
    world = Vector3(static_cast<float>(x), static_cast<float>(y), z);
    return true;
}

} // namespace

void CameraComponent::ApplyLevelOffset(const LevelInfo& info) {
    if (!info.hasCameraOffset || !EntityManager::instance) {
        return;
    }
    if (Entity* cameraEntity = EntityManager::instance->FindByName(entity_name::kCamera)) {
        if (auto* camera = cameraEntity->GetComponent<CameraComponent>()) {
            camera->offsetX = info.cameraOffset.x;
            camera->offsetY = info.cameraOffset.y;
            camera->offsetZ = info.cameraOffset.z;
        }
    }
}

CameraComponent::CameraComponent() : Component(CT_CAMERA) {}

CameraComponent::~CameraComponent() {
    if (Graphics::instance && Graphics::instance->camera == this) {
        Graphics::instance->camera = nullptr;
    }
}

void CameraComponent::ResolveTarget() {
    if (targetName.empty() || !EntityManager::instance) {
        return;
    }
    if (Transform* found = TransformOf(EntityManager::instance->FindByName(targetName))) {
        target = found;
    }
}

void CameraComponent::CheckTarget() {
    if (!target || targetName.empty() || !EntityManager::instance) {
        return;
    }
    Transform* found = TransformOf(EntityManager::instance->FindByName(targetName));
    if (found != target) {
        target = found;
    }
}

void CameraComponent::Initialize() {
    ResolveTarget();
    fieldOfView = 90.0f;
    farPlane = 10000.0f;
    nearPlane = 0.0f;
    int width = 0;
    int height = 0;
    if (Graphics::instance) {
        width = Graphics::instance->width;
        height = Graphics::instance->height;
    }
    SetAspect(width, height);
}

void CameraComponent::SetAspect(int width, int height) {
    // Without a window size yet (a tool, a test) the game's own 16:9 stands in.
    aspect = height > 0 && width > 0 ? static_cast<float>(width) / static_cast<float>(height) : 16.0f / 9.0f;
    t = static_cast<float>(std::tan(45.0));
    farHeight = 20000.0f * t;
    farWidth = farHeight * aspect;
    nearHeight = 0.0f;
    nearWidth = 0.0f;
}

void CameraComponent::Update(float dt) {
    (void)dt;
    CheckTarget();
    if (!paused && !Graphics::EditorOn() && target && owner && owner->transform) {
        Transform& self = *owner->transform;
        if (target->owner && flyModeQuery && flyModeQuery(*target->owner)) {
            self.position = target->position;
            UpdateView();
            return;
        }
        self.position.x = (target->position.x + offsetX + kFollowWeight * self.position.x) / kFollowDivisor;
        self.position.y = (target->position.y + offsetY + kFollowWeight * self.position.y) / kFollowDivisor;
        self.position.z = 0.0f;
    }
    UpdateView();
    UpdateProjection();
}

void CameraComponent::JumpToTarget() {
    CheckTarget();
    if (!target) {
        ResolveTarget();
    }
    if (!target || !owner || !owner->transform) {
        return;
    }
    Transform& self = *owner->transform;
    self.position.x = target->position.x + offsetX;
    self.position.y = target->position.y + offsetY;
    self.position.z = 0.0f;
    UpdateView();
}

void CameraComponent::SendMessage(Message& message) {
    if (message.id == MSG_PAUSE) {
        paused = static_cast<MessagePause&>(message).PausesGame();
    }
}

void CameraComponent::UpdateProjection() {
    projection = Matrix4::Identity();
    projection[0] = 1.0f / (aspect * t);
    projection[5] = 1.0f / t;
    projection[10] = -(nearPlane + farPlane) / (farPlane - nearPlane);
    projection[11] = -((farPlane + farPlane) * nearPlane) / (farPlane - nearPlane);
    projection[14] = -1.0f;
    // Element 15 stays 1: depth then grows as -z / (1 - z) and the view is 1 unit wider at z = 0.
}

void CameraComponent::UpdateView() {
    float x = 0.0f;
    float y = 0.0f;
    if (owner && owner->transform) {
        x = owner->transform->matrix[3];
        y = owner->transform->matrix[7];
    }
    LookFrom(x, y);
}

void CameraComponent::LookFrom(float x, float y) {
    const Vector3 eye(x, y, kEyeDistance);
    const Vector3 centre(x, y, kLookAtDepth);
    const Vector3 up(0.0f, 1.0f, 0.0f);
    const Vector3 f = Normalised(centre - eye);
    const Vector3 s = Normalised(Cross(f, up));
    const Vector3 u = Cross(s, f);

    view = Matrix4::Identity();
    view[0] = s.x;
    view[1] = s.y;
    view[2] = s.z;
    view[3] = -Dot(s, eye);
    view[4] = u.x;
    view[5] = u.y;
    view[6] = u.z;
    view[7] = -Dot(u, eye);
    view[8] = -f.x;
    view[9] = -f.y;
    view[10] = -f.z;
    view[11] = Dot(f, eye);

    farCentre = eye + f * farPlane;
    nearCentre = eye + f * nearPlane;
    // The four corners of a plane of the frustum around its centre.
    auto corners = [&](const Vector3& middle, float width, float height, Vector3& topLeft, Vector3& topRight,
                       Vector3& bottomLeft, Vector3& bottomRight) {
        const Vector3 halfUp = u * (height / 2.0f);
        const Vector3 halfRight = s * (width / 2.0f);
        topLeft = middle + halfUp - halfRight;
        topRight = middle + halfUp + halfRight;
        bottomLeft = middle - halfUp - halfRight;
        bottomRight = middle - halfUp + halfRight;
    };
    corners(farCentre, farWidth, farHeight, farTopLeft, farTopRight, farBottomLeft, farBottomRight);
    corners(nearCentre, nearWidth, nearHeight, nearTopLeft, nearTopRight, nearBottomLeft, nearBottomRight);
}

Vector3 CameraComponent::ScreenToWorld(float px, float py, int width, int height, float z) const {
    Vector3 world;
    if (Unproject(view, projection, px, py, width, height, z, world)) {
        return world;
    }
    // Matrices not built yet (a camera before its first update): those its update will build.
    const Transform* transform = owner ? owner->FindTransform() : nullptr;
    return ScreenToWorldAt(transform ? transform->matrix[3] : 0.0f, transform ? transform->matrix[7] : 0.0f,
                           px, py, width, height, z);
}

Vector3 CameraComponent::ScreenToWorld(const Entity* cameraEntity, float px, float py, int width, int height,
                                       float z) {
    if (!cameraEntity) {
        return ScreenToWorldAt(0.0f, 0.0f, px, py, width, height, z);
    }
    if (const auto* camera = cameraEntity->GetComponent<CameraComponent>()) {
        return camera->ScreenToWorld(px, py, width, height, z);
    }
    const Transform* transform = cameraEntity->FindTransform();
    const Vector3 position = transform ? transform->position : Vector3();
    return ScreenToWorldAt(position.x, position.y, px, py, width, height, z);
}

Vector3 CameraComponent::WorldToScreen(const Entity* cameraEntity, const Vector3& world, int width,
                                       int height) {
    const float midX = static_cast<float>(width / 2);
    const float midY = static_cast<float>(height / 2);
    const Vector3 middle = ScreenToWorld(cameraEntity, midX, midY, width, height, world.z);
    const Vector3 step = ScreenToWorld(cameraEntity, midX + 100.0f, midY, width, height, world.z);
    const float perPixel = (step.x - middle.x) / 100.0f;
    if (perPixel == 0.0f) {
        return Vector3(midX, midY, 0.0f);
    }
    return Vector3(midX + (world.x - middle.x) / perPixel, midY - (world.y - middle.y) / perPixel, 0.0f);
}

Vector3 CameraComponent::ScreenToWorldAt(float x, float y, float px, float py, int width, int height,
                                         float z) {
    CameraComponent standIn;
    standIn.SetAspect(width, height);
    standIn.UpdateProjection();
    standIn.LookFrom(x, y);
    Vector3 world;
    if (Unproject(standIn.view, standIn.projection, px, py, width, height, z, world)) {
        return world;
    }
    // No window size, or a plane at or behind the eye, which no pixel shows: one world unit per
    // pixel around the camera keeps every answer finite (an unknown pixel is the middle one).
    if (!std::isfinite(px) || !std::isfinite(py)) {
        return {x, y, z};
    }
    const float halfWidth = static_cast<float>(width / 2);
    const float halfHeight = static_cast<float>(height / 2);
    return {x + px - halfWidth, y + (static_cast<float>(height) - py) - halfHeight, z};
}

Frustum CameraComponent::BuildFrustum() const {
    // With the near plane at 0 the near corners coincide: the near and top planes get zero
    // normals and accept everything, so nothing above the view is ever culled.
    return Frustum{{
        PlaneThrough(nearBottomRight, nearTopRight, nearBottomLeft), // near
        PlaneThrough(farTopLeft, farTopRight, farBottomLeft),        // far
        PlaneThrough(nearTopLeft, nearTopRight, farTopRight),        // top
        PlaneThrough(farTopLeft, farBottomLeft, nearTopLeft),        // left
        PlaneThrough(farBottomLeft, farBottomRight, nearBottomLeft), // bottom
        PlaneThrough(farBottomRight, farTopRight, nearTopRight),     // right
    }};
}

FrustumResult CameraComponent::ClassifyQuad(const Vector3& p1, const Vector3& p2, const Vector3& p3,
                                            const Vector3& p4) const {
    return BuildFrustum().ClassifyQuad(p1, p2, p3, p4);
}

FrustumResult Frustum::ClassifyQuad(const Vector3& p1, const Vector3& p2, const Vector3& p3,
                                    const Vector3& p4) const {
    const Vector3* points[4] = {&p1, &p2, &p3, &p4};
    FrustumResult result = Inside;
    for (const FrustumPlane& plane : planes) {
        int in = 0;
        int out = 0;
        for (int k = 0; k < 4 && (in == 0 || out == 0); ++k) {
            if (plane.Distance(*points[k]) < 0.0f) {
                ++out;
            } else {
                ++in;
            }
        }
        if (in == 0) {
            return Outside;
        }
        if (out != 0) {
            result = Intersect;
        }
    }
    return result;
}

std::unique_ptr<Component> CameraComponent::Deserialize(const tinyxml2::XMLElement* element) {
    auto camera = std::make_unique<CameraComponent>();
    fields::Read(camera->Fields(), *camera, element);
    camera->ResolveTarget();
    return camera;
}

std::unique_ptr<Component> CameraComponent::Create() {
    return std::make_unique<CameraComponent>();
}

std::unique_ptr<Component> CameraComponent::Clone() {
    auto copy = std::make_unique<CameraComponent>();
    copy->type = type;
    copy->owner = owner;
    copy->dead = dead;
    copy->offsetX = copy->offsetY = copy->offsetZ = 0.0f;
    copy->zoom = 0.0f;
    copy->projection = Matrix4();
    copy->view = Matrix4();
    fields::Copy(Fields(), *this, *copy);
    copy->ResolveTarget();
    return copy;
}

void CameraComponent::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

fields::Table CameraComponent::Fields() const {
    // The zoom is not one of them: the file has no key for it and the projection never used it.
    static constexpr fields::Field kFields[] = {
        // A target typed in the inspector is looked up at once.
        fields::String<&CameraComponent::targetName>("Target", "",
                                                     {.label = "Target:\t",
                                                      .id = "##Target",
                                                      .changed =
                                                          [](Component& component) {
                                                              auto& camera =
                                                                  static_cast<CameraComponent&>(component);
                                                              camera.target = nullptr;
                                                              camera.ResolveTarget();
                                                          }}),
        fields::Name("CameraID"),
    };
    return kFields;
}

void CameraComponent::Forget(const Component& dying) {
    ForgetIfSame(target, dying);
}
