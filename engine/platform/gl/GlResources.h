#pragma once
// The GPU copies the GL backend draws from, made on first use and let go when unused for a while:
// meshes (vertex and index buffers with their vertex arrays), render targets, pictures read from
// the assets, a white texture for the untextured, and the buffer of per-instance data that every
// mesh's vertex array reads. Needs the current GL context for its whole life.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {
class Mesh;
class RenderTexture;
class Texture;
}  // namespace engine

namespace engine::platform::gl {

// Floats per mesh instance: the model matrix, then the colour.
inline constexpr int kInstanceFloats = 20;

class GlResources {
public:
    struct MeshGpu {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indices = 0;
        uint32_t version = 0;
        uint64_t lastUsed = 0;
    };
    struct TargetGpu {
        unsigned fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        uint32_t version = UINT32_MAX;
        uint64_t lastUsed = 0;
    };

    explicit GlResources(std::filesystem::path assetsRoot);
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    // A new frame: what is used from now on counts as used in it.
    void BeginFrame() { ++m_frame; }
    // Lets go of copies unused for a while (checked every 60 frames).
    void Evict();

    // The mesh on the GPU, uploaded again when it changed; none for a mesh without triangles.
    MeshGpu* Mesh(const engine::Mesh& mesh);
    TargetGpu& Target(RenderTexture& target);
    // The picture "<path>.png" (or the path as given) under the assets folder, with its size in
    // pixels; the white texture and size 0 when it is missing or unreadable.
    unsigned Picture(std::string_view path, int* width = nullptr, int* height = nullptr);
    // A texture object's GPU texture (a render target's colour, a file's picture); white for none.
    unsigned TextureFor(const Texture* texture);
    unsigned white() const { return m_white; }
    // Per-instance data of the meshes drawn next: matrices and colours, kInstanceFloats each.
    unsigned instanceBuffer() const { return m_instances; }

private:
    struct FileTexture {
        unsigned id = 0;  // 0: the file is missing; the white texture stands in
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    std::filesystem::path m_assetsRoot;
    unsigned m_white = 0;
    unsigned m_instances = 0;
    uint64_t m_frame = 0;
    std::unordered_map<uint64_t, MeshGpu> m_meshes;
    std::unordered_map<uint64_t, TargetGpu> m_targets;
    std::unordered_map<std::string, FileTexture, PathHash, std::equal_to<>> m_files;
};

}  // namespace engine::platform::gl
