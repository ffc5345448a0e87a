/*
 * Turns one frame's cameras, blits and UI into GL calls on the current context and measures the
 * time between frames. BeginFrame fits the device screen into the drawable and clears it;
 * DrawCamera, Blit and DrawUI then draw in the order they are called, and EndFrame closes the
 * frame's figures. They share one Impl, whose viewport and draw-call counter BeginFrame renews, so
 * BeginFrame has to come first in a frame. The drawing itself is done by the scene and UI passes,
 * while the code here chooses the framebuffer, the viewport and the scissor box around them.
 */
#include "engine/platform/sdl/GlRenderer.h"

#include "engine/platform/gl/GlApi.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/platform/gl/GlResources.h"
#include "engine/platform/gl/GlScenePass.h"
#include "engine/platform/gl/GlUiPass.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine::platform {

struct GlRenderer::Impl {
    // Both resources and ui take the assets path, so it is passed on as it is; the font goes to ui
    // alone and can be moved.
    Impl(std::filesystem::path font, std::filesystem::path assets)
        : resources(assets), scene(resources), ui(resources, std::move(font), assets) {}

    // Declared before the two passes, which are built with a reference to it: members are made in
    // this order and destroyed in reverse, so the passes go first.
    gl::GlResources resources;
    gl::GlScenePass scene;
    gl::GlUiPass ui;
    RenderEnvironment env;
    int drawCalls = 0, lastDrawCalls = 0;
    double lastFrameMs = 0.0;
    std::chrono::steady_clock::time_point lastFrameEnd{};
    bool statsOverlay = false;
    int drawableWidth = 1, drawableHeight = 1;
    // Computed by BeginFrame and used until the next one, so that drawing, UI scale and scissor
    // agree within a frame.
    Viewport viewport;
    std::string statsText;

