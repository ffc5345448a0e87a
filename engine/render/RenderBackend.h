#pragma once
// What a drawing backend receives each frame: per camera, its matrices, target and the visible
// draw items in draw order; the image blits of post-processing; then the UI over the screen. The
// null backend draws nothing and counts, for headless runs and tests.
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;
class Graphic;
class Material;
class Mesh;
struct Particle;
enum class TextAnchor : int;
class RenderTexture;
class Texture;

// How a scene item is shaded: by the frame's lights, in its own colour, or as soft particles.
enum class Shading : uint8_t { Lit = 0, Unlit = 1, Particles = 2 };

// One thing a camera draws, in plain terms: no backend looks behind it at the component that made
// it. Pointers and views are valid for the call only.
struct DrawItem {
    DrawKind kind = DrawKind::Mesh;
    // The mesh drawn (the quad for sprites); none for particles.
    const Mesh* mesh = nullptr;
    // The texture sampled, or, where none, the picture named by its asset path (sprites); neither:
    // untextured.
    const Texture* texture = nullptr;
    std::string_view picture;
    Shading shading = Shading::Lit;
    // Back faces are culled (meshes); sprites and particles show both sides.
    bool cullBackFaces = true;
    // Local to world, a sprite's drawn size included.
    Matrix4x4 matrix;
    // The colour as drawn: the item's (a sprite's) times its material's; particles are tinted by it.
    Color color = Color::white();
    // Particles, in world space.
    std::span<const Particle> particles;
    // Draw order, made once by the render system: the queue, then the sorting order, then, in
    // opaque queues, what the item draws with (so items a backend can draw in one call come
    // together; the depth buffer orders them), in transparent ones the depth, back to front.
    uint64_t sortKey = 0;
    int queue = 2000;
    // Distance of the bounds' centre in front of the camera.
    float depth = 0.f;
    // The renderer it came from, for tools and tests that ask who is drawn; never read by a backend.
    const Renderer* renderer = nullptr;
};

// Queues from this one on are transparent: drawn back to front over the opaque ones.
inline constexpr int kTransparentQueue = 2500;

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
    // In draw order (by sortKey): opaque queues, then transparent ones (kTransparentQueue and up)
    // back to front.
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
// How an image fills its rectangle: stretched, with its corners kept (nine slices), or in part.
enum class UIImageMode : uint8_t { Simple = 0, Sliced = 1, Filled = 2 };

// One UI element to draw over the screen, in plain terms. Views are valid for the call only.
struct UIDrawItem {
    UIDrawKind kind = UIDrawKind::Image;
    // The element's rectangle in screen pixels (origin bottom left): bottom-left, top-left,
    // top-right, bottom-right.
    Vector2 corners[4];
    // The colour as drawn: the element's colour, its tint and the alpha of its canvas groups.
    Color color;
    // Pixels per canvas unit of the element's root canvas (the text size scales by it).
    float scale = 1.f;
    // Images: the picture by asset path (none: the plain colour), and how it fills the rectangle:
    // for Filled, by the fill method (Image::FillMethod) up to the amount (0 to 1).
    std::string_view picture;
    UIImageMode imageMode = UIImageMode::Simple;
    int fillMethod = 0;
    float fillAmount = 1.f;
    // Texts: UTF-8 text in a font (an asset name; none: the default) of fontSize canvas units.
    std::string_view text;
    std::string_view font;
    int fontSize = 14;
    TextAnchor alignment = static_cast<TextAnchor>(4);  // middle centre
    // A rim round the glyphs, outlineWidth canvas units wide (0: none), in outlineColor with the
    // item's alpha already applied.
    float outlineWidth = 0.f;
    Color outlineColor;
    // The element it came from, for tools and tests that ask what is drawn; never read by a backend.
    const Graphic* graphic = nullptr;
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
