#pragma once
// The OpenGL 3.3 core drawing backend. It draws what the render system hands it into the current
// GL context: cameras with their meshes, sprites and particles (lit by the frame's directional
// lights, fogged as the render settings say), render textures and blits, then the UI with text
// from a glyph atlas. The device screen is shown at its own aspect, scaled to fit the drawable and
// centred (the rest is black), so a phone layout keeps its shape in any window.
//
// It takes plain draw items and draws them in the order given (see gl/GlScenePass.h and
// gl/GlUiPass.h); its GPU copies of meshes, targets and pictures are gl/GlResources.h's.
//
// Shading by material shader name: one containing "Unlit", "Sprites" or "UI" is drawn without
// light, any other is lit by the frame's lights. Each item is drawn by the program variant it needs
// (textured or not, unlit or lit by the frame's number of lights; see gl/GlShaders.h). A blit through a
// material tints the source by its "_Color" and mixes in its texture "_SecondTex", when set, by its float
// "_Blend" (0: the source alone).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/RenderBackend.h"

namespace engine::platform {

class GlRenderer final : public RenderBackend {
public:
    // Needs a current GL 3.3 core context; fontFile is the default font of texts.
    GlRenderer(std::filesystem::path fontFile, std::filesystem::path assetsRoot);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The drawable's size in pixels, set before each frame (the window's, which may change).
    void SetDrawableSize(int width, int height);

    void BeginFrame(const RenderEnvironment& environment) override;
    void DrawCamera(const CameraFrame& frame) override;
    void Blit(const BlitCommand& blit) override;
    void DrawUI(const UIFrame& frame) override;
    void EndFrame() override;

    // Draws the frame time and draw calls in the top-left corner from the next frame on.
    void SetStatsOverlay(bool on);
    bool statsOverlay() const;
    // GL draw calls of the last finished frame (the overlay's own not counted).
    int lastDrawCalls() const;
    // Milliseconds between the ends of the last two frames.
    double lastFrameMilliseconds() const;

    // The finished frame in the default framebuffer, top row first, RGBA; call after EndFrame and
    // before the buffers are swapped.
    std::vector<uint8_t> ReadPixels(int& width, int& height) const;

    // Where the device screen sits in the drawable, in pixels from the bottom left.
    struct Viewport {
        int x = 0, y = 0, width = 1, height = 1;
        float scale = 1.f;  // drawable pixels per device pixel
    };
    Viewport screenViewport() const;
    // The viewport the device screen of the given size gets in a drawable of the given size.
    static Viewport FitScreen(int screenWidth, int screenHeight, int drawableWidth, int drawableHeight);
    // The device screen's point (pixels from its bottom left) under a point of a drawable of the
    // given size (pixels from its top left, as a window's or a page's pointer gives them), by the
    // fit that frames are drawn with; outside the picture it lies off the screen.
    static Vector2 DrawableToScreen(float x, float y, int drawableWidth, int drawableHeight);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine::platform
