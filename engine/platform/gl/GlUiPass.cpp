#include "engine/platform/gl/GlUiPass.h"

#include "engine/platform/gl/GlApi.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/gl/GlResources.h"
#include "engine/platform/gl/GlShaders.h"

namespace engine::platform::gl {
namespace {
constexpr int kUiFloats = 12;  // position and uv, colour, fill
}  // namespace

GlUiPass::GlUiPass(GlResources& resources, std::filesystem::path fontFile,
                   const std::filesystem::path& assetsRoot)
    : m_resources(resources), m_text(std::move(fontFile), assetsRoot) {
    glGenTextures(1, &m_atlas);
    glBindTexture(GL_TEXTURE_2D, m_atlas);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, TextAtlas::kSize, TextAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, kUiFloats * sizeof(float),
                              reinterpret_cast<void*>(i * 4 * sizeof(float)));
    }
    glBindVertexArray(0);
    m_vertices.reserve(4096 * kUiFloats);
    m_glyphs.reserve(512);
    m_outlines.reserve(512);
}

GlUiPass::~GlUiPass() {
    for (ProgramGl& p : m_programs)
        if (p.id) glDeleteProgram(p.id);
    glDeleteTextures(1, &m_atlas);
    glDeleteBuffers(1, &m_vbo);
    glDeleteVertexArrays(1, &m_vao);
}

GlUiPass::ProgramGl& GlUiPass::Program(UiVariant variant) {
    ProgramGl& p = m_programs[static_cast<int>(variant)];
    if (p.id) return p;
    const ProgramSource source = UiProgram(kDialect, variant);
    std::string error;
    p.id = LinkProgram(source, error);
    if (!error.empty()) Log::Error("GL: the " + source.name + " program: " + error);
    p.screen = glGetUniformLocation(p.id, "uScreen");
    p.texture = glGetUniformLocation(p.id, "uTexture");
    return p;
}

void GlUiPass::AddQuad(const Vector2 c[4], Color color, float mode, float method, float amount, float u0,
                       float v0, float u1, float v1) {
    // Corners bottom-left, top-left, top-right, bottom-right.
    const float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int k : order)
        m_vertices.insert(m_vertices.end(), {c[k].x, c[k].y, uv[k][0], uv[k][1], color.r, color.g, color.b,
                                             color.a, mode, method, amount, 0.f});
}

void GlUiPass::AddSlicedQuads(const UIDrawItem& item, int tw, int th) {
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

void GlUiPass::Flush(unsigned texture, UiVariant variant, float screenW, float screenH, int& drawCalls) {
    if (m_vertices.empty()) return;
    if (texture == m_atlas) UploadAtlas();
    const ProgramGl& program = Program(variant);
    glUseProgram(program.id);
    glUniform2f(program.screen, screenW, screenH);
    glUniform1i(program.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(float)),
                 m_vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size() / kUiFloats));
    ++drawCalls;
    glBindVertexArray(0);
    m_vertices.clear();
}

void GlUiPass::UploadAtlas() {
    if (!m_text.dirty()) return;
    glBindTexture(GL_TEXTURE_2D, m_atlas);
    if (m_text.clearFirst()) ClearAtlas();
    // Only the new glyphs: the whole atlas is 4 MB, a glyph a few hundred bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const TextAtlas::Patch& p : m_text.patches())
        glTexSubImage2D(GL_TEXTURE_2D, 0, p.rect.x, p.rect.y, p.rect.w, p.rect.h, GL_RED, GL_UNSIGNED_BYTE,
                        m_text.patchPixels().data() + p.offset);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    m_text.MarkUploaded();
}

