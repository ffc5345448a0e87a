/*
 * Turns engine meshes, render textures and picture files into GL objects on request and hands back
 * their names. Mesh and Target keep one entry per uid and upload again when its version differs,
 * Target also when the size does; Picture keeps one entry per path, failures included. TextureFor
 * passes a texture object to whichever of these fits and falls back to the white texture. A lookup
 * stamps the entry it returns with m_frame, which BeginFrame advances and Evict compares, so
 * meshes and targets age only while both are called.
 */
#include "engine/platform/gl/GlResources.h"

#include <stb/stb_image.h>
#include "engine/platform/gl/GlApi.h"

#include <cstring>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/image/Mipmaps.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine::platform::gl {
namespace {
// GPU copies not used for this many frames are let go.
constexpr uint64_t kEvictAfterFrames = 300;
}  // namespace

GlResources::GlResources(std::filesystem::path assetsRoot) : m_assetsRoot(std::move(assetsRoot)) {
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // GL's default minifying filter reads mipmaps; with a single level the texture would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenBuffers(1, &m_instances);
}

GlResources::~GlResources() {
    for (auto& [id, m] : m_meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [id, t] : m_targets) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        // A target without depth has 0 here, which GL's delete calls ignore.
        glDeleteRenderbuffers(1, &t.depth);
    }
    for (auto& [path, f] : m_files)
        if (f.id) glDeleteTextures(1, &f.id);
    glDeleteTextures(1, &m_white);
    glDeleteBuffers(1, &m_instances);
}

// Returns a pointer into the map. It survives later insertions, but not the Evict() that erases
// the entry, so it should not be kept across frames.
GlResources::MeshGpu* GlResources::Mesh(const engine::Mesh& m) {
    if (m.vertices.empty() || m.triangles.empty()) return nullptr;
    MeshGpu& g = m_meshes[m.uid()];
    g.lastUsed = m_frame;
    // The vao test comes first because a new entry has version 0, which could equal the mesh's own
    // version before anything was uploaded.
    if (g.vao && g.version == m.version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    g.version = m.version();
    const size_t n = m.vertices.size();
    // Eight floats a vertex: position, normal, uv. The zero fill stands for normals or uvs when
    // their lists are shorter than the vertex list.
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
    // Leftover indices that make no full triangle are ignored: with 7 indices, t takes 0 and 3,
    // and at 6 the test 8 < 7 ends the loop.
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3)
        if (m.triangles[t] < n && m.triangles[t + 1] < n && m.triangles[t + 2] < n)
            indices.insert(indices.end(), {m.triangles[t], m.triangles[t + 1], m.triangles[t + 2]});
    g.indices = static_cast<int>(indices.size());
    // The vertex array records the element buffer and attribute pointers set while it is bound, so
    // it is bound before them and released only at the end.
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
    glBindBuffer(GL_ARRAY_BUFFER, m_instances);
    // Slots 3 to 7 are five vectors of four floats, which makes the 20 of kInstanceFloats. A
    // divisor of 1 advances them once per instance instead of once per vertex.
    for (GLuint i = 3; i <= 7; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    return &g;
}

// Rebuilding reuses the same framebuffer and texture names and leaves the framebuffer bound, while
// an up-to-date target returns without touching any binding. Callers therefore bind what they need
// themselves.
GlResources::TargetGpu& GlResources::Target(RenderTexture& rt) {
    TargetGpu& t = m_targets[rt.uid()];
    t.lastUsed = m_frame;
    if (t.fbo && t.version == rt.version() && t.width == rt.width() && t.height == rt.height()) return t;
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenTextures(1, &t.color);
    }
    t.version = rt.version();
    t.width = rt.width();
    t.height = rt.height();
    glBindTexture(GL_TEXTURE_2D, t.color);
    // A null pointer only reserves storage: the pixels are undefined until something is drawn or
    // cleared, and a resize loses the old picture.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    // The depth value serves only as a yes or no: 16 and 24 both get the same 24-bit depth with
    // 8-bit stencil buffer.
    if (rt.depth() > 0) {
        if (!t.depth) glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.width, t.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    } else if (t.depth) {
        // Depth was switched off since the last build. The id goes back to 0 so that switching it
        // on again generates a new buffer.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &t.depth);
        t.depth = 0;
    }
    // Logged once per version and size, not every frame, since both were stored above and the next
    // call returns early. The target is returned all the same.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("GL: render texture '" + rt.name + "' of " + std::to_string(t.width) + "x" +
                   std::to_string(t.height) + " cannot be drawn into");
    return t;
}

