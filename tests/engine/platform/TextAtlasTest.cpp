// Text layout with SDL2_ttf glyphs: lines break at '\n' and at spaces where the box is too narrow,
// and the alignment places the block; characters decode from UTF-8.
#include "engine/platform/sdl/TextAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using engine::TextAnchor;
using engine::platform::GlyphQuad;
using engine::platform::TextAtlas;
using engine::platform::TextBox;

struct Extent {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    int lines = 0;
};

// The bounds of the quads, and how many distinct lines (by the tops of their letters) they stand on.
Extent Measure(const std::vector<GlyphQuad>& quads) {
    Extent e;
    std::vector<float> tops;
    for (const GlyphQuad& q : quads) {
        e.x0 = std::min(e.x0, q.x0);
        e.x1 = std::max(e.x1, q.x1);
        e.y0 = std::min(e.y0, q.y0);
        e.y1 = std::max(e.y1, q.y1);
        // Capital letters share their height (some reach below the baseline), so a line is one top.
        if (std::none_of(tops.begin(), tops.end(), [&](float b) { return std::abs(b - q.y1) < 2.f; }))
            tops.push_back(q.y1);
    }
    e.lines = static_cast<int>(tops.size());
    return e;
}

class TextAtlasTest : public ::testing::Test {
protected:
    TextAtlas atlas{POSEWALL_DEFAULT_FONT, "/nonexistent"};
    std::vector<GlyphQuad> quads;
    Extent Lay(const char* text, TextBox box, TextAnchor a = TextAnchor::MiddleCenter) {
        quads.clear();
        EXPECT_TRUE(atlas.Layout({}, 20, text, box, a, quads));
        return Measure(quads);
    }
};

TEST_F(TextAtlasTest, LinesBreakAtNewlinesAndWhereTheBoxIsTooNarrow) {
    if (!atlas.usable()) GTEST_SKIP() << "no SDL2_ttf";
    EXPECT_EQ(Lay("HELLO WORLD", {0, 0, 400, 100}).lines, 1);
    EXPECT_EQ(Lay("HELLO WORLD", {0, 0, 80, 100}).lines, 2);
    EXPECT_EQ(Lay("HELLO\nWORLD", {0, 0, 400, 100}).lines, 2);
    // A word longer than the box stays whole on its own line.
    Extent long_ = Lay("ABCDEFGHIJKLMNOP", {0, 0, 50, 100});
    EXPECT_EQ(long_.lines, 1);
    EXPECT_GT(long_.x1 - long_.x0, 50.f);
    EXPECT_EQ(quads.size(), 16u);
}

TEST_F(TextAtlasTest, AlignmentPlacesTheBlockInTheBox) {
    if (!atlas.usable()) GTEST_SKIP() << "no SDL2_ttf";
    const TextBox box{100, 100, 300, 200};
    struct Case {
        TextAnchor anchor;
        int column, row;  // 0 start, 1 middle, 2 end; rows count from the top
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},   {TextAnchor::MiddleCenter, 1, 1},
                          {TextAnchor::LowerRight, 2, 2},  {TextAnchor::UpperRight, 2, 0},
                          {TextAnchor::LowerCenter, 1, 2}, {TextAnchor::MiddleLeft, 0, 1}};
    for (const Case& c : cases) {
        Extent e = Lay("HIT", box, c.anchor);
        const float cx = (e.x0 + e.x1) / 2, cy = (e.y0 + e.y1) / 2;
        const float wantX = c.column == 0 ? box.x : c.column == 1 ? box.x + box.width / 2 : box.x + box.width;
        const float wantY = c.row == 0 ? box.y + box.height : c.row == 1 ? box.y + box.height / 2 : box.y;
        // Within one line's reach of the edge or centre it should sit at.
        EXPECT_NEAR(cx, wantX, 30.f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(cy, wantY, 25.f) << static_cast<int>(c.anchor);
        EXPECT_GE(e.x0, box.x - 1.f);
        EXPECT_LE(e.x1, box.x + box.width + 1.f);
    }
}

TEST(Utf8Test, DecodesAndReplacesMalformedBytes) {
    std::vector<uint32_t> out;
    engine::platform::DecodeUtf8("A\xC2\xB7\xE2\x82\xAC\xF0\x9F\x98\x80", out);
    EXPECT_EQ(out, (std::vector<uint32_t>{'A', 0xB7, 0x20AC, 0x1F600}));
    engine::platform::DecodeUtf8("\xC2", out);  // cut short
    EXPECT_EQ(out, (std::vector<uint32_t>{0xFFFD}));
    engine::platform::DecodeUtf8("\xE2\x28\xA1", out);  // a bad continuation
    EXPECT_EQ(out[0], 0xFFFDu);
}

}  // namespace

// Sizes in between share the raster size above them, and only a few sizes exist over the range.
TEST(TextRasterSizes, AFewSizesServeEverySizeFromAboveIt) {
    struct Case {
        int asked, raster;
    };
    const Case cases[] = {{1, 4}, {4, 4}, {9, 10}, {16, 16}, {17, 20}, {64, 64}, {65, 77}, {1000, 400}};
    for (const Case& c : cases) EXPECT_EQ(TextAtlas::RasterSize(c.asked), c.raster) << c.asked;
    int distinct = 0, last = 0;
    for (int px = 4; px <= 400; ++px) {
        const int r = TextAtlas::RasterSize(px);
        EXPECT_GE(r, px);
        EXPECT_LE(r, px * 1.2f + 1.f);
        if (r != last) ++distinct;
        last = r;
    }
    EXPECT_LE(distinct, 30);
}

