#pragma once
// Images a material can sample: named textures from the assets, and render textures that a camera
// draws into. Drawing backends own the pixels; the model keeps what they need to make them.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/ResourceId.h"

namespace engine {

class Texture {
public:
    virtual ~Texture() = default;
    std::string name;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Unique in the process (a copy gets its own); backends key their copies by it.
    uint64_t uid() const { return m_id.value(); }

protected:
    Texture(int w, int h) : m_width(w), m_height(h) {}
    int m_width;
    int m_height;

private:
    ResourceId m_id;
};

// A texture loaded by its asset path; the backend finds the file.
class Texture2D : public Texture {
public:
    Texture2D(std::string assetPath, int w = 0, int h = 0) : Texture(w, h), path(std::move(assetPath)) {}
    std::string path;
};

enum class RenderTextureFormat : int { ARGB32 = 0, Default = 7, ARGBHalf = 2, Depth = 1 };
// How colour is converted when the project renders in linear space.
enum class RenderTextureReadWrite : int { Default = 0, Linear = 1, sRGB = 2 };

class RenderTexture : public Texture {
public:
    // Sizes below 1 are raised to 1; a depth other than 0, 16, 24 or 32 becomes 24.
    RenderTexture(int w, int h, int depthBits = 24, RenderTextureFormat fmt = RenderTextureFormat::ARGB32,
                  RenderTextureReadWrite rw = RenderTextureReadWrite::Default);

    int depth() const { return m_depth; }
    RenderTextureFormat format() const { return m_format; }
    RenderTextureReadWrite readWrite() const { return m_readWrite; }
    // Samples per pixel: 1, 2, 4 or 8 (others round down to the nearest of these).
    int antiAliasing() const { return m_antiAliasing; }
    void SetAntiAliasing(int samples);
    // Changing the size of a created texture releases it; the backend makes it again on next use.
    void SetSize(int w, int h);

    // The backend's storage exists. Create is implicit at first use by a camera or blit.
    bool IsCreated() const { return m_created; }
    bool Create();
    void Release();
    // Bumped whenever the backend must rebuild its storage.
    uint32_t version() const { return m_version; }

private:
    int m_depth;
    RenderTextureFormat m_format;
    RenderTextureReadWrite m_readWrite;
    int m_antiAliasing = 1;
    bool m_created = false;
    uint32_t m_version = 0;
};

}  // namespace engine
