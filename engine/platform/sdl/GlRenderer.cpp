#include "engine/platform/sdl/GlRenderer.h"

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/gl/GlShaders.h"
#include "engine/platform/image/Mipmaps.h"
#include "engine/platform/sdl/TextAtlas.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine::platform {
namespace {

constexpr int kTransparentQueue = 2500;
// GPU copies not used for this many frames are let go.
constexpr uint64_t kEvictAfterFrames = 300;
constexpr int kInstanceFloats = 20;  // model matrix, colour
constexpr int kParticleFloats = 8;   // centre and size, colour
constexpr int kUiFloats = 12;        // position and uv, colour, fill

GLuint Link(const gl::ProgramSource& source) {
    std::string error;
    const GLuint p = gl::LinkProgram(source, error);
    if (!error.empty()) Log::Error("GL: the " + source.name + " program: " + error);
    return p;
}

bool Unlit(const Material* m) {
    if (!m) return false;
    const std::string& s = m->shader;
    return s.find("Unlit") != std::string::npos || s.find("Sprites") != std::string::npos ||
           s.find("UI") != std::string::npos;
}

struct MeshProgram {
    GLuint id = 0;
    GLint view, projection, texture, ambient, lightDirection, lightColor;
    GLint fogMode, fogColor, fogParams;
};
struct ParticleProgram {
    GLuint id = 0;
    GLint view, projection, right, up, fogMode, fogColor, fogParams;
};
struct UiProgram {
    GLuint id = 0;
    GLint screen, texture;
};
struct BlitProgram {
    GLuint id = 0;
    GLint texture, second, tint, blend;
};

}  // namespace

struct GlRenderer::Impl {
    struct MeshGpu {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indices = 0;
        uint32_t version = 0;
        uint64_t lastUsed = 0;
    };
    struct TargetGpu {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        uint32_t version = UINT32_MAX;
        uint64_t lastUsed = 0;
    };
    struct FileTexture {
        GLuint id = 0;  // 0: the file is missing; the white texture stands in
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    // One instanced draw: a run of items sharing mesh, texture and shading.
    struct Batch {
        const Mesh* mesh;
        GLuint texture;
        int variant;  // gl::MeshVariantIndex
        bool cull;
        int first;  // in instances
        int count;
    };
    struct SortEntry {
        uint64_t mesh;
        GLuint texture;
        int variant;
        bool cull;
        uint32_t item;
    };

    Impl(std::filesystem::path font, std::filesystem::path assets)
        : text(std::move(font), assets), assetsRoot(std::move(assets)) {}

    TextAtlas text;
    std::filesystem::path assetsRoot;
    // Linked when a draw first needs the variant: a frame uses two or three of them.
    MeshProgram meshVariants[gl::kMeshVariantCount];
    ParticleProgram particle;
    UiProgram ui;
    BlitProgram blit;
    GLuint white = 0;
    GLuint atlas = 0;
    uint32_t atlasGeneration = UINT32_MAX;
    GLuint instanceVbo = 0;
    GLuint particleVao = 0, particleVbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint emptyVao = 0;
    std::unordered_map<uint64_t, MeshGpu> meshes;
    std::unordered_map<uint64_t, TargetGpu> targets;
    std::unordered_map<std::string, FileTexture> files;
    std::vector<float> instances;
    std::vector<Batch> batches;
    std::vector<SortEntry> sorted;
    std::vector<float> uiVertices;
    std::vector<GlyphQuad> glyphs;
    RenderEnvironment env;
    uint64_t frame = 0;
    int drawCalls = 0, lastDrawCalls = 0;
    double lastFrameMs = 0.0;
    std::chrono::steady_clock::time_point lastFrameEnd{};
    bool statsOverlay = false;
    int drawableWidth = 1, drawableHeight = 1;
    Viewport viewport;
    std::string statsText;

