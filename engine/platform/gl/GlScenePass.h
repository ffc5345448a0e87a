#pragma once
// The scene pass of the GL backend: a camera's draw items, already in draw order, drawn into the
// bound target. Opaque items that follow each other with the same mesh, texture, program and
// facing are drawn in one instanced call (the render system's sort key brings them together),
// transparent ones likewise when neighbours in their back-to-front order match; particles are
// camera-facing discs. Also the blits of post-processing.
#include <vector>

#include "engine/math/Color.h"
#include "engine/platform/gl/GlShaders.h"
#include "engine/render/RenderBackend.h"

namespace engine::platform::gl {

class GlResources;

class GlScenePass {
public:
    explicit GlScenePass(GlResources& resources);
    ~GlScenePass();
    GlScenePass(const GlScenePass&) = delete;
    GlScenePass& operator=(const GlScenePass&) = delete;

    // The frame's items into the bound target with depth testing; adds its GL draw calls.
    void Draw(const CameraFrame& frame, const RenderEnvironment& environment, int& drawCalls);
    // source tinted over the whole bound target, mixed with second by blend (0: source alone).
    void Blit(unsigned source, unsigned second, Color tint, float blend, int& drawCalls);

private:
    struct MeshProgramGl {
        unsigned id = 0;
        int view, projection, texture, ambient, lightDirection, lightColor;
        int fogMode, fogColor, fogParams;
    };
    // One instanced draw: a run of items sharing mesh, texture, program and facing.
    struct Batch {
        const Mesh* mesh;
        unsigned texture;
        int variant;  // MeshVariantIndex
        bool cull;
        int first;  // in instances
        int count;
    };
    // Programs are linked when a draw first needs them (a start links only what its first frame
    // draws; on a software renderer each costs milliseconds): of the mesh variants a frame uses two
    // or three.
    MeshProgramGl& MeshVariant(int index);
    void LinkParticles();
    void LinkBlit();
    void Add(const DrawItem& item, const RenderEnvironment& environment);
    void Flush(const CameraFrame& frame, const RenderEnvironment& environment, int& drawCalls);
    void DrawParticles(const CameraFrame& frame, const RenderEnvironment& environment, const DrawItem& item,
                       int& drawCalls);
    void SetFog(int mode, int color, int params, const RenderEnvironment& environment);

    GlResources& m_resources;
    MeshProgramGl m_meshPrograms[kMeshVariantCount];
    struct {
        unsigned id = 0;
        int view, projection, right, up, fogMode, fogColor, fogParams;
    } m_particle;
    struct {
        unsigned id = 0;
        int texture, second, tint, blend;
    } m_blit;
    unsigned m_particleVao = 0, m_particleVbo = 0;
    unsigned m_emptyVao = 0;
    std::vector<float> m_instances;
    std::vector<Batch> m_batches;
};

}  // namespace engine::platform::gl
