/*
 * Finds the mesh a renderer draws and its world box: bounds asks mesh, which keeps the filter it
 * found, and meshAt swaps in the distant mesh by depth; CreatePrimitive assembles an object from
 * these parts.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

const Mesh* MeshRenderer::mesh() const {
    MeshFilter* f = m_filter.get();
    // Looks again once the kept filter is gone or being destroyed, so a replacement is picked up;
    // with no filter, every call searches.
    if (!f || f->IsDestroying()) {
        f = gameObject->GetComponent<MeshFilter>();
        m_filter = f;
    }
    return f ? f->sharedMesh.get() : nullptr;
}

const Mesh* MeshRenderer::meshAt(float depth) const {
    const Mesh* own = mesh();
    if (own && distantMesh && depth >= distantFrom) return distantMesh.get();
    return own;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = mesh();
    if (!m) return Bounds{transform->position(), Vector3::zero()};
    return TransformBounds(localToWorldMatrix(), m->bounds());
}

GameObject* CreatePrimitive(PrimitiveType type, Transform* parent) {
    static const char* const names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
    auto i = static_cast<size_t>(type);
    GameObject* go = GameObject::Create(i < 6 ? names[i] : "Primitive", parent);
    go->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(type);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>());
    return go;
}

}  // namespace engine