    void Init();
    void Release();
    MeshProgram& MeshVariant(int index);
    MeshGpu* Upload(const Mesh& m);
    TargetGpu& Target(RenderTexture& rt);
    // The picture's texture, and its size in pixels where the file was read (0 otherwise).
    GLuint FileTextureFor(const std::string& path, int* width = nullptr, int* height = nullptr);
    // A sliced image: the picture's corners keep their size (a pixel of the picture is a unit of
    // the canvas) and its middle row and column stretch, as nine quads.
    void AddSlicedQuads(const UIDrawItem& item, int textureWidth, int textureHeight);
    GLuint TextureFor(const Texture* t);
    void BindTarget(RenderTexture* target);
    void SetFog(GLint mode, GLint color, GLint params);
    void DrawMeshes(const CameraFrame& frame);
    void FlushBatches(const CameraFrame& frame);
    void DrawParticles(const CameraFrame& frame, const DrawItem& item);
    void AddQuad(const Vector2 c[4], Color color, float mode, float method, float amount, float u0, float v0,
                 float u1, float v1);
    void FlushUi(GLuint texture, float screenW, float screenH);
    void UploadAtlas();
    void DrawStats();
    void Evict();
};

MeshProgram& GlRenderer::Impl::MeshVariant(int index) {
    MeshProgram& mesh = meshVariants[index];
    if (mesh.id) return mesh;
    mesh.id = Link(gl::MeshProgram(gl::Dialect::Gl33Core, gl::MeshVariantAt(index)));
    mesh.view = glGetUniformLocation(mesh.id, "uView");
    mesh.projection = glGetUniformLocation(mesh.id, "uProjection");
    mesh.texture = glGetUniformLocation(mesh.id, "uTexture");
    mesh.ambient = glGetUniformLocation(mesh.id, "uAmbient");
    mesh.lightDirection = glGetUniformLocation(mesh.id, "uLightDirection");
    mesh.lightColor = glGetUniformLocation(mesh.id, "uLightColor");
    mesh.fogMode = glGetUniformLocation(mesh.id, "uFogMode");
    mesh.fogColor = glGetUniformLocation(mesh.id, "uFogColor");
    mesh.fogParams = glGetUniformLocation(mesh.id, "uFogParams");
    return mesh;
}

void GlRenderer::Impl::Init() {
    particle.id = Link(gl::ParticleProgram(gl::Dialect::Gl33Core));
    particle.view = glGetUniformLocation(particle.id, "uView");
    particle.projection = glGetUniformLocation(particle.id, "uProjection");
    particle.right = glGetUniformLocation(particle.id, "uRight");
    particle.up = glGetUniformLocation(particle.id, "uUp");
    particle.fogMode = glGetUniformLocation(particle.id, "uFogMode");
    particle.fogColor = glGetUniformLocation(particle.id, "uFogColor");
    particle.fogParams = glGetUniformLocation(particle.id, "uFogParams");

    ui.id = Link(gl::UiProgram(gl::Dialect::Gl33Core));
    ui.screen = glGetUniformLocation(ui.id, "uScreen");
    ui.texture = glGetUniformLocation(ui.id, "uTexture");

    blit.id = Link(gl::BlitProgram(gl::Dialect::Gl33Core));
    blit.texture = glGetUniformLocation(blit.id, "uTexture");
    blit.second = glGetUniformLocation(blit.id, "uSecond");
    blit.tint = glGetUniformLocation(blit.id, "uTint");
    blit.blend = glGetUniformLocation(blit.id, "uBlend");

    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, TextAtlas::kSize, TextAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenBuffers(1, &instanceVbo);

    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleVbo);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    for (GLuint i = 0; i < 2; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float),
                              reinterpret_cast<void*>(i * 4 * sizeof(float)));
        glVertexAttribDivisor(i, 1);
    }

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, kUiFloats * sizeof(float),
                              reinterpret_cast<void*>(i * 4 * sizeof(float)));
    }
    glGenVertexArrays(1, &emptyVao);
    glBindVertexArray(0);

    instances.reserve(4096 * kInstanceFloats);
    batches.reserve(256);
    sorted.reserve(4096);
    uiVertices.reserve(4096 * kUiFloats);
    glyphs.reserve(512);
}

void GlRenderer::Impl::Release() {
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [id, t] : targets) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    for (auto& [path, f] : files)
        if (f.id) glDeleteTextures(1, &f.id);
    meshes.clear();
    targets.clear();
    files.clear();
    for (MeshProgram& m : meshVariants)
        if (m.id) glDeleteProgram(m.id);
    const GLuint programs[] = {particle.id, ui.id, blit.id};
    for (GLuint p : programs) glDeleteProgram(p);
    const GLuint textures[] = {white, atlas};
    glDeleteTextures(2, textures);
    const GLuint buffers[] = {instanceVbo, particleVbo, uiVbo};
    glDeleteBuffers(3, buffers);
    const GLuint arrays[] = {particleVao, uiVao, emptyVao};
    glDeleteVertexArrays(3, arrays);
}

