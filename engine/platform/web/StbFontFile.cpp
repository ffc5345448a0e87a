// The browser's rasteriser behind the glyph atlas: stb_truetype, as the page has no FreeType. Sizes
// are em sizes, as SDL2_ttf's point sizes at 72 dpi are, so a text keeps its size across builds.
#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/platform/text/FontFile.h"
#include "engine/platform/text/TrueTypeCheck.h"

namespace engine::platform {

namespace {

// Holds the whole file in memory and works out each result from the font's own units with Scale,
// rounding to whole pixels only at the end. Nothing is cached by size, so calls at different pixel
// sizes can be mixed freely.
class StbFontFile final : public FontFile {
public:
    explicit StbFontFile(std::vector<unsigned char> data) : m_data(std::move(data)) {}

    // Must succeed before any other method is called, since they read the m_info and vertical
    // metrics it fills in. The table check runs first, because stb_truetype follows the file's
    // offsets without knowing its length.
    bool Init(std::string& error) {
        if (error = TrueTypeProblem(m_data.data(), m_data.size()); !error.empty()) return false;
        // Set ahead of the two calls that can fail without a reason of their own, and cleared once
        // both have passed.
        error = "not a TrueType font";
        const int offset = stbtt_GetFontOffsetForIndex(m_data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&m_info, m_data.data(), offset)) return false;
        stbtt_GetFontVMetrics(&m_info, &m_ascent, &m_descent, &m_lineGap);
        error.clear();
        return true;
    }

    int LineSkip(int pixelSize) override {
        // The descent is negative below the baseline, so subtracting it adds to the height. With
        // 1000 units to the em, ascent 800, descent -200 and gap 100, a size of 20 gives 1100 *
        // 0.02 = 22 pixels.
        return static_cast<int>(std::lround((m_ascent - m_descent + m_lineGap) * Scale(pixelSize)));
    }

    bool Rasterise(uint32_t cp, int pixelSize, Glyph& g, std::vector<uint8_t>& alpha) override {
        const int index = stbtt_FindGlyphIndex(&m_info, static_cast<int>(cp));
        // Index 0 is the font's missing-glyph entry; returning here leaves both g and alpha
        // untouched.
        if (index == 0) return false;
        const float scale = Scale(pixelSize);
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&m_info, index, &advance, &bearing);
        g = {};
        g.advance = static_cast<int>(std::lround(advance * scale));
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The box is in pixels around the pen on the baseline, its right and bottom edges
        // exclusive: x from 1 to 9 is 8 wide. With the baseline 16 below the line's top, a y0 of
        // -14 gives an offTop of 2.
        stbtt_GetGlyphBitmapBox(&m_info, index, scale, scale, &x0, &y0, &x1, &y1);
        alpha.clear();
        // A space ends here as a success: its advance is set, its sizes are still zero and alpha
        // is empty.
        if (x1 <= x0 || y1 <= y0) return true;
        g.w = x1 - x0;
        g.h = y1 - y0;
        g.offX = x0;
        // y0 is from the baseline, up negative; the atlas wants it from the line's top.
        g.offTop = static_cast<int>(std::lround(m_ascent * scale)) + y0;
        // One byte per pixel with no padding between rows, hence g.w as the stride too. The scale
        // must be the one the box was measured with, or the glyph would not fit it.
        alpha.resize(static_cast<size_t>(g.w) * g.h);
        stbtt_MakeGlyphBitmap(&m_info, alpha.data(), g.w, g.h, g.w, scale, scale, index);
        return true;
    }

    int Kerning(uint32_t left, uint32_t right, int pixelSize) override {
        const int units =
            stbtt_GetCodepointKernAdvance(&m_info, static_cast<int>(left), static_cast<int>(right));
        return static_cast<int>(std::lround(units * Scale(pixelSize)));
    }

private:
    float Scale(int pixelSize) const {
        return stbtt_ScaleForMappingEmToPixels(&m_info, static_cast<float>(pixelSize));
    }

    // m_info keeps a pointer into these bytes, so they must not be changed or reallocated after
    // Init.
    std::vector<unsigned char> m_data;  // stb_truetype reads the file in place
    stbtt_fontinfo m_info{};
    int m_ascent = 0, m_descent = 0, m_lineGap = 0;
};

}  // namespace

std::unique_ptr<FontFile> OpenFontFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return nullptr;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto font = std::make_unique<StbFontFile>(std::move(data));
    if (!font->Init(error)) {
        return nullptr;
    }
    return font;
}

}  // namespace engine::platform
