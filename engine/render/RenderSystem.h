#pragma once
// The render phase of the frame: for each active camera (target-texture cameras first, then by
// depth), the registered renderers on the camera's layers whose bounds meet its view are handed to
// the backend in draw order; then the camera's image handlers run. Particle systems advance in
// the animate phase. The lists are kept by registration, never by walking the scene.
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Camera;
class Light;
class ParticleSystem;
class Renderer;

class RenderSystem : public WorldSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    int Order() const override { return 100; }
    void Animate() override;
    void Render() override;

    // The null backend until another is set.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *m_backend; }

    RenderEnvironment& environment() { return m_environment; }

    const std::vector<Camera*>& cameras() const { return m_cameras; }
    const std::vector<Renderer*>& renderers() const { return m_renderers; }

    void Register(Camera* c);
    void Unregister(Camera* c);
    void Register(Renderer* r);
    void Unregister(Renderer* r);
    void Register(ParticleSystem* p);
    void Unregister(ParticleSystem* p);
    void Register(Light* l);
    void Unregister(Light* l);

    // The UI to draw over the cameras in this frame's render phase, back to front; the UI system
    // hands it in before the render system draws, and it is used once.
    void SetOverlay(std::span<const UIDrawItem> items) { m_overlay = items; }

    // Whether some camera of the last rendered frame draws the renderer, for a backend that takes no
    // draw items: the renderer as it stands now against those cameras' views.
    bool SeenByLastFrame(const Renderer& r) const;

private:
    struct Plane {
        Vector3 n;
        float d;
    };
    // What a camera of a rendered frame culls by.
    struct View {
        Plane planes[6];
        uint32_t cullingMask = 0;
        Vector3 eye;
        Vector3 forward;
    };
    void DrawCamera(Camera& cam);
    // Whether the view draws r; if so, the item it draws (all but the renderer-independent parts).
    static bool Cull(const View& view, const Renderer& r, DrawItem* item);

    std::unique_ptr<RenderBackend> m_backend;
    RenderEnvironment m_environment;
    std::vector<Camera*> m_cameras;
    std::vector<Camera*> m_drawOrder;
    std::vector<Renderer*> m_renderers;
    std::vector<ParticleSystem*> m_particles;
    std::vector<Light*> m_lights;
    std::span<const UIDrawItem> m_overlay;
    std::vector<Ref<ParticleSystem>> m_stopped;
    std::vector<DrawItem> m_items;
    // The cameras' views of the last frame a backend drew without items.
    std::vector<View> m_views;
    uint64_t m_viewsFrame = UINT64_MAX;
};

class Graphics {
public:
    // Draws source into destination (none: the screen) through the material's pass; a plain copy
    // without a material. Goes to the current world's backend.
    static void Blit(const Texture& source, RenderTexture* destination, const Material* material = nullptr,
                     int pass = -1);
};

}  // namespace engine