GlRenderer::Impl::MeshGpu* GlRenderer::Impl::Upload(const Mesh& m) {
    if (m.vertices.empty() || m.triangles.empty()) return nullptr;
    MeshGpu& g = meshes[m.uid()];
    g.lastUsed = frame;
    if (g.vao && g.version == m.version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    g.version = m.version();
    const size_t n = m.vertices.size();
    std::vector<float> data(n * 8, 0.f);
    for (size_t i = 0; i < n; ++i) {
        float* v = &data[i * 8];
        v[0] = m.vertices[i].x;
        v[1] = m.vertices[i].y;
        v[2] = m.vertices[i].z;
        if (i < m.normals.size()) {
            v[3] = m.normals[i].x;
            v[4] = m.normals[i].y;
            v[5] = m.normals[i].z;
        }
        if (i < m.uv.size()) {
            v[6] = m.uv[i].x;
            v[7] = m.uv[i].y;
        }
    }
    // Indices past the vertices would read outside the buffer; such a triangle is dropped.
    std::vector<uint32_t> indices;
    indices.reserve(m.triangles.size());
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3)
        if (m.triangles[t] < n && m.triangles[t + 1] < n && m.triangles[t + 2] < n)
            indices.insert(indices.end(), {m.triangles[t], m.triangles[t + 1], m.triangles[t + 2]});
    g.indices = static_cast<GLsizei>(indices.size());
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(6 * sizeof(float)));
    // The per-instance attributes read the shared instance buffer; their offsets are set per draw.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint i = 3; i <= 7; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    return &g;
}

GlRenderer::Impl::TargetGpu& GlRenderer::Impl::Target(RenderTexture& rt) {
    TargetGpu& t = targets[rt.uid()];
    t.lastUsed = frame;
    if (t.fbo && t.version == rt.version() && t.width == rt.width() && t.height == rt.height()) return t;
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenTextures(1, &t.color);
    }
    t.version = rt.version();
    t.width = rt.width();
    t.height = rt.height();
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (rt.depth() > 0) {
        if (!t.depth) glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.width, t.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    } else if (t.depth) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &t.depth);
        t.depth = 0;
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("GL: render texture '" + rt.name + "' of " + std::to_string(t.width) + "x" +
                   std::to_string(t.height) + " cannot be drawn into");
    return t;
}

GLuint GlRenderer::Impl::FileTextureFor(const std::string& path, int* width, int* height) {
    if (width) *width = 0;
    if (height) *height = 0;
    if (path.empty()) return white;
    auto it = files.find(path);
    if (it == files.end()) {
        FileTexture f;
        // A picture is "<path>.png" under the assets folder (or the path as given, with its ending).
        std::optional<std::string> bytes;
        if (Resources::IsSafeRelative(path)) {
            bytes = ReadFile(assetsRoot / (path + ".png"));
            if (!bytes) bytes = ReadFile(assetsRoot / path);
        }
        int w = 0, h = 0, channels = 0;
        stbi_uc* px = bytes ? stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                                    static_cast<int>(bytes->size()), &w, &h, &channels, 4)
                            : nullptr;
        if (bytes && !px) Log::Error("GL: picture '" + path + "' cannot be read: " + stbi_failure_reason());
        if (px) {
            // Files list rows from the top; textures from the bottom.
            std::vector<uint8_t> flipped(static_cast<size_t>(w) * h * 4);
            for (int y = 0; y < h; ++y)
                std::memcpy(&flipped[static_cast<size_t>(y) * w * 4],
                            px + static_cast<size_t>(h - 1 - y) * w * 4, static_cast<size_t>(w) * 4);
            stbi_image_free(px);
            glGenTextures(1, &f.id);
            f.width = w;
            f.height = h;
            glBindTexture(GL_TEXTURE_2D, f.id);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
            int level = 0;
            for (const ImageLevel& smaller : MipChain(flipped.data(), w, h))
                glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, smaller.width, smaller.height, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, smaller.rgba.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        it = files.emplace(path, f).first;
    }
    it->second.lastUsed = frame;
    if (!it->second.id) return white;
    if (width) *width = it->second.width;
    if (height) *height = it->second.height;
    return it->second.id;
}

