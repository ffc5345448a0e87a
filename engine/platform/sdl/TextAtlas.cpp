/*
 * Turns UTF-8 text into textured quads, filling a shared glyph atlas on demand. Layout is the way
 * in: it finds the face for the font and raster size, decodes the text, makes the missing glyphs
 * and rims, breaks lines and then emits quads. New pixels collect as patches and a dirty rectangle
 * until MarkUploaded is called. When packing fails, StartOver drops the glyphs of every face and
 * bumps the generation, so quads and glyph pointers from before are stale. The scratch buffers for
 * code points, lines and pixels are members reused from call to call.
 */
#include "engine/platform/sdl/TextAtlas.h"

#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine::platform {

// The context keeps pointers into nodes and into itself, so it has to stay at one address once
// initialised; holding it behind a unique_ptr does that.
struct TextAtlas::Packer {
    stbrp_context context;
    // One node per column of the atlas, the number at which stb_rect_pack need not round widths up
    // to save nodes.
    std::vector<stbrp_node> nodes = std::vector<stbrp_node>(kSize);
};

namespace {
constexpr int kPadding = 1;  // between glyphs, so that filtering never reads a neighbour
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 400;
}  // namespace

// A bad lead byte, a sequence cut off by the end of the text or a wrong continuation byte gives
// one U+FFFD and moves on by one byte only, so the bytes after it are read afresh. E2 82 at the
// end of a text therefore gives two replacements.
void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a sequence.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= s.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
        // bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
}

TextAtlas::TextAtlas(std::filesystem::path defaultFont, std::filesystem::path assetsRoot)
    : m_defaultFont(std::move(defaultFont)),
      m_assetsRoot(std::move(assetsRoot)),
      m_packer(std::make_unique<Packer>()) {
    stbrp_init_target(&m_packer->context, kSize, kSize, m_packer->nodes.data(),
                      static_cast<int>(m_packer->nodes.size()));
    m_codepoints.reserve(256);
}

// Defined here, where Packer is a complete type, as the unique_ptr's deleter needs.
TextAtlas::~TextAtlas() = default;

// Faces and open fonts stay, so a Face pointer held by a caller survives this; Glyph pointers do
// not. Patches not yet uploaded go too, since their places are about to be given out again.
void TextAtlas::StartOver() {
    for (auto& [key, face] : m_faces) {
        face.glyphs.clear();
        face.outlines.clear();
    }
    m_patches.clear();
    m_patchPixels.clear();
    stbrp_init_target(&m_packer->context, kSize, kSize, m_packer->nodes.data(),
                      static_cast<int>(m_packer->nodes.size()));
    // All of it: the padding around new glyphs must read as empty, not as the old glyphs.
    m_dirty = {0, 0, kSize, kSize};
    m_clearFirst = true;
    ++m_generation;
}

// Grows the dirty rectangle to the smallest one holding both; a width of zero means nothing is
// dirty yet. {0, 0, 10, 10} joined with 4 x 8 pixels at (20, 5) becomes {0, 0, 24, 13}.
void TextAtlas::MarkDirty(int x, int y, int w, int h) {
    if (m_dirty.w <= 0) {
        m_dirty = {x, y, w, h};
        return;
    }
    const int x1 = std::max(m_dirty.x + m_dirty.w, x + w), y1 = std::max(m_dirty.y + m_dirty.h, y + h);
    m_dirty.x = std::min(m_dirty.x, x);
    m_dirty.y = std::min(m_dirty.y, y);
    m_dirty.w = x1 - m_dirty.x;
    m_dirty.h = y1 - m_dirty.y;
}

int TextAtlas::RasterSize(int pixelSize) {
    pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
    // Steps of a quarter octave from the smallest size: 4, 5, 6, 7, 8, 10, 11, 13, 16, 19, 23, ...
    for (int k = 0;; ++k) {
        // The small subtraction keeps a whole octave that pow returns a hair too high from being
        // rounded up to the next integer. For 18, k = 8 gives 16, too small, and k = 9 gives
        // 19.03, so 20 is returned. Near the top the step after 363 is 431, cut to 400.
        const int step = static_cast<int>(std::ceil(kMinPixels * std::pow(2.0, k / 4.0) - 1e-9));
        if (step >= pixelSize) return std::min(step, kMaxPixels);
    }
}

