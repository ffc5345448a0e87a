/*
 * Tracks the size, sampling and created state of render textures. A real change of size or
 * sampling releases the texture, and the next Create brings it back.
 */
#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

RenderTexture::RenderTexture(int w, int h, int depthBits, RenderTextureFormat fmt, RenderTextureReadWrite rw)
    : Texture(std::max(w, 1), std::max(h, 1)),
      m_depth(depthBits == 0 || depthBits == 16 || depthBits == 24 || depthBits == 32 ? depthBits : 24),
      m_format(fmt),
      m_readWrite(rw) {}

void RenderTexture::SetAntiAliasing(int samples) {
    // Rounds down to a supported count: 5 gives 4, and 0 or less gives 1.
    int s = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 1;
    if (s == m_antiAliasing) return;
    m_antiAliasing = s;
    Release();
}

void RenderTexture::SetSize(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w == m_width && h == m_height) return;
    m_width = w;
    m_height = h;
    Release();
}

bool RenderTexture::Create() {
    if (!m_created) {
        m_created = true;
        // Moves only when the created state flips, so repeated Create calls cause no rebuild.
        ++m_version;
    }
    return true;
}

void RenderTexture::Release() {
    if (m_created) {
        m_created = false;
        ++m_version;
    }
}

}  // namespace engine