GLuint GlRenderer::Impl::TextureFor(const Texture* t) {
    if (!t) return white;
    if (auto* rt = dynamic_cast<const RenderTexture*>(t)) {
        auto& target = Target(*const_cast<RenderTexture*>(rt));
        return target.color;
    }
    if (auto* file = dynamic_cast<const Texture2D*>(t)) return FileTextureFor(file->path);
    return white;
}

void GlRenderer::Impl::BindTarget(RenderTexture* target) {
    if (target) {
        TargetGpu& t = Target(*target);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glViewport(0, 0, t.width, t.height);
        glDisable(GL_SCISSOR_TEST);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
        glEnable(GL_SCISSOR_TEST);
    }
}

void GlRenderer::Impl::SetFog(GLint mode, GLint color, GLint params) {
    glUniform1i(mode, env.fog ? static_cast<int>(env.fogMode) : 0);
    glUniform4f(color, env.fogColor.r, env.fogColor.g, env.fogColor.b, env.fogColor.a);
    glUniform3f(params, env.fogDensity, env.fogStartDistance, env.fogEndDistance);
}

void GlRenderer::Impl::FlushBatches(const CameraFrame& frame) {
    if (batches.empty()) return;
    float dirs[RenderEnvironment::kMaxLights * 3] = {}, colors[RenderEnvironment::kMaxLights * 3] = {};
    for (int i = 0; i < env.lightCount; ++i) {
        const DirectionalLightData& l = env.lights[i];
        Vector3 d = l.direction.normalized();
        dirs[i * 3] = d.x;
        dirs[i * 3 + 1] = d.y;
        dirs[i * 3 + 2] = d.z;
        colors[i * 3] = l.color.r * l.intensity;
        colors[i * 3 + 1] = l.color.g * l.intensity;
        colors[i * 3 + 2] = l.color.b * l.intensity;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)), instances.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    int current = -1;
    for (const Batch& b : batches) {
        MeshGpu* g = Upload(*b.mesh);
        if (!g) continue;
        if (b.variant != current) {
            // The frame's uniforms go to each program as the flush first uses it.
            current = b.variant;
            const MeshProgram& mesh = MeshVariant(current);
            glUseProgram(mesh.id);
            glUniformMatrix4fv(mesh.view, 1, GL_FALSE, &frame.view.m[0][0]);
            glUniformMatrix4fv(mesh.projection, 1, GL_FALSE, &frame.projection.m[0][0]);
            glUniform1i(mesh.texture, 0);
            glUniform3f(mesh.ambient, env.ambientLight.r, env.ambientLight.g, env.ambientLight.b);
            glUniform3fv(mesh.lightDirection, RenderEnvironment::kMaxLights, dirs);
            glUniform3fv(mesh.lightColor, RenderEnvironment::kMaxLights, colors);
            SetFog(mesh.fogMode, mesh.fogColor, mesh.fogParams);
        }
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const size_t base = static_cast<size_t>(b.first) * kInstanceFloats * sizeof(float);
        for (GLuint i = 0; i < 5; ++i)
            glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                                  reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
        glBindTexture(GL_TEXTURE_2D, b.texture);
        if (b.cull)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        glDrawElementsInstanced(GL_TRIANGLES, g->indices, GL_UNSIGNED_INT, nullptr, b.count);
        ++drawCalls;
    }
    glBindVertexArray(0);
    batches.clear();
    instances.clear();
}

namespace {
void PushInstance(std::vector<float>& out, const Matrix4x4& model, Color c) {
    out.insert(out.end(), &model.m[0][0], &model.m[0][0] + 16);
    out.insert(out.end(), {c.r, c.g, c.b, c.a});
}
}  // namespace

