#pragma once
// Base of everything that draws: a material (shared, or this renderer's own copy), a sorting
// order, world bounds for culling, and the data a drawing backend needs. Renderers take part in
// drawing while active and enabled; they register with the render system then.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"

namespace engine {

class Camera;
class RenderSystem;

enum class DrawKind : int { Mesh = 0, Sprite = 1, Particles = 2 };

class Renderer : public Behaviour {
public:
    ~Renderer() override;

    // Within one material queue, lower orders draw first (further back).
    int sortingOrder = 0;

    // The material as assigned, possibly shared with other renderers.
    const std::shared_ptr<Material>& sharedMaterial() const { return m_shared; }
    // Assigns a shared material and drops this renderer's own copy.
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own material: on first use a copy of the shared one (or a new default
    // material when none is set), so changes to it show on this renderer only.
    const std::shared_ptr<Material>& material();
    // Makes m this renderer's own material (the platform idiom "renderer.material = m").
    void SetMaterial(std::shared_ptr<Material> m);
    // The material drawn: the own copy when one exists, else the shared one (may be none).
    const Material* drawMaterial() const { return m_own ? m_own.get() : m_shared.get(); }

    DrawKind kind() const { return m_kind; }
    // The box in world space that holds everything this renderer draws.
    virtual Bounds bounds() const = 0;
    // Drawn by some camera in the last rendered frame. Under a backend that draws no scene (headless)
    // the cameras cull nothing; the answer is then whether one of that frame's cameras would draw
    // the renderer as it stands when asked.
    bool isVisible() const;
    // Local-to-world matrix of the object (the transform's, cached until it or a parent changes).
    const Matrix4x4& localToWorldMatrix() const;

protected:
    explicit Renderer(DrawKind kind) : Behaviour(FrameHooks::Unused), m_kind(kind) {}
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    DrawKind m_kind;
    std::shared_ptr<Material> m_shared;
    std::shared_ptr<Material> m_own;
    bool m_registered = false;
    size_t m_index = 0;                    // place in the render system's list
    uint64_t m_visibleFrame = UINT64_MAX;  // frame in which a camera last drew it
};

// The box of local bounds b after the matrix m (the box around the moved corners).
Bounds TransformBounds(const Matrix4x4& m, const Bounds& b);
// The exact local-to-world matrix of a transform, composed up its parents.
Matrix4x4 LocalToWorld(const class Transform* t);

}  // namespace engine
