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

private:
    void DrawCamera(Camera& cam);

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
};

class Graphics {
public:
    // Draws source into destination (none: the screen) through the material's pass; a plain copy
    // without a material. Goes to the current world's backend.
    static void Blit(const Texture& source, RenderTexture* destination, const Material* material = nullptr,
                     int pass = -1);
};

}  // namespace engine
