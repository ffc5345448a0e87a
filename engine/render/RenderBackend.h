#pragma once
// What a drawing backend receives each frame: per camera, its matrices, target and the visible
// draw items in draw order; the image blits of post-processing; then the UI over the screen. The
// null backend draws nothing and counts, for headless runs and tests.
#include <cstdint>
#include <span>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;
class Graphic;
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

enum class UIDrawKind : int { Image = 0, Text = 1 };

// One UI element to draw over the screen.
struct UIDrawItem {
    UIDrawKind kind = UIDrawKind::Image;
    // For the kind's own data (sprite and fill, or text and font): static_cast to Image or Text by
    // kind. Valid for the call only.
    const Graphic* graphic = nullptr;
    // The element's rectangle in screen pixels (origin bottom left): bottom-left, top-left,
    // top-right, bottom-right.
    Vector2 corners[4];
    // The colour as drawn: the element's colour, its tint and the alpha of its canvas groups.
    Color color;
    // Pixels per canvas unit of the element's root canvas (the text size scales by it).
    float scale = 1.f;
};

struct UIFrame {
    // The device screen the corners are in.
    int screenWidth = 0;
    int screenHeight = 0;
    // Back to front: later items are drawn over earlier ones.
    std::span<const UIDrawItem> items;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void BeginFrame(const RenderEnvironment& environment) = 0;
    virtual void DrawCamera(const CameraFrame& frame) = 0;
    virtual void Blit(const BlitCommand& blit) = 0;
    // After every camera of the frame; an empty list when there is no UI. A backend that draws no UI
    // leaves it out.
    virtual void DrawUI(const UIFrame& frame) { (void)frame; }
    // Whether DrawUI is worth a draw list: the UI system collects one only for a backend that says so,
    // since walking every graphic of the interface each frame costs more than all else a headless
    // frame does.
    virtual bool DrawsUI() const { return true; }
    // Whether DrawCamera is worth a culled and sorted list of draw items: for a backend that says no,
    // each camera comes with an empty list, and a renderer's visibility is worked out when asked.
    virtual bool DrawsScene() const { return true; }
    virtual void EndFrame() = 0;
};

class NullRenderBackend : public RenderBackend {
public:
    void BeginFrame(const RenderEnvironment& environment) override;
    void DrawCamera(const CameraFrame& frame) override;
    void Blit(const BlitCommand& blit) override;
    void DrawUI(const UIFrame& frame) override;
    bool DrawsUI() const override { return drawUI; }
    bool DrawsScene() const override { return drawScene; }
    void EndFrame() override;

    // Off: nothing is drawn headless, so the UI draw list is not collected; tests that look at it
    // switch it on.
    bool drawUI = false;
    // Off for the same reason: the cameras' draw items are neither culled nor sorted; tests that look
    // at them switch it on.
    bool drawScene = false;
    uint64_t frames = 0;
    uint64_t cameraDraws = 0;
    uint64_t drawItems = 0;
    uint64_t blits = 0;
    // Of the last frame.
    int lastCameraCount = 0;
    int lastItemCount = 0;
    int lastUIItemCount = 0;
    RenderEnvironment lastEnvironment;
    BlitCommand lastBlit;

private:
    int m_cameras = 0;
    int m_items = 0;
};

}  // namespace engine