void GlRenderer::Impl::DrawParticles(const CameraFrame& frame, const DrawItem& item) {
    const ParticleSystem* ps = static_cast<const ParticleSystemRenderer*>(item.renderer)->system();
    if (!ps || ps->particleCount() == 0) return;
    const Color tint = item.material ? item.material->color() : Color::white();
    instances.clear();
    for (const Particle& p : ps->particles()) {
        const Color c = p.color * tint;
        instances.insert(instances.end(),
                         {p.position.x, p.position.y, p.position.z, p.size, c.r, c.g, c.b, c.a});
    }
    glUseProgram(particle.id);
    glUniformMatrix4fv(particle.view, 1, GL_FALSE, &frame.view.m[0][0]);
    glUniformMatrix4fv(particle.projection, 1, GL_FALSE, &frame.projection.m[0][0]);
    // The camera's right and up axes in the world are the view matrix's first two rows.
    glUniform3f(particle.right, frame.view.Get(0, 0), frame.view.Get(0, 1), frame.view.Get(0, 2));
    glUniform3f(particle.up, frame.view.Get(1, 0), frame.view.Get(1, 1), frame.view.Get(1, 2));
    SetFog(particle.fogMode, particle.fogColor, particle.fogParams);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)), instances.data(),
                 GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, ps->particleCount());
    ++drawCalls;
    glBindVertexArray(0);
    instances.clear();
}

void GlRenderer::Impl::DrawMeshes(const CameraFrame& frame) {
    // Each item as a mesh instance: its mesh (sprites use the quad), texture, shading and colour.
    auto describe = [&](const DrawItem& it, const Mesh*& m, GLuint& tex, int& variant, bool& cull,
                        Matrix4x4& model, Color& color) {
        const Material* mat = it.material;
        color = it.color * (mat ? mat->color() : Color::white());
        model = *it.localToWorld;
        if (it.kind == DrawKind::Sprite) {
            static const std::shared_ptr<Mesh> quad = Mesh::Primitive(PrimitiveType::Quad);
            auto* sr = static_cast<const SpriteRenderer*>(it.renderer);
            m = quad.get();
            tex = !sr->sprite.empty() ? FileTextureFor(sr->sprite)
                                      : TextureFor(mat ? mat->mainTexture().get() : nullptr);
            if (sr->drawMode != SpriteRenderer::DrawMode::Simple)
                model = model * Matrix4x4::Scale({sr->size.x, sr->size.y, 1.f});
            variant = gl::MeshVariantIndex({tex != white, -1});
            cull = false;
            return;
        }
        m = it.mesh;
        tex = TextureFor(mat ? mat->mainTexture().get() : nullptr);
        variant = gl::MeshVariantIndex({tex != white, Unlit(mat) ? -1 : env.lightCount});
        cull = true;
    };

    // Opaque items: any order is right with a depth buffer, so the same meshes go together.
    size_t firstTransparent = 0;
    sorted.clear();
    for (; firstTransparent < frame.items.size(); ++firstTransparent) {
        const DrawItem& it = frame.items[firstTransparent];
        if (it.queue >= kTransparentQueue) break;
        if (it.kind != DrawKind::Mesh || !it.mesh) continue;
        const Mesh* m;
        GLuint tex;
        int variant;
        bool cull;
        Matrix4x4 model;
        Color color;
        describe(it, m, tex, variant, cull, model, color);
        sorted.push_back({m->uid(), tex, variant, cull, static_cast<uint32_t>(firstTransparent)});
    }
    std::sort(sorted.begin(), sorted.end(), [](const SortEntry& a, const SortEntry& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.variant != b.variant) return a.variant < b.variant;
        if (a.cull != b.cull) return a.cull < b.cull;
        return a.item < b.item;
    });
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    for (const SortEntry& e : sorted) {
        const DrawItem& it = frame.items[e.item];
        const Mesh* m;
        GLuint tex;
        int variant;
        bool cull;
        Matrix4x4 model;
        Color color;
        describe(it, m, tex, variant, cull, model, color);
        const int index = static_cast<int>(instances.size() / kInstanceFloats);
        PushInstance(instances, model, color);
        if (!batches.empty() && batches.back().mesh == m && batches.back().texture == tex &&
            batches.back().variant == variant && batches.back().cull == cull)
            ++batches.back().count;
        else
            batches.push_back({m, tex, variant, cull, index, 1});
    }
    FlushBatches(frame);

    // Transparent items in draw order, back to front; neighbours that match share a call.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (size_t i = firstTransparent; i < frame.items.size(); ++i) {
        const DrawItem& it = frame.items[i];
        if (it.kind == DrawKind::Particles) {
            FlushBatches(frame);
            DrawParticles(frame, it);
            continue;
        }
        if (it.kind == DrawKind::Mesh && !it.mesh) continue;
        const Mesh* m;
        GLuint tex;
        int variant;
        bool cull;
        Matrix4x4 model;
        Color color;
        describe(it, m, tex, variant, cull, model, color);
        const int index = static_cast<int>(instances.size() / kInstanceFloats);
        PushInstance(instances, model, color);
        if (!batches.empty() && batches.back().mesh == m && batches.back().texture == tex &&
            batches.back().variant == variant && batches.back().cull == cull)
            ++batches.back().count;
        else
            batches.push_back({m, tex, variant, cull, index, 1});
    }
    FlushBatches(frame);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::Impl::AddQuad(const Vector2 c[4], Color color, float mode, float method, float amount,
                               float u0, float v0, float u1, float v1) {
    // Corners bottom-left, top-left, top-right, bottom-right.
    const float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int k : order)
        uiVertices.insert(uiVertices.end(), {c[k].x, c[k].y, uv[k][0], uv[k][1], color.r, color.g, color.b,
                                             color.a, mode, method, amount, 0.f});
}

