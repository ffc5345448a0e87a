#pragma once
// Text for the GL backend: glyphs rasterised by the build's font rasteriser (text/FontFile.h) at
// the size they are shown, packed into one
// single-channel atlas texture, and laid out into quads (lines broken at '\n' and at spaces where a
// line would pass the box's width, each line placed by the alignment). A full atlas starts over.
//
// Glyphs are rasterised at a few sizes only, each a quarter octave above the last: a text asked for
// at another size is laid out from the next size up and scaled down, so a text that a tween grows
// or shrinks adds a handful of sizes to the atlas rather than one per frame. Each font file is
// opened once and set to the size in use.
//
// An outline is a glyph of its own in the atlas: the glyph's coverage widened by the rim (a disc
// round every pixel), made once per glyph and rim width, so an outlined text is two quads a glyph.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/platform/text/FontFile.h"
#include "engine/ui/Graphic.h"

namespace engine::platform {

struct GlyphQuad {
    // Pixels, y up.
    float x0, y0, x1, y1;
    // Atlas coordinates of the bottom-left and top-right corners.
    float u0, v0, u1, v1;
};

struct TextBox {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;  // pixels, origin bottom left
};

class TextAtlas {
public:
    static constexpr int kSize = 2048;

    // defaultFont is used for texts without a font of their own and for any font file that cannot be
    // opened; font names are looked up as "<name>.ttf" under assetsRoot.
    TextAtlas(std::filesystem::path defaultFont, std::filesystem::path assetsRoot);
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    // False when no font could be opened at all (the reason went to the log once).
    bool usable() const { return m_usable; }

    // Appends the quads of text at pixelSize in the box; false when nothing can be drawn. With an
    // outline (its width in the box's pixels) and outlineOut, the quads of the glyphs' rims go there,
    // one a glyph that shows, to be drawn under the glyphs.
    bool Layout(std::string_view fontName, int pixelSize, std::string_view text, const TextBox& box,
                TextAnchor alignment, std::vector<GlyphQuad>& out, float outline = 0.f,
                std::vector<GlyphQuad>* outlineOut = nullptr);

    // No copy of the whole atlas is kept: the texture holds it. What changed since the last
    // MarkUploaded is handed over as the new glyphs' pixels, each its own rectangle (rows from the
    // top), after a clear of the whole texture when the atlas is new or started over.
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    struct Patch {
        Rect rect;
        size_t offset = 0;  // into patchPixels(), rect.w * rect.h bytes, rows packed
    };
    bool dirty() const { return m_clearFirst || !m_patches.empty(); }
    bool clearFirst() const { return m_clearFirst; }
    const std::vector<Patch>& patches() const { return m_patches; }
    const std::vector<uint8_t>& patchPixels() const { return m_patchPixels; }
    // The part of the atlas that changed since the last MarkUploaded; the whole atlas after it
    // started over; empty when nothing changed.
    Rect dirtyRect() const { return m_dirty; }
    void MarkUploaded() {
        m_dirty = {};
        m_clearFirst = false;
        m_patches.clear();
        m_patchPixels.clear();
    }
    // The size glyphs of a text asked for at pixelSize are rasterised at (pixelSize or above).
    static int RasterSize(int pixelSize);
    // Font files opened so far.
    int fontsOpened() const { return static_cast<int>(m_opened.size()); }
    // Bumped when the atlas starts over; quads made before then point at glyphs that are gone.
    uint32_t generation() const { return m_generation; }

private:
    struct Glyph {
        bool present = false;            // rasterised with pixels (a space has none)
        int x = 0, y = 0, w = 0, h = 0;  // in the atlas (y down)
        int offX = 0, offTop = 0;        // from the pen position and the line top
        int advance = 0;
    };
    struct Face {
        FontFile* font = nullptr;  // shared by every size of the file
        int pixelSize = 0;
        int lineSkip = 0;
        std::unordered_map<uint32_t, Glyph> glyphs;
        // By code point and rim width in quarters of a raster pixel.
        std::unordered_map<uint64_t, Glyph> outlines;
    };
    Face* FaceFor(std::string_view fontName, int pixelSize);
    // The font file opened once (the default font for a name without a file); none when neither opens.
    FontFile* FileFor(const std::string& fontName);
    void MarkDirty(int x, int y, int w, int h);
    const Glyph* GlyphFor(Face& face, uint32_t codepoint);
    const Glyph* OutlineFor(Face& face, uint32_t codepoint, int rimQuarters);
    // Packs w x h pixels into the atlas as g's; false when the atlas is full.
    bool Store(const uint8_t* pixels, int w, int h, Glyph& g);
    bool Place(int w, int h, int& x, int& y);
    void StartOver();

    std::filesystem::path m_defaultFont;
    std::filesystem::path m_assetsRoot;
    bool m_usable = true;
    bool m_reportedMissing = false;
    std::map<std::pair<std::string, int>, Face> m_faces;
    std::map<std::string, FontFile*, std::less<>> m_files;
    std::vector<std::unique_ptr<FontFile>> m_opened;
    std::vector<uint8_t> m_glyphPixels, m_outlinePixels;
    Rect m_dirty{0, 0, kSize, kSize};
    bool m_clearFirst = true;
    std::vector<Patch> m_patches;
    std::vector<uint8_t> m_patchPixels;
    uint32_t m_generation = 0;
    struct Packer;
    std::unique_ptr<Packer> m_packer;
    std::vector<uint32_t> m_codepoints;
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Line> m_lines;
};

// The code points of UTF-8 text; a malformed byte reads as U+FFFD.
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

}  // namespace engine::platform
