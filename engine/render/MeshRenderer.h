#pragma once
// Meshes in the world: the filter holds the mesh, the renderer draws it with its material.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class GameObject;
class Transform;

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
};

class MeshRenderer final : public Renderer {
public:
    MeshRenderer() : Renderer(DrawKind::Mesh) {}
    // The mesh of the object's filter, or none.
    const Mesh* mesh() const;
    // The mesh drawn for a camera that sees the bounds' centre `depth` in front of it: the distant
    // mesh from distantFrom on, where one is set; the filter's otherwise.
    const Mesh* meshAt(float depth) const;

    // A lighter stand-in for the filter's mesh where the object is too far away for the difference
    // to show (Mesh::Simplified makes one). Bounds and culling stay the filter's mesh's.
    std::shared_ptr<Mesh> distantMesh;
    // Distance in front of the camera from which distantMesh is drawn.
    float distantFrom = 0.f;

private:
    // Found once and kept while it lives: culling asks for the mesh of every renderer every frame.
    mutable Ref<MeshFilter> m_filter;
    // The mesh's bounds in world space; an empty box at the object's position without a mesh.
    Bounds bounds() const override;
};

// An object with a filter holding the primitive's shared mesh and a renderer with a new default
// material of its own.
GameObject* CreatePrimitive(PrimitiveType type, Transform* parent = nullptr);

}  // namespace engine
