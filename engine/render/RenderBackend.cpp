/*
 * Tallies what each frame hands over instead of drawing it, with running totals beside per-frame
 * counters that BeginFrame zeroes and DrawCamera raises.
 */
#include "engine/render/RenderBackend.h"

namespace engine {

void NullRenderBackend::BeginFrame(const RenderEnvironment& environment) {
    lastEnvironment = environment;
    m_cameras = 0;
    m_items = 0;
}

void NullRenderBackend::DrawCamera(const CameraFrame& frame) {
    ++cameraDraws;
    ++m_cameras;
    drawItems += frame.items.size();
    m_items += static_cast<int>(frame.items.size());
}

void NullRenderBackend::Blit(const BlitCommand& blit) {
    ++blits;
    lastBlit = blit;
}

void NullRenderBackend::DrawUI(const UIFrame& frame) {
    lastUIItemCount = static_cast<int>(frame.items.size());
}

void NullRenderBackend::EndFrame() {
    ++frames;
    // Published only here, so during a frame these two still describe the one before.
    lastCameraCount = m_cameras;
    lastItemCount = m_items;
}

}  // namespace engine
