// The desktop's rasteriser behind the glyph atlas: SDL2_ttf with light hinting.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "engine/platform/text/FontFile.h"

namespace engine::platform {

namespace {

// One open font file used at many pixel sizes. Each public call first sets the size it needs
// through Use, so calls for different sizes can be mixed freely.
class SdlFontFile final : public FontFile {
public:
    // Takes over the font together with one TTF_Init reference; the destructor gives both back,
    // the font first because closing it needs the library.
    explicit SdlFontFile(TTF_Font* font) : m_font(font) {}
    ~SdlFontFile() override {
        TTF_CloseFont(m_font);
        // Each open file holds one reference on the library (TTF_Init counts them).
        TTF_Quit();
    }

    int LineSkip(int pixelSize) override {
        Use(pixelSize);
        return TTF_FontLineSkip(m_font);
    }

    // Returns false only when the font gives no metrics for the character, and then g and alpha
    // are untouched. A character that has metrics but no visible pixels, such as a space, returns
    // true with its advance and an empty box.
    bool Rasterise(uint32_t cp, int pixelSize, Glyph& g, std::vector<uint8_t>& alpha) override {
        Use(pixelSize);
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(m_font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
        g = {};
        g.advance = advance;
        alpha.clear();
        SDL_Surface* raw = TTF_RenderGlyph32_Blended(m_font, cp, SDL_Color{255, 255, 255, 255});
        // In ARGB8888 the alpha is the top byte of each 32-bit pixel, which is what the shift by
        // 24 in at relies on.
        SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (raw) SDL_FreeSurface(raw);
        if (!s) return true;
        SDL_LockSurface(s);
        auto at = [&](int x, int y) {
            // Rows are stepped by pitch, in bytes, because a surface's row may be padded beyond
            // its width.
            const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
            return static_cast<uint8_t>(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
        };
        // The cropped box of the pixels that show.
        int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (at(x, y)) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        // x1 is still -1 when no pixel showed. Otherwise both ends are inclusive: columns 2 to 6
        // give w = 5 and offX = 2. The offsets count from the rendered surface's top-left corner,
        // and alpha holds w * h bytes without padding.
        if (x1 >= 0) {
            g.w = x1 - x0 + 1;
            g.h = y1 - y0 + 1;
            g.offX = x0;
            g.offTop = y0;
            alpha.reserve(static_cast<size_t>(g.w) * g.h);
            for (int y = 0; y < g.h; ++y)
                for (int x = 0; x < g.w; ++x) alpha.push_back(at(x0 + x, y0 + y));
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
        return true;
    }

    int Kerning(uint32_t left, uint32_t right, int pixelSize) override {
        Use(pixelSize);
        return TTF_GetFontKerningSizeGlyphs32(m_font, left, right);
    }

private:
    // The file is shared by every size; setting the size is skipped when it is already in use.
    void Use(int pixelSize) {
        if (m_size == pixelSize) return;
        TTF_SetFontSize(m_font, pixelSize);
        m_size = pixelSize;
    }

    TTF_Font* m_font;
    // Starts at 0 and not at the size the file was opened with, so the first real size is set in
    // the font.
    int m_size = 0;
};

}  // namespace

std::unique_ptr<FontFile> OpenFontFile(const std::filesystem::path& file, std::string& error) {
    if (TTF_Init() != 0) {
        error = std::string("SDL2_ttf could not start: ") + TTF_GetError();
        return nullptr;
    }
    // The size given here is only a start; Use replaces it before anything is measured or drawn.
    TTF_Font* font = TTF_OpenFont(file.c_str(), 4);
    if (!font) {
        // The message is copied before TTF_Quit, which returns the reference taken above, as no
        // SdlFontFile exists to do it.
        error = TTF_GetError();
        TTF_Quit();
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return std::make_unique<SdlFontFile>(font);
}

}  // namespace engine::platform