// Results are cached by name, null included, so a font that failed to open is not tried again.
// m_opened owns the fonts; the map holds plain pointers, and several names may share the default
// font.
FontFile* TextAtlas::FileFor(const std::string& fontName) {
    if (auto it = m_files.find(fontName); it != m_files.end()) return it->second;
    FontFile* font = nullptr;
    std::string error;
    if (!fontName.empty()) {
        if (auto opened = OpenFontFile(m_assetsRoot / (fontName + ".ttf"), error)) {
            font = opened.get();
            m_opened.push_back(std::move(opened));
        }
    }
    // A missing file draws in the default font, opened once for all such names.
    if (!font && !fontName.empty()) font = FileFor({});
    // The empty name stands for the default font, and the call above recurses with it at most
    // once.
    if (!font && fontName.empty()) {
        if (auto opened = OpenFontFile(m_defaultFont, error)) {
            font = opened.get();
            m_opened.push_back(std::move(opened));
        } else if (!m_reportedMissing) {
            Log::Error("text: no font to draw with: " + m_defaultFont.string() + ": " + error);
            m_reportedMissing = true;
        }
    }
    m_files.emplace(fontName, font);
    return font;
}

// Books the padding to the right and below, but hands back the corner of the glyph itself: a 10 x
// 12 glyph takes up 11 x 13.
bool TextAtlas::Place(int w, int h, int& x, int& y) {
    stbrp_rect r{};
    r.w = w + kPadding;
    r.h = h + kPadding;
    if (!stbrp_pack_rects(&m_packer->context, &r, 1) || !r.was_packed) return false;
    x = r.x;
    y = r.y;
    return true;
}

// Keyed by the raster size, so texts asked for at 18 and at 20 share one face. A face without a
// font is cached as well and reported as null. Pointers into the std::map stay valid as faces are
// added.
TextAtlas::Face* TextAtlas::FaceFor(std::string_view fontName, int pixelSize) {
    if (!m_usable) return nullptr;
    pixelSize = RasterSize(pixelSize);
    auto key = std::make_pair(std::string(fontName), pixelSize);
    if (auto it = m_faces.find(key); it != m_faces.end()) return it->second.font ? &it->second : nullptr;
    Face face;
    face.font = FileFor(key.first);
    face.pixelSize = pixelSize;
    if (face.font) face.lineSkip = face.font->LineSkip(pixelSize);
    auto [it, added] = m_faces.emplace(std::move(key), std::move(face));
    return it->second.font ? &it->second : nullptr;
}

// The pointer returned holds until the next StartOver, as adding to an unordered_map does not move
// its elements. m_glyphPixels is scratch that each rasterising overwrites.
const TextAtlas::Glyph* TextAtlas::GlyphFor(Face& face, uint32_t cp) {
    if (auto it = face.glyphs.find(cp); it != face.glyphs.end()) return &it->second;
    Glyph g;
    FontFile::Glyph r;
    if (!face.font->Rasterise(cp, face.pixelSize, r, m_glyphPixels)) {
        // A character the font lacks shows as its replacement glyph.
        if (cp != 0xFFFD) return GlyphFor(face, 0xFFFD);
        // Even the replacement glyph is lacking: an empty entry with no advance is kept, which
        // also ends the recursion.
        return &face.glyphs.emplace(cp, g).first->second;
    }
    g.advance = r.advance;
    g.offX = r.offX;
    g.offTop = r.offTop;
    // A glyph without pixels, such as a space, takes no room in the atlas but is still cached for
    // its advance.
    if (r.w > 0 && r.h > 0 && !Store(m_glyphPixels.data(), r.w, r.h, g)) {
        // Every glyph of the old atlas goes, this one included; the next call starts fresh.
        StartOver();
        return GlyphFor(face, cp);
    }
    return &face.glyphs.emplace(cp, g).first->second;
}

bool TextAtlas::Store(const uint8_t* pixels, int w, int h, Glyph& g) {
    int ax = 0, ay = 0;
    if (!Place(w, h, ax, ay)) return false;
    // The offset is the buffer's size before the append, so the patch has to be recorded before
    // its pixels are inserted.
    m_patches.push_back({{ax, ay, w, h}, m_patchPixels.size()});
    m_patchPixels.insert(m_patchPixels.end(), pixels, pixels + static_cast<ptrdiff_t>(w) * h);
    g.present = true;
    g.x = ax;
    g.y = ay;
    g.w = w;
    g.h = h;
    MarkDirty(ax, ay, w, h);
    return true;
}

