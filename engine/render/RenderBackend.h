#pragma once
// What a drawing backend receives each frame: per camera, its matrices, target and the visible
// draw items in draw order; and the image blits of post-processing. The null backend draws
// nothing and counts, for headless runs and tests.
#include <cstdint>
#include <span>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class RenderTexture;
class Texture;

struct DrawItem {
    DrawKind kind = DrawKind::Mesh;
    // For the kind's own data: static_cast to MeshRenderer, SpriteRenderer or
    // ParticleSystemRenderer by kind. Valid for the call only.
    const Renderer* renderer = nullptr;
    const Matrix4x4* localToWorld = nullptr;
    const Mesh* mesh = nullptr;          // Mesh items
    const Material* material = nullptr;  // none: the backend's default material
    // The sprite colour for sprites; white otherwise (the material carries its own colours).
    Color color = Color::white();
    int queue = 2000;
    int sortingOrder = 0;
    // Distance of the bounds' centre in front of the camera.
    float depth = 0.f;
};

struct CameraFrame {
    const Camera* camera = nullptr;
    Matrix4x4 view;
    Matrix4x4 projection;
    // Where to draw; none for the screen.
    RenderTexture* target = nullptr;
    int pixelWidth = 0;
    int pixelHeight = 0;
    int clearFlags = 1;
    Color backgroundColor;
    // Opaque queues front to back, then transparent ones (queue 2500 and up) back to front;
    // sortingOrder before depth within a queue.
    std::span<const DrawItem> items;
};

struct BlitCommand {
    const Texture* source = nullptr;
    // None for the screen.
    RenderTexture* destination = nullptr;
    // None for a plain copy.
    const Material* material = nullptr;
    int pass = -1;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void BeginFrame(const RenderEnvironment& environment) = 0;
    virtual void DrawCamera(const CameraFrame& frame) = 0;
    virtual void Blit(const BlitCommand& blit) = 0;
    virtual void EndFrame() = 0;
};

class NullRenderBackend : public RenderBackend {
public:
    void BeginFrame(const RenderEnvironment& environment) override;
    void DrawCamera(const CameraFrame& frame) override;
    void Blit(const BlitCommand& blit) override;
    void EndFrame() override;

    uint64_t frames = 0;
    uint64_t cameraDraws = 0;
    uint64_t drawItems = 0;
    uint64_t blits = 0;
    // Of the last frame.
    int lastCameraCount = 0;
    int lastItemCount = 0;
    RenderEnvironment lastEnvironment;
    BlitCommand lastBlit;

private:
    int m_cameras = 0;
    int m_items = 0;
};

}  // namespace engine