void GlRenderer::Impl::AddSlicedQuads(const UIDrawItem& item, int tw, int th) {
    const Vector2 o = item.corners[0];
    const Vector2 across = item.corners[3] - o, up = item.corners[1] - o;
    const float w = across.magnitude(), h = up.magnitude();
    if (w <= 0.f || h <= 0.f) return;
    // Corners of half the picture each way, shrunk alike where the rectangle is too small for them.
    const int bx = (tw - 1) / 2, by = (th - 1) / 2;
    const float shrink =
        std::min({1.f, w / (2.f * bx * item.scale + 1e-6f), h / (2.f * by * item.scale + 1e-6f)});
    const float cx = bx * item.scale * shrink / w, cy = by * item.scale * shrink / h;
    const float s[4] = {0.f, cx, 1.f - cx, 1.f}, t[4] = {0.f, cy, 1.f - cy, 1.f};
    // Corners end at the edge of their last pixel; the stretch runs between the middle pixels'
    // centres, so it never blends in a corner's pixels.
    const float cu = static_cast<float>(bx) / tw, cv = static_cast<float>(by) / th;
    const float mu = 0.5f / tw, mv = 0.5f / th;
    const float u0[3] = {0.f, cu + mu, 1.f - cu}, u1[3] = {cu, 1.f - cu - mu, 1.f};
    const float v0[3] = {0.f, cv + mv, 1.f - cv}, v1[3] = {cv, 1.f - cv - mv, 1.f};
    auto at = [&](int i, int j) { return o + across * s[i] + up * t[j]; };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Vector2 c[4] = {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)};
            AddQuad(c, item.color, 0.f, 0.f, 1.f, u0[i], v0[j], u1[i], v1[j]);
        }
}

void GlRenderer::Impl::FlushUi(GLuint texture, float screenW, float screenH) {
    if (uiVertices.empty()) return;
    if (texture == atlas) UploadAtlas();
    glUseProgram(ui.id);
    glUniform2f(ui.screen, screenW, screenH);
    glUniform1i(ui.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(float)),
                 uiVertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVertices.size() / kUiFloats));
    ++drawCalls;
    glBindVertexArray(0);
    uiVertices.clear();
}