// Builds the rim from the plain glyph, which is made first.
const TextAtlas::Glyph* TextAtlas::OutlineFor(Face& face, uint32_t cp, int rimQuarters) {
    // The rim fills the low 16 bits of the key; Layout caps it at 64 pixels, or 256 quarters, so
    // it cannot run into the code point.
    const uint64_t key = (static_cast<uint64_t>(cp) << 16) | static_cast<uint64_t>(rimQuarters);
    if (auto it = face.outlines.find(key); it != face.outlines.end()) return &it->second;
    const uint32_t generation = m_generation;
    const Glyph* base = GlyphFor(face, cp);
    if (m_generation != generation) return OutlineFor(face, cp, rimQuarters);
    Glyph g;
    FontFile::Glyph r;
    // The glyph's pixels again (the atlas keeps no copy of them); a replacement glyph's own.
    const uint32_t drawn = face.glyphs.count(cp) && base == &face.glyphs.at(cp) ? cp : 0xFFFD;
    // A glyph with no pixels gets an empty outline, cached so that this is not worked out again.
    if (!base || !base->present || !face.font->Rasterise(drawn, face.pixelSize, r, m_glyphPixels) ||
        r.w != base->w || r.h != base->h)
        return &face.outlines.emplace(key, g).first->second;
    // Every pixel's coverage spread over a disc of the rim's radius, its edge smoothed over a pixel:
    // the widest of the spreads covering a pixel is its outline (as the glyph copied round a circle
    // of the rim's radius drew it, without the gaps between the copies).
    const float rim = static_cast<float>(rimQuarters) / 4.f;
    // The farthest whole offset the disc still covers a little.
    const int reach = static_cast<int>(std::ceil(rim + 0.5f)) - 1;
    // Room for the spread on all four sides: a rim of 1.5 has a reach of 1, so a 10 x 12 glyph
    // becomes 12 x 14. The weight there is 256 for direct neighbours and 149 for diagonal ones.
    const int w = r.w + 2 * reach, h = r.h + 2 * reach;
    m_outlinePixels.assign(static_cast<size_t>(w) * h, 0);
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            // In 256ths, so the spreading stays in integers.
            const int weight = static_cast<int>(
                256.f * std::clamp(rim + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.f, 1.f));
            if (weight <= 0) continue;
            for (int y = 0; y < r.h; ++y) {
                const uint8_t* in = m_glyphPixels.data() + static_cast<ptrdiff_t>(y) * r.w;
                uint8_t* out =
                    m_outlinePixels.data() + static_cast<ptrdiff_t>(y + reach + dy) * w + reach + dx;
                for (int x = 0; x < r.w; ++x) {
                    const auto a = static_cast<uint8_t>((in[x] * weight + 128) >> 8);
                    // Taking the largest value rather than a sum keeps overlapping spreads within
                    // a byte.
                    if (a > out[x]) out[x] = a;
                }
            }
        }
    g.advance = base->advance;
    // Shifted left and up by the margin, so that the rim's quad lies centred on the glyph's when
    // both are placed from the same pen.
    g.offX = base->offX - reach;
    g.offTop = base->offTop - reach;
    if (!Store(m_outlinePixels.data(), w, h, g)) {
        // This drops the base glyph as well, so the retry makes it again before the rim.
        StartOver();
        return OutlineFor(face, cp, rimQuarters);
    }
    return &face.outlines.emplace(key, g).first->second;
}

