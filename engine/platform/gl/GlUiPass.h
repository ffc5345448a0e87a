#pragma once
// The UI pass of the GL backend: images (plain, nine-sliced or partly filled) and texts from the
// glyph atlas over the device screen, back to front, as few draw calls as texture changes allow;
// and the frame-statistics line over the whole drawable.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/platform/gl/GlShaders.h"
#include "engine/platform/sdl/TextAtlas.h"
#include "engine/render/RenderBackend.h"

namespace engine::platform::gl {

class GlResources;

class GlUiPass {
public:
    // fontFile is the default font of texts.
    GlUiPass(GlResources& resources, std::filesystem::path fontFile, const std::filesystem::path& assetsRoot);
    ~GlUiPass();
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;

    // The frame's UI into the bound viewport; toDrawable is drawable pixels per device pixel (texts
    // are rasterised at the size they show). Adds its GL draw calls.
    void Draw(const UIFrame& frame, float toDrawable, int& drawCalls);
    // One line of text on a dark strip in the top-left corner of a drawable of the given size.
    void DrawStatsLine(const std::string& line, int drawableWidth, int drawableHeight, int& drawCalls);

private:
    void AddQuad(const Vector2 c[4], Color color, float mode, float method, float amount, float u0, float v0,
                 float u1, float v1);
    // A sliced image: the picture's corners keep their size (a pixel of the picture is a unit of
    // the canvas) and its middle row and column stretch, as nine quads.
    void AddSlicedQuads(const UIDrawItem& item, int textureWidth, int textureHeight);
    // The queued quads in one call, with texture and the variant's program.
    void Flush(unsigned texture, UiVariant variant, float screenWidth, float screenHeight, int& drawCalls);
    // Linked when a frame first draws with it.
    struct ProgramGl {
        unsigned id = 0;
        int screen = -1, texture = -1;
    };
    ProgramGl& Program(UiVariant variant);
    void UploadAtlas();
    void ClearAtlas();

    GlResources& m_resources;
    TextAtlas m_text;
    ProgramGl m_programs[kUiVariantCount];
    unsigned m_atlas = 0;
    unsigned m_vao = 0, m_vbo = 0;
    std::vector<float> m_vertices;
    std::vector<GlyphQuad> m_glyphs, m_outlines;
};

}  // namespace engine::platform::gl