void GlRenderer::Impl::UploadAtlas() {
    if (!text.dirty()) return;
    glBindTexture(GL_TEXTURE_2D, atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, TextAtlas::kSize, TextAtlas::kSize, GL_RED, GL_UNSIGNED_BYTE,
                    text.pixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    text.MarkUploaded();
}

void GlRenderer::Impl::DrawStats() {
    char line[96];
    std::snprintf(line, sizeof line, "%.1f ms  %d draw calls", lastFrameMs, lastDrawCalls);
    statsText = line;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const float px = 16.f;
    const float h = std::round(px * 1.6f), w = std::round(px * 16.f);
    const float top = static_cast<float>(drawableHeight);
    const Vector2 bg[4] = {{0.f, top - h}, {0.f, top}, {w, top}, {w, top - h}};
    const int calls = drawCalls;
    AddQuad(bg, Color{0.f, 0.f, 0.f, 0.6f}, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f);
    FlushUi(white, static_cast<float>(drawableWidth), static_cast<float>(drawableHeight));
    glyphs.clear();
    text.Layout({}, static_cast<int>(px), statsText, TextBox{6.f, top - h, w, h}, TextAnchor::MiddleLeft,
                glyphs);
    for (const GlyphQuad& q : glyphs) {
        const Vector2 c[4] = {{q.x0, q.y0}, {q.x0, q.y1}, {q.x1, q.y1}, {q.x1, q.y0}};
        AddQuad(c, Color{1.f, 1.f, 0.6f, 1.f}, 1.f, 0.f, 1.f, q.u0, q.v0, q.u1, q.v1);
    }
    FlushUi(atlas, static_cast<float>(drawableWidth), static_cast<float>(drawableHeight));
    glDisable(GL_BLEND);
    drawCalls = calls;  // the overlay reports the frame, not itself
}

void GlRenderer::Impl::Evict() {
    if (frame % 60 != 0) return;
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frame - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = targets.begin(); it != targets.end();) {
        if (frame - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteFramebuffers(1, &it->second.fbo);
            glDeleteTextures(1, &it->second.color);
            glDeleteRenderbuffers(1, &it->second.depth);
            it = targets.erase(it);
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------------------------------------

GlRenderer::GlRenderer(std::filesystem::path fontFile, std::filesystem::path assetsRoot)
    : m_impl(std::make_unique<Impl>(std::move(fontFile), std::move(assetsRoot))) {
    m_impl->Init();
    m_impl->lastFrameEnd = std::chrono::steady_clock::now();
}

GlRenderer::~GlRenderer() {
    m_impl->Release();
}

void GlRenderer::SetStatsOverlay(bool on) {
    m_impl->statsOverlay = on;
}
bool GlRenderer::statsOverlay() const {
    return m_impl->statsOverlay;
}
int GlRenderer::lastDrawCalls() const {
    return m_impl->lastDrawCalls;
}
double GlRenderer::lastFrameMilliseconds() const {
    return m_impl->lastFrameMs;
}
GlRenderer::Viewport GlRenderer::screenViewport() const {
    return m_impl->viewport;
}

GlRenderer::Viewport GlRenderer::FitScreen(int sw, int sh, int dw, int dh) {
    Viewport v;
    sw = std::max(sw, 1);
    sh = std::max(sh, 1);
    dw = std::max(dw, 1);
    dh = std::max(dh, 1);
    v.scale = std::min(static_cast<float>(dw) / static_cast<float>(sw),
                       static_cast<float>(dh) / static_cast<float>(sh));
    v.width = std::clamp(static_cast<int>(std::lround(static_cast<float>(sw) * v.scale)), 1, dw);
    v.height = std::clamp(static_cast<int>(std::lround(static_cast<float>(sh) * v.scale)), 1, dh);
    v.x = (dw - v.width) / 2;
    v.y = (dh - v.height) / 2;
    return v;
}

void GlRenderer::SetDrawableSize(int width, int height) {
    m_impl->drawableWidth = std::max(width, 1);
    m_impl->drawableHeight = std::max(height, 1);
}

void GlRenderer::BeginFrame(const RenderEnvironment& environment) {
    Impl& d = *m_impl;
    ++d.frame;
    d.env = environment;
    d.drawCalls = 0;
    d.viewport = FitScreen(Screen::width(), Screen::height(), d.drawableWidth, d.drawableHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, d.drawableWidth, d.drawableHeight);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Meshes wind counter-clockwise seen from the front in the engine's left-handed world; the view
    // matrix mirrors z into GL's right-handed space, which makes fronts clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
}

void GlRenderer::DrawCamera(const CameraFrame& frame) {
    Impl& d = *m_impl;
    d.BindTarget(frame.target);
    const auto flags = static_cast<Camera::ClearFlags>(frame.clearFlags);
    if (flags != Camera::ClearFlags::Nothing) {
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (flags == Camera::ClearFlags::SolidColor || flags == Camera::ClearFlags::Skybox) {
            // There is no sky box: the sky is the fog's colour when there is fog, else the background.
            const Color c =
                flags == Camera::ClearFlags::Skybox && d.env.fog ? d.env.fogColor : frame.backgroundColor;
            glClearColor(c.r, c.g, c.b, 1.f);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glDepthMask(GL_TRUE);
        glClear(bits);
    }
    d.DrawMeshes(frame);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::Blit(const BlitCommand& cmd) {
    Impl& d = *m_impl;
    if (!cmd.source) return;
    GLuint source = d.TextureFor(cmd.source);
    GLuint second = d.white;
    float blend = 0.f;
    Color tint = Color::white();
    if (cmd.material) {
        tint = cmd.material->color();
        if (auto t = cmd.material->GetTexture("_SecondTex")) {
            second = d.TextureFor(t.get());
            blend = cmd.material->GetFloat("_Blend");
        }
    }
    d.BindTarget(cmd.destination);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(d.blit.id);
    glUniform1i(d.blit.texture, 0);
    glUniform1i(d.blit.second, 1);
    glUniform4f(d.blit.tint, tint.r, tint.g, tint.b, tint.a);
    glUniform1f(d.blit.blend, blend);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, second);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glBindVertexArray(d.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++d.drawCalls;
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::DrawUI(const UIFrame& frame) {
    Impl& d = *m_impl;
    if (frame.items.empty()) return;
    d.BindTarget(nullptr);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const float sw = static_cast<float>(std::max(frame.screenWidth, 1));
    const float sh = static_cast<float>(std::max(frame.screenHeight, 1));
    const float toDrawable = d.viewport.scale;
    GLuint current = 0;
    for (const UIDrawItem& item : frame.items) {
        if (item.kind == UIDrawKind::Image) {
            auto* img = static_cast<const Image*>(item.graphic);
            int tw = 0, th = 0;
            const GLuint tex = d.FileTextureFor(img->sprite, &tw, &th);
            if (tex != current) {
                d.FlushUi(current, sw, sh);
                current = tex;
            }
            if (img->type == Image::Type::Sliced && tw > 2 && th > 2) {
                d.AddSlicedQuads(item, tw, th);
                continue;
            }
            const bool filled = img->type == Image::Type::Filled;
            d.AddQuad(item.corners, item.color, 0.f, filled ? static_cast<float>(img->fillMethod) + 1.f : 0.f,
                      img->fillAmount(), 0.f, 0.f, 1.f, 1.f);
            continue;
        }
        auto* txt = static_cast<const Text*>(item.graphic);
        float x0 = item.corners[0].x, x1 = x0, y0 = item.corners[0].y, y1 = y0;
        for (const Vector2& c : item.corners) {
            x0 = std::min(x0, c.x);
            x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y);
            y1 = std::max(y1, c.y);
        }
        // Laid out in drawable pixels, so glyphs are rasterised at the size they show.
        const TextBox box{x0 * toDrawable, y0 * toDrawable, (x1 - x0) * toDrawable, (y1 - y0) * toDrawable};
        const int px =
            static_cast<int>(std::lround(static_cast<float>(txt->fontSize) * item.scale * toDrawable));
        if (px <= 0) continue;
        d.glyphs.clear();
        const uint32_t generation = d.text.generation();
        if (!d.text.Layout(txt->font, px, txt->text, box, txt->alignment, d.glyphs)) continue;
        if (d.text.generation() != generation && current == d.atlas) {
            // The atlas started over: quads queued before now point at glyphs that are gone.
            d.uiVertices.clear();
        }
        if (current != d.atlas) {
            d.FlushUi(current, sw, sh);
            current = d.atlas;
        }
        for (const GlyphQuad& q : d.glyphs) {
            const Vector2 c[4] = {{q.x0 / toDrawable, q.y0 / toDrawable},
                                  {q.x0 / toDrawable, q.y1 / toDrawable},
                                  {q.x1 / toDrawable, q.y1 / toDrawable},
                                  {q.x1 / toDrawable, q.y0 / toDrawable}};
            d.AddQuad(c, item.color, 1.f, 0.f, 1.f, q.u0, q.v0, q.u1, q.v1);
        }
    }
    d.FlushUi(current, sw, sh);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::EndFrame() {
    Impl& d = *m_impl;
    if (d.statsOverlay) d.DrawStats();
    d.lastDrawCalls = d.drawCalls;
    const auto now = std::chrono::steady_clock::now();
    d.lastFrameMs = std::chrono::duration<double, std::milli>(now - d.lastFrameEnd).count();
    d.lastFrameEnd = now;
    d.Evict();
}

std::vector<uint8_t> GlRenderer::ReadPixels(int& width, int& height) const {
    const Impl& d = *m_impl;
    width = d.drawableWidth;
    height = d.drawableHeight;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL gives the bottom row first.
    std::vector<uint8_t> out(rows.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * stride],
                    &rows[static_cast<size_t>(height - 1 - y) * stride], stride);
    return out;
}

}  // namespace engine::platform