bool TextAtlas::Layout(std::string_view fontName, int pixelSize, std::string_view text, const TextBox& box,
                       TextAnchor alignment, std::vector<GlyphQuad>& out, float outline,
                       std::vector<GlyphQuad>* outlineOut) {
    Face* face = FaceFor(fontName, pixelSize);
    if (!face) return false;
    // Glyph metrics are the raster size's; the text is laid out at the size asked for.
    const float scale = static_cast<float>(std::clamp(pixelSize, kMinPixels, kMaxPixels)) /
                        static_cast<float>(face->pixelSize);
    // Compared with the size as asked for, so a size clamped to the limits does not count as exact
    // even though its scale is 1.
    const bool exact = face->pixelSize == pixelSize;
    DecodeUtf8(text, m_codepoints);
    const std::vector<uint32_t>& cps = m_codepoints;
    const uint32_t generation = m_generation;

    // The rim in raster pixels, to a quarter of one.
    const int rimQuarters =
        outlineOut ? static_cast<int>(std::lround(std::clamp(outline / scale, 0.f, 64.f) * 4.f)) : 0;
    // Glyphs first, so that a full atlas starts over before any quad of this text is made.
    auto makeGlyphs = [&] {
        for (uint32_t cp : cps)
            if (cp != '\n') {
                GlyphFor(*face, cp);
                if (rimQuarters > 0) OutlineFor(*face, cp, rimQuarters);
            }
    };
    makeGlyphs();
    // The restart dropped the glyphs made earlier in the first pass; the second puts them back.
    if (m_generation != generation) makeGlyphs();

    auto advanceOf = [&](size_t i) {
        const Glyph* g = GlyphFor(*face, cps[i]);
        int a = g ? g->advance : 0;
        // Kerning towards the next character belongs to this one's advance, except across a line
        // break in the text.
        if (i + 1 < cps.size() && cps[i + 1] != '\n')
            a += face->font->Kerning(cps[i], cps[i + 1], face->pixelSize);
        return static_cast<float>(a) * scale;
    };

    std::vector<Line>& lines = m_lines;
    lines.clear();
    size_t begin = 0;
    float width = 0.f;
    size_t lastSpace = SIZE_MAX;
    float widthAtSpace = 0.f;
    const float maxWidth = box.width;
    // Runs one past the end so that the last line is closed like the others; an empty text gives
    // one empty line.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i == cps.size() || cps[i] == '\n') {
            lines.push_back({begin, i, width});
            begin = i + 1;
            width = 0.f;
            lastSpace = SIZE_MAX;
            continue;
        }
        const float a = advanceOf(i);
        if (cps[i] == ' ') {
            lastSpace = i;
            // Measured before the space, so a space that ends up at a break does not count when
            // the line is centred or set right.
            widthAtSpace = width;
        }
        // Breaks at the last space, but not at one that opens the line, which would leave an empty
        // line. With advances of 10 and a box of 35, "ab cd" reaches 40 at the c and splits into
        // two lines of 20. A word wider than the box stays whole and runs over.
        if (cps[i] != ' ' && width + a > maxWidth && lastSpace != SIZE_MAX && lastSpace > begin) {
            lines.push_back({begin, lastSpace, widthAtSpace});
            begin = lastSpace + 1;
            width = 0.f;
            // The characters since the space move to the new line, so their width is measured
            // again.
            for (size_t k = begin; k < i; ++k) width += advanceOf(k);
            lastSpace = SIZE_MAX;
        }
        width += a;
    }

    // At the raster size glyphs sit on whole pixels, as rasterised; scaled, they cannot.
    auto snap = [&](float v) { return exact ? std::round(v) : v; };
    const float lineSkip = static_cast<float>(face->lineSkip) * scale;
    const float blockHeight = lineSkip * static_cast<float>(lines.size());
    const int a = static_cast<int>(alignment);
    // Relies on TextAnchor running row by row from the top, left to right: value 5 is row 1,
    // column 2, the middle right.
    const int row = a / 3, column = a % 3;
    float top = row == 0   ? box.y + box.height
                : row == 1 ? box.y + (box.height + blockHeight) * 0.5f
                           : box.y + blockHeight;
    // Rounding the start is enough at the exact size: offsets, advances and line skip are whole
    // numbers there, so what follows stays on whole pixels.
    top = snap(top);
    const float inv = 1.f / static_cast<float>(kSize);
    for (const Line& line : lines) {
        float pen = column == 0   ? box.x
                    : column == 1 ? box.x + (box.width - line.width) * 0.5f
                                  : box.x + box.width - line.width;
        pen = snap(pen);
        auto quad = [&](const Glyph& g) {
            GlyphQuad q;
            q.x0 = pen + static_cast<float>(g.offX) * scale;
            q.x1 = q.x0 + static_cast<float>(g.w) * scale;
            q.y1 = top - static_cast<float>(g.offTop) * scale;
            q.y0 = q.y1 - static_cast<float>(g.h) * scale;
            q.u0 = static_cast<float>(g.x) * inv;
            q.u1 = static_cast<float>(g.x + g.w) * inv;
            // The atlas runs downwards and the screen upwards, so the quad's bottom edge takes the
            // larger atlas row.
            q.v0 = static_cast<float>(g.y + g.h) * inv;
            q.v1 = static_cast<float>(g.y) * inv;
            return q;
        };
        for (size_t i = line.begin; i < line.end; ++i) {
            const Glyph* g = GlyphFor(*face, cps[i]);
            if (g && g->present) out.push_back(quad(*g));
            if (rimQuarters > 0)
                if (const Glyph* o = OutlineFor(*face, cps[i], rimQuarters); o && o->present)
                    outlineOut->push_back(quad(*o));
            // The same advance as in the measuring above, so the line ends where its width said.
            pen += advanceOf(i);
        }
        top -= lineSkip;
    }
    return true;
}

}  // namespace engine::platform