// The padding between glyphs must read as empty, and a texture made without pixels holds
// undefined ones. The clear is an upload of zero rows, a strip at a time (no copy of the whole atlas
// in memory): cleared as a framebuffer's attachment instead, the atlas stays a render target to
// Mesa's software renderer, which then, in every frame, finishes drawing the scene before the
// first text can sample it.
void GlUiPass::ClearAtlas() {
    constexpr int kRows = 64;
    const std::vector<uint8_t> zeros(static_cast<size_t>(TextAtlas::kSize) * kRows, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int y = 0; y < TextAtlas::kSize; y += kRows)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, TextAtlas::kSize, std::min(kRows, TextAtlas::kSize - y),
                        GL_RED, GL_UNSIGNED_BYTE, zeros.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void GlUiPass::Draw(const UIFrame& frame, float toDrawable, int& drawCalls) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const float sw = static_cast<float>(std::max(frame.screenWidth, 1));
    const float sh = static_cast<float>(std::max(frame.screenHeight, 1));
    GLuint current = 0;
    UiVariant variant = UiVariant::Plain;
    // Quads are queued while texture and variant stay the same.
    auto use = [&](GLuint tex, UiVariant v) {
        if (tex == current && v == variant) return;
        Flush(current, variant, sw, sh, drawCalls);
        current = tex;
        variant = v;
    };
    for (const UIDrawItem& item : frame.items) {
        if (item.kind == UIDrawKind::Image) {
            int tw = 0, th = 0;
            const GLuint tex = m_resources.Picture(item.picture, &tw, &th);
            const bool filled = item.imageMode == UIImageMode::Filled;
            use(tex, filled ? UiVariant::Filled : UiVariant::Plain);
            if (item.imageMode == UIImageMode::Sliced && tw > 2 && th > 2) {
                AddSlicedQuads(item, tw, th);
                continue;
            }
            AddQuad(item.corners, item.color, 0.f, filled ? static_cast<float>(item.fillMethod) + 1.f : 0.f,
                    item.fillAmount, 0.f, 0.f, 1.f, 1.f);
            continue;
        }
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
            static_cast<int>(std::lround(static_cast<float>(item.fontSize) * item.scale * toDrawable));
        if (px <= 0) continue;
        m_glyphs.clear();
        m_outlines.clear();
        // The rim, in device pixels, laid out in drawable pixels with the glyphs.
        const float rim = item.outlineWidth * item.scale;
        const uint32_t generation = m_text.generation();
        if (!m_text.Layout(item.font, px, item.text, box, item.alignment, m_glyphs, rim * toDrawable,
                           rim > 0.f ? &m_outlines : nullptr))
            continue;
        if (m_text.generation() != generation && current == m_atlas) {
            // The atlas started over: quads queued before now point at glyphs that are gone.
            m_vertices.clear();
        }
        use(m_atlas, UiVariant::Plain);
        // The outline under the glyphs, in its colour.
        auto add = [&](const std::vector<GlyphQuad>& quads, Color color) {
            for (const GlyphQuad& q : quads) {
                const float gx0 = q.x0 / toDrawable, gx1 = q.x1 / toDrawable;
                const float gy0 = q.y0 / toDrawable, gy1 = q.y1 / toDrawable;
                const Vector2 c[4] = {{gx0, gy0}, {gx0, gy1}, {gx1, gy1}, {gx1, gy0}};
                AddQuad(c, color, 1.f, 0.f, 1.f, q.u0, q.v0, q.u1, q.v1);
            }
        };
        add(m_outlines, item.outlineColor);
        add(m_glyphs, item.color);
    }
    Flush(current, variant, sw, sh, drawCalls);
    glDisable(GL_BLEND);
}

void GlUiPass::DrawStatsLine(const std::string& line, int drawableWidth, int drawableHeight, int& drawCalls) {
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const float px = 16.f;
    const float h = std::round(px * 1.6f), w = std::round(px * 16.f);
    const float top = static_cast<float>(drawableHeight);
    const float dw = static_cast<float>(drawableWidth), dh = static_cast<float>(drawableHeight);
    const Vector2 bg[4] = {{0.f, top - h}, {0.f, top}, {w, top}, {w, top - h}};
    AddQuad(bg, Color{0.f, 0.f, 0.f, 0.6f}, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f);
    Flush(m_resources.white(), UiVariant::Plain, dw, dh, drawCalls);
    m_glyphs.clear();
    m_text.Layout({}, static_cast<int>(px), line, TextBox{6.f, top - h, w, h}, TextAnchor::MiddleLeft,
                  m_glyphs);
    for (const GlyphQuad& q : m_glyphs) {
        const Vector2 c[4] = {{q.x0, q.y0}, {q.x0, q.y1}, {q.x1, q.y1}, {q.x1, q.y0}};
        AddQuad(c, Color{1.f, 1.f, 0.6f, 1.f}, 1.f, 0.f, 1.f, q.u0, q.v0, q.u1, q.v1);
    }
    Flush(m_atlas, UiVariant::Plain, dw, dh, drawCalls);
    glDisable(GL_BLEND);
}

}  // namespace engine::platform::gl