unsigned GlResources::Picture(std::string_view path, int* width, int* height) {
    // Cleared first, so each path that returns the white texture reports size 0.
    if (width) *width = 0;
    if (height) *height = 0;
    if (path.empty()) return m_white;
    auto it = m_files.find(path);
    if (it == m_files.end()) {
        FileTexture f;
        const std::string name(path);
        // A picture is "<path>.png" under the assets folder (or the path as given, with its ending).
        std::optional<std::string> bytes;
        // A refused name is not read at all and is cached like a missing file. Otherwise the
        // ending is added first: "a.png" is looked for as "a.png.png", then as "a.png".
        if (Resources::IsSafeRelative(name)) {
            bytes = ReadFile(m_assetsRoot / (name + ".png"));
            if (!bytes) bytes = ReadFile(m_assetsRoot / name);
        }
        int w = 0, h = 0, channels = 0;
        // The final 4 asks for RGBA whatever the file holds, so the row arithmetic below can count
        // four bytes a pixel.
        stbi_uc* px = bytes ? stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                                    static_cast<int>(bytes->size()), &w, &h, &channels, 4)
                            : nullptr;
        if (bytes && !px) Log::Error("GL: picture '" + name + "' cannot be read: " + stbi_failure_reason());
        if (px) {
            // Files list rows from the top; textures from the bottom.
            std::vector<uint8_t> flipped(static_cast<size_t>(w) * h * 4);
            // Row y is taken from row h - 1 - y: with h = 3, rows 0, 1, 2 come from 2, 1, 0.
            for (int y = 0; y < h; ++y)
                std::memcpy(&flipped[static_cast<size_t>(y) * w * 4],
                            px + static_cast<size_t>(h - 1 - y) * w * 4, static_cast<size_t>(w) * 4);
            stbi_image_free(px);
            glGenTextures(1, &f.id);
            f.width = w;
            f.height = h;
            glBindTexture(GL_TEXTURE_2D, f.id);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
            // Level 0 is the full picture, so the first smaller image becomes level 1. They are
            // made from the flipped pixels to keep the same row order, and the mipmapped filter
            // below needs the levels to be complete.
            int level = 0;
            for (const ImageLevel& smaller : MipChain(flipped.data(), w, h))
                glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, smaller.width, smaller.height, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, smaller.rgba.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        // Stored even when f.id is 0, so a missing or unreadable picture costs one attempt and
        // later calls skip the disk.
        it = m_files.emplace(name, f).first;
    }
    it->second.lastUsed = m_frame;
    if (!it->second.id) return m_white;
    if (width) *width = it->second.width;
    if (height) *height = it->second.height;
    return it->second.id;
}

unsigned GlResources::TextureFor(const Texture* t) {
    if (!t) return m_white;
    // Target() may create or resize the GPU copy, so sampling a render texture nothing has drawn
    // into still yields a valid name, and counts as a use.
    if (auto* rt = dynamic_cast<const RenderTexture*>(t))
        return Target(*const_cast<RenderTexture*>(rt)).color;
    if (auto* file = dynamic_cast<const Texture2D*>(t)) return Picture(file->path);
    return m_white;
}

void GlResources::Evict() {
    // With checks at multiples of 60, a copy goes 301 to 360 frames after its last use: one last
    // used in frame 10 has age 290 at frame 300 and stays, then age 350 at frame 360 and is freed.
    if (m_frame % 60 != 0) return;
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (m_frame - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            // erase returns the next entry, so the iterator advances only in the other branch.
            it = m_meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_targets.begin(); it != m_targets.end();) {
        if (m_frame - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteFramebuffers(1, &it->second.fbo);
            glDeleteTextures(1, &it->second.color);
            glDeleteRenderbuffers(1, &it->second.depth);
            it = m_targets.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::platform::gl
