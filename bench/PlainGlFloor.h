#pragma once
// The floor a level frame is measured against: the plainest GL 3.3 core program that draws the same
// draw items. A dump of one frame as the engine handed it to its backend (each camera's matrices,
// clear colour and items: mesh, matrix, colour, opaque or not; the fog and the first light; the UI
// images as quads) is drawn by one simple shader, every run of items with the same mesh in one
// instanced call, into an offscreen window of its own, each frame waited for until it is drawn.
// It draws the UI images untextured and leaves out texts and particles, so it does a little less
// than the engine's frame: a ratio to it errs against the engine.
#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace bench {

struct FrameDump {
    struct MeshData {
        std::vector<float> vertices;  // position and normal
        std::vector<uint32_t> indices;
    };
    struct Item {
        int mesh = 0;
        float matrix[16];
        float color[4];
        bool transparent = false;
        bool cull = true;
    };
    struct CameraData {
        float view[16], projection[16];
        float clear[3];
        bool clearColor = true;
        std::vector<Item> items;
    };
    struct Quad {
        engine::Vector2 corners[4];
        float color[4];
    };
    std::vector<MeshData> meshes;
    std::vector<CameraData> cameras;
    std::vector<Quad> ui;
    int screenWidth = 0, screenHeight = 0;
    bool fog = false;
    float fogColor[3] = {}, fogStart = 0.f, fogEnd = 1.f;
    float lightDirection[3] = {0.f, 0.f, 1.f}, lightColor[3] = {};
    float ambient[3] = {};
    size_t triangles = 0;
};

// Hands every call on to the backend it wraps; armed, it copies the next frame into a dump.
class DumpingBackend final : public engine::RenderBackend {
public:
    explicit DumpingBackend(std::unique_ptr<engine::RenderBackend> inner) : m_inner(std::move(inner)) {}
    void Arm(FrameDump* into) { m_into = into; }
    bool done() const { return m_done; }

    void BeginFrame(const engine::RenderEnvironment& e) override;
    void DrawCamera(const engine::CameraFrame& f) override;
    void Blit(const engine::BlitCommand& b) override { m_inner->Blit(b); }
    void DrawUI(const engine::UIFrame& f) override;
    bool DrawsUI() const override { return m_inner->DrawsUI(); }
    bool DrawsScene() const override { return m_inner->DrawsScene(); }
    void EndFrame() override;

private:
    std::unique_ptr<engine::RenderBackend> m_inner;
    FrameDump* m_into = nullptr;
    bool m_recording = false, m_done = false;
    std::vector<std::pair<const engine::Mesh*, int>> m_meshIndex;
};

class PlainGlFloor {
public:
    // Its own offscreen window of width x height; none, with the reason in error.
    static std::unique_ptr<PlainGlFloor> Open(const FrameDump& dump, int width, int height,
                                              std::string& error);
    ~PlainGlFloor();
    // One frame drawn, shown and waited for.
    void Frame();
    // Makes its context current (before Frame, when another context was used since).
    void MakeCurrent();
    int lastDrawCalls() const { return m_drawCalls; }

private:
    PlainGlFloor(const FrameDump& dump) : m_dump(dump) {}
    const FrameDump& m_dump;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    unsigned m_program = 0, m_uiProgram = 0;
    int m_view = -1, m_projection = -1, m_fog = -1, m_fogColor = -1, m_fogRange = -1, m_lightDirection = -1,
        m_lightColor = -1, m_ambient = -1, m_screen = -1;
    std::vector<unsigned> m_vaos, m_vbos, m_ebos;
    std::vector<int> m_indexCounts;
    unsigned m_instanceVbo = 0, m_uiVao = 0, m_uiVbo = 0;
    std::vector<float> m_instances, m_uiVertices;
    int m_drawCalls = 0;
};

}  // namespace bench
