/*
 * Keeps a renderer's materials and its place in the render system, and answers whether it was
 * seen. Enabling registers it and disabling unregisters it, so drawing and culling reach it only
 * in between.
 */
#include "engine/render/Renderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Renderer::~Renderer() {
    if (m_registered)
        if (World* w = World::CurrentOrNull())
            if (auto* rs = w->GetSystem<RenderSystem>()) rs->Unregister(this);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    m_shared = std::move(m);
    m_own.reset();
}

const std::shared_ptr<Material>& Renderer::material() {
    if (!m_own) m_own = m_shared ? m_shared->Clone() : std::make_shared<Material>();
    return m_own;
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    // The shared slot is filled only when empty. A null m clears the own copy, and drawing falls
    // back to the shared material.
    if (!m_shared) m_shared = m;
    m_own = std::move(m);
}

bool Renderer::isVisible() const {
    if (World* w = World::CurrentOrNull())
        if (auto* rs = w->GetSystem<RenderSystem>(); rs && !rs->backend().DrawsScene())
            return rs->SeenByLastFrame(*this);
    // The stamp counts for its own frame and the next: at frame 10, stamps 9 and 10 are visible.
    return m_visibleFrame != UINT64_MAX && m_visibleFrame + 1 >= Time::frameCount() &&
           m_visibleFrame <= Time::frameCount();
}

const Matrix4x4& Renderer::localToWorldMatrix() const {
    return transform->localToWorldMatrix();
}

void Renderer::OnEnable() {
    World::Current().GetOrAddSystem<RenderSystem>().Register(this);
}

void Renderer::OnDisable() {
    if (auto* rs = World::Current().GetSystem<RenderSystem>()) rs->Unregister(this);
}

Bounds TransformBounds(const Matrix4x4& m, const Bounds& b) {
    // Each output axis: the moved centre plus the absolute matrix row times the extents.
    Vector3 c = m.MultiplyPoint3x4(b.center);
    // Absolute values keep terms from cancelling. A quarter turn about z has first row (0, -1, 0),
    // so extents (2, 1, 0) become (1, 2, 0).
    Vector3 e;
    for (int r = 0; r < 3; ++r)
        e[r] = std::fabs(m.Get(r, 0)) * b.extents.x + std::fabs(m.Get(r, 1)) * b.extents.y +
               std::fabs(m.Get(r, 2)) * b.extents.z;
    Bounds out;
    out.center = c;
    out.extents = e;
    return out;
}

Matrix4x4 LocalToWorld(const Transform* t) {
    return t->localToWorldMatrix();
}

}  // namespace engine
