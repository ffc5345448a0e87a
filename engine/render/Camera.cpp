/*
 * Turns a camera's transform and lens fields into matrices, points and rays, and lists the camera
 * with the render system on enable. Points go from world to camera-local, viewport and screen
 * space and back, each step built on the one before. The conversions do this arithmetic themselves
 * instead of using the matrices, so a change to the field of view, size or aspect rules must be
 * made in both. Apart from the image texture nothing is cached: each call reads the fields and
 * transform afresh.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/DeviceProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// A camera destroyed while registered must leave the render system's list, or a dangling pointer
// stays there. The world may already be gone by then, hence CurrentOrNull.
Camera::~Camera() {
    if (m_registered)
        if (World* w = World::CurrentOrNull())
            if (auto* rs = w->GetSystem<RenderSystem>()) rs->Unregister(this);
}

void Camera::OnEnable() {
    World::Current().GetOrAddSystem<RenderSystem>().Register(this);
}

void Camera::OnDisable() {
    if (auto* rs = World::Current().GetSystem<RenderSystem>()) rs->Unregister(this);
}

Camera* Camera::main() {
    World* w = World::CurrentOrNull();
    auto* rs = w ? w->GetSystem<RenderSystem>() : nullptr;
    if (!rs) return nullptr;
    // Of several cameras with the tag, the earliest in the list wins.
    for (Camera* c : rs->cameras())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<Camera*> none;
    World* w = World::CurrentOrNull();
    auto* rs = w ? w->GetSystem<RenderSystem>() : nullptr;
    return rs ? rs->cameras() : none;
}

int Camera::pixelWidth() const {
    // The floor of 1 keeps aspect() and ScreenToViewportPoint from dividing by zero when the
    // profile's screen size is 0.
    return targetTexture ? targetTexture->width() : std::max(DeviceProfile::Current().screenWidth, 1);
}
int Camera::pixelHeight() const {
    return targetTexture ? targetTexture->height() : std::max(DeviceProfile::Current().screenHeight, 1);
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // The pose is inverted with unit scale, then z is negated: a point 5 units ahead comes out at
    // z = -5.
    return Matrix4x4::Scale({1.f, 1.f, -1.f}) *
           Matrix4x4::TRS(transform->position(), transform->rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    return worldToCameraMatrix().inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        // With size 5 on a 1920 x 1080 target, h is 5 and w about 8.89.
        float h = orthographicSize, w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::ToLocal(Vector3 world) const {
    return transform->rotation().Inverse() * (world - transform->position());
}
Vector3 Camera::FromLocal(Vector3 local) const {
    return transform->position() + transform->rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 v = ToLocal(world);
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
    } else {
        // A point on the eye's plane has no image; it maps to the centre rather than to infinity.
        if (std::fabs(v.z) < 1e-12f) return {0.5f, 0.5f, v.z};
        // Half the view's height at the point's own depth: at 60 degrees and z = 10 it is about
        // 5.77, so a local y of 5.77 lands on viewport y = 1. Behind the camera it is negative and
        // mirrors x and y, so callers must check that z is positive.
        halfH = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f) * v.z;
    }
    halfW = halfH * aspect();
    return {0.5f + 0.5f * v.x / halfW, 0.5f + 0.5f * v.y / halfH, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    float z = viewport.z;
    float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f) * z;
    float halfW = halfH * aspect();
    return FromLocal({(viewport.x - 0.5f) * 2.f * halfW, (viewport.y - 0.5f) * 2.f * halfH, z});
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()),
            screen.z};
}
Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()),
            viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    // The viewport's own z is ignored. A second point one unit deeper gives the direction, since
    // perspective sight lines spread out from the eye; orthographic ones all run along forward.
    Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    if (orthographic) return Ray(nearPoint, transform->forward());
    Vector3 farther = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1.f});
    return Ray(nearPoint, farther - nearPoint);
}
Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

RenderTexture& Camera::imageSource() {
    if (!m_imageSource)
        m_imageSource = std::make_shared<RenderTexture>(pixelWidth(), pixelHeight(), 24);
    else
        m_imageSource->SetSize(pixelWidth(), pixelHeight());
    return *m_imageSource;
}

}  // namespace engine
