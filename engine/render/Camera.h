#pragma once
// A camera: looks along its transform's forward axis (+z), up along its up axis. Screen points
// are in pixels from the bottom-left corner of the camera's target (the screen of the device
// profile, or its target texture), with z the distance in front of the camera along its forward
// axis; viewport points are the same in fractions (0..1) of the target. The camera's own scale is
// ignored, as for any eye.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture.h"

namespace engine {

class RenderSystem;

// Behaviours on a camera's object that take the camera's image before it is shown (post
// processing). source holds what the camera drew; destination is none for the screen. Nothing
// reaches the destination unless the handler draws into it (Graphics::Blit).
class RenderImageHandler {
public:
    virtual ~RenderImageHandler() = default;
    virtual void OnRenderImage(RenderTexture& source, RenderTexture* destination) = 0;
};

class Camera : public Behaviour {
public:
    enum class ClearFlags : int { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

    ~Camera() override;

    // Vertical field of view in degrees (perspective only).
    float fieldOfView = 60.f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    bool orthographic = false;
    // Half the height of the view in world units (orthographic only).
    float orthographicSize = 5.f;
    // Cameras draw in increasing depth; cameras with a target texture draw before the others.
    float depth = 0.f;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor = Color::FromBytes(49, 77, 121, 5);
    // Layers drawn (bit per object layer).
    int cullingMask = -1;
    // Draws into this texture instead of the screen when set.
    std::shared_ptr<RenderTexture> targetTexture;

    // The first active and enabled camera tagged "MainCamera", or none.
    static Camera* main();
    // Every active and enabled camera, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // World to camera space, GL convention (the camera looks down -z there).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    // Camera space to clip space (GL: depth -1..1).
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    // x, y in pixels; z the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the point, along the line of sight.
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    // The texture that image handlers read this camera's picture from (made on first need).
    RenderTexture& imageSource();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    // The point in camera-local axes (x right, y up, z forward).
    Vector3 ToLocal(Vector3 world) const;
    Vector3 FromLocal(Vector3 local) const;
    bool m_registered = false;
    std::shared_ptr<RenderTexture> m_imageSource;
};

}  // namespace engine