    // Draws into the target (none: the device screen's place in the drawable).
    void BindTarget(RenderTexture* target) {
        // The scissor box matters as much as the viewport on the device screen: glClear ignores
        // the viewport, and without the box a camera's clear would paint over the black bars. A
        // render texture is cleared whole, so the test is off there. Callers switch the test off
        // again when they are done.
        if (target) {
            gl::GlResources::TargetGpu& t = resources.Target(*target);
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
};

GlRenderer::GlRenderer(std::filesystem::path fontFile, std::filesystem::path assetsRoot)
    : m_impl(std::make_unique<Impl>(std::move(fontFile), std::move(assetsRoot))) {
    // The first frame's time counts from here, as there is no earlier frame end to measure from.
    m_impl->lastFrameEnd = std::chrono::steady_clock::now();
}

GlRenderer::~GlRenderer() = default;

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

// The smaller of the two ratios makes the whole screen fit. A 1080 x 1920 screen in a 1280 x 720
// drawable gets min(1.185, 0.375) = 0.375, so 405 x 720 pixels at x = 437, y = 0. Sizes below one
// count as one, which keeps the divisions defined.
GlRenderer::Viewport GlRenderer::FitScreen(int sw, int sh, int dw, int dh) {
    Viewport v;
    sw = std::max(sw, 1);
    sh = std::max(sh, 1);
    dw = std::max(dw, 1);
    dh = std::max(dh, 1);
    v.scale = std::min(static_cast<float>(dw) / static_cast<float>(sw),
                       static_cast<float>(dh) / static_cast<float>(sh));
    // Rounding can give 0 for a very thin screen or a pixel too many, hence the clamp to 1..dw and
    // 1..dh.
    v.width = std::clamp(static_cast<int>(std::lround(static_cast<float>(sw) * v.scale)), 1, dw);
    v.height = std::clamp(static_cast<int>(std::lround(static_cast<float>(sh) * v.scale)), 1, dh);
    v.x = (dw - v.width) / 2;
    v.y = (dh - v.height) / 2;
    return v;
}

// Undoes FitScreen: takes off the bar, then divides by the scale. With a 1080 x 1920 screen in a
// 1280 x 720 drawable, the point (640, 360) gives (203 / 0.375, 360 / 0.375), about (541, 960).
Vector2 GlRenderer::DrawableToScreen(float x, float y, int dw, int dh) {
    dh = std::max(dh, 1);
    const Viewport v = FitScreen(Screen::width(), Screen::height(), dw, dh);
    // Drawable rows go down from the top; screen rows go up from the bottom.
    return {(x - static_cast<float>(v.x)) / v.scale,
            (static_cast<float>(dh) - y - static_cast<float>(v.y)) / v.scale};
}

void GlRenderer::SetDrawableSize(int width, int height) {
    m_impl->drawableWidth = std::max(width, 1);
    m_impl->drawableHeight = std::max(height, 1);
}

void GlRenderer::BeginFrame(const RenderEnvironment& environment) {
    Impl& d = *m_impl;
    d.resources.BeginFrame();
    d.env = environment;
    d.drawCalls = 0;
    d.viewport = FitScreen(Screen::width(), Screen::height(), d.drawableWidth, d.drawableHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, d.drawableWidth, d.drawableHeight);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    // The depth clears to its default, 1 (ES names the setter differently, so it is never set).
    glDepthMask(GL_TRUE);
    // The scissor test is off at this point, so the clear reaches the bars as well as the device
    // screen.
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
        // Depth is cleared for each flag but Nothing; colour joins it only for SolidColor and
        // Skybox, so with other flags a camera draws over the picture already there.
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (flags == Camera::ClearFlags::SolidColor || flags == Camera::ClearFlags::Skybox) {
            // There is no sky box: the sky is the fog's colour when there is fog, else the background.
            const Color c =
                flags == Camera::ClearFlags::Skybox && d.env.fog ? d.env.fogColor : frame.backgroundColor;
            glClearColor(c.r, c.g, c.b, 1.f);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        // glClear leaves the depth buffer alone while depth writes are masked, so they are
        // switched on first.
        glDepthMask(GL_TRUE);
        glClear(bits);
    }
    d.scene.Draw(frame, d.env, d.drawCalls);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::Blit(const BlitCommand& cmd) {
    Impl& d = *m_impl;
    if (!cmd.source) return;
    const GLuint source = d.resources.TextureFor(cmd.source);
    // Without a second texture the blend stays 0 and white merely fills the slot.
    GLuint second = d.resources.white();
    float blend = 0.f;
    Color tint = Color::white();
    if (cmd.material) {
        tint = cmd.material->color();
        if (auto t = cmd.material->GetTexture("_SecondTex")) {
            second = d.resources.TextureFor(t.get());
            blend = cmd.material->GetFloat("_Blend");
        }
    }
    d.BindTarget(cmd.destination);
    d.scene.Blit(source, second, tint, blend, d.drawCalls);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::DrawUI(const UIFrame& frame) {
    Impl& d = *m_impl;
    if (frame.items.empty()) return;
    d.BindTarget(nullptr);
    // The viewport's scale is the drawable pixels per device pixel that the UI pass needs to
    // rasterise text at its shown size.
    d.ui.Draw(frame, d.viewport.scale, d.drawCalls);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::EndFrame() {
    Impl& d = *m_impl;
    if (d.statsOverlay) {
        char line[96];
        // The line shows the previous frame's figures, since this frame's time is not known until
        // below. snprintf cuts the text to the buffer if it should ever be longer.
        std::snprintf(line, sizeof line, "%.1f ms  %d draw calls", d.lastFrameMs, d.lastDrawCalls);
        d.statsText = line;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, d.drawableWidth, d.drawableHeight);
        const int calls = d.drawCalls;
        d.ui.DrawStatsLine(d.statsText, d.drawableWidth, d.drawableHeight, d.drawCalls);
        d.drawCalls = calls;  // the overlay reports the frame, not itself
    }
    d.lastDrawCalls = d.drawCalls;
    const auto now = std::chrono::steady_clock::now();
    // Measured from end to end, so the time includes whatever the program did between the frames,
    // not just the drawing.
    d.lastFrameMs = std::chrono::duration<double, std::milli>(now - d.lastFrameEnd).count();
    d.lastFrameEnd = now;
    d.resources.Evict();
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
    // Copies row by row in reverse: with a height of 720, row 0 of the result is GL's row 719.
    for (int y = 0; y < height; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * stride],
                    &rows[static_cast<size_t>(height - 1 - y) * stride], stride);
    return out;
}

}  // namespace engine::platform