// A text that grows frame by frame opens its font once, adds a few sizes, and lays out in
// proportion to the size asked for; a glyph added later changes only its own part of the atlas.
TEST_F(TextAtlasTest, GrowingTextOpensItsFontOnceAndAddsOnlyTheNewGlyphsRectangle) {
    if (!atlas.usable()) GTEST_SKIP() << "no SDL2_ttf";
    const TextBox box{0.f, 0.f, 4000.f, 400.f};
    float widthAt40 = 0.f, widthAt44 = 0.f;
    for (int px = 20; px <= 60; ++px) {
        quads.clear();
        ASSERT_TRUE(atlas.Layout({}, px, "LEVEL", box, TextAnchor::MiddleLeft, quads));
        const Extent e = Measure(quads);
        if (px == 40) widthAt40 = e.x1 - e.x0;
        if (px == 44) widthAt44 = e.x1 - e.x0;
    }
    EXPECT_EQ(atlas.fontsOpened(), 1);
    EXPECT_NEAR(widthAt44 / widthAt40, 44.f / 40.f, 0.03f);
    // A missing font draws in the default one, not opened again.
    quads.clear();
    ASSERT_TRUE(atlas.Layout("Fonts/Missing", 30, "LEVEL", box, TextAnchor::MiddleLeft, quads));
    EXPECT_EQ(atlas.fontsOpened(), 1);

    // A new atlas has no pixels yet: the texture is cleared whole before the first glyphs go in.
    EXPECT_TRUE(atlas.clearFirst());
    atlas.MarkUploaded();
    EXPECT_FALSE(atlas.dirty());
    quads.clear();
    ASSERT_TRUE(atlas.Layout({}, 32, "LEVEL Q", box, TextAnchor::MiddleLeft, quads));
    ASSERT_TRUE(atlas.dirty());
    const TextAtlas::Rect r = atlas.dirtyRect();
    EXPECT_GT(r.w, 0);
    EXPECT_LT(r.w, 64);
    EXPECT_LT(r.h, 64);
    // Only the new glyph's own pixels are handed over, within that rectangle, with ink in them.
    EXPECT_FALSE(atlas.clearFirst());
    ASSERT_EQ(atlas.patches().size(), 1u);
    const TextAtlas::Patch& p = atlas.patches()[0];
    EXPECT_GE(p.rect.x, r.x);
    EXPECT_GE(p.rect.y, r.y);
    EXPECT_LE(p.rect.x + p.rect.w, r.x + r.w);
    EXPECT_LE(p.rect.y + p.rect.h, r.y + r.h);
    ASSERT_EQ(atlas.patchPixels().size(), p.offset + static_cast<size_t>(p.rect.w) * p.rect.h);
    EXPECT_TRUE(std::any_of(atlas.patchPixels().begin() + static_cast<std::ptrdiff_t>(p.offset),
                            atlas.patchPixels().end(), [](uint8_t a) { return a > 128; }));
    atlas.MarkUploaded();
    EXPECT_TRUE(atlas.patches().empty());
    EXPECT_TRUE(atlas.patchPixels().empty());
}

TEST_F(TextAtlasTest, AnOutlineIsOneGlyphOfItsOwnWidenedByTheRimAndMadeOnce) {
    if (!atlas.usable()) GTEST_SKIP() << "no SDL2_ttf";
    // 23 is a raster size, so the quads are the atlas's pixels one for one.
    ASSERT_EQ(TextAtlas::RasterSize(23), 23);
    std::vector<GlyphQuad> outlines;
    ASSERT_TRUE(atlas.Layout({}, 23, "I", {0, 0, 200, 60}, TextAnchor::MiddleCenter, quads, 3.f, &outlines));
    ASSERT_EQ(quads.size(), 1u);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_FLOAT_EQ(outlines[0].x0, quads[0].x0 - 3.f);
    EXPECT_FLOAT_EQ(outlines[0].x1, quads[0].x1 + 3.f);
    EXPECT_FLOAT_EQ(outlines[0].y0, quads[0].y0 - 3.f);
    EXPECT_FLOAT_EQ(outlines[0].y1, quads[0].y1 + 3.f);

    // The bar of the I, across its middle row, is the rim wider on each side in the outline, and
    // the outline's pixels reach its rectangle's edges.
    const auto& patches = atlas.patches();
    ASSERT_EQ(patches.size(), 2u);
    auto rowSpan = [&](const TextAtlas::Patch& p, uint8_t atLeast) {
        const uint8_t* row =
            atlas.patchPixels().data() + p.offset + static_cast<size_t>(p.rect.h / 2) * p.rect.w;
        int first = -1, last = -1;
        for (int x = 0; x < p.rect.w; ++x)
            if (row[x] >= atLeast) {
                if (first < 0) first = x;
                last = x;
            }
        return last - first + 1;
    };
    EXPECT_NEAR(rowSpan(patches[1], 128), rowSpan(patches[0], 128) + 6, 1);
    EXPECT_EQ(rowSpan(patches[1], 1), patches[1].rect.w);

    // Laid out again, nothing new goes into the atlas.
    atlas.MarkUploaded();
    quads.clear();
    outlines.clear();
    ASSERT_TRUE(atlas.Layout({}, 23, "I", {0, 0, 200, 60}, TextAnchor::MiddleCenter, quads, 3.f, &outlines));
    EXPECT_EQ(outlines.size(), 1u);
    EXPECT_FALSE(atlas.dirty());
}
