// The smaller levels of a picture: GL's sizes all the way to 1 x 1, every pixel counted, and the
// transparent parts of a shape not darkening its edge.
#include "engine/platform/image/Mipmaps.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using engine::platform::HalveImage;
using engine::platform::ImageLevel;
using engine::platform::MipChain;

std::vector<uint8_t> Opaque(std::initializer_list<uint8_t> greys) {
    std::vector<uint8_t> px;
    for (uint8_t g : greys) px.insert(px.end(), {g, g, g, 255});
    return px;
}

TEST(MipmapsTest, LevelsFollowGlSizesDownToOnePixel) {
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> sizes;
    };
    const Case cases[] = {
        {97, 97, {{48, 48}, {24, 24}, {12, 12}, {6, 6}, {3, 3}, {1, 1}}},
        {128, 32, {{64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}}},
        {5, 2, {{2, 1}, {1, 1}}},
        {1, 1, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> px(static_cast<size_t>(c.w) * c.h * 4, 200);
        const std::vector<ImageLevel> chain = MipChain(px.data(), c.w, c.h);
        ASSERT_EQ(chain.size(), c.sizes.size()) << c.w << "x" << c.h;
        for (size_t i = 0; i < chain.size(); ++i) {
            EXPECT_EQ(chain[i].width, c.sizes[i].first) << c.w << "x" << c.h << " level " << i + 1;
            EXPECT_EQ(chain[i].height, c.sizes[i].second) << c.w << "x" << c.h << " level " << i + 1;
            ASSERT_EQ(chain[i].rgba.size(), static_cast<size_t>(chain[i].width) * chain[i].height * 4);
            // A flat picture stays flat at every level.
            for (uint8_t b : chain[i].rgba) ASSERT_EQ(b, 200);
        }
    }
}

TEST(MipmapsTest, AnOddSidesLastPixelIsAveragedIn) {
    // 3 x 1: the one pixel below must hold all three, not only the first two.
    const std::vector<uint8_t> px = Opaque({0, 0, 255});
    const ImageLevel one = HalveImage(px.data(), 3, 1);
    ASSERT_EQ(one.width, 1);
    EXPECT_EQ(one.rgba[0], 85);
    // 2 x 3: the bottom row joins the middle one.
    const std::vector<uint8_t> tall = Opaque({30, 30, 30, 30, 90, 90});
    const ImageLevel half = HalveImage(tall.data(), 2, 3);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(half.rgba[0], 50);
}

TEST(MipmapsTest, TransparentPixelsDoNotDarkenAShapesEdge) {
    // An opaque white pixel beside a fully transparent black one: still white, half covered.
    const std::vector<uint8_t> edge = {255, 255, 255, 255, 0, 0, 0, 0};
    const ImageLevel level = HalveImage(edge.data(), 2, 1);
    EXPECT_EQ(level.rgba[0], 255);
    EXPECT_EQ(level.rgba[2], 255);
    EXPECT_EQ(level.rgba[3], 128);
    // Nothing covered at all: the plain average colour, fully transparent.
    const std::vector<uint8_t> clear = {100, 0, 0, 0, 200, 0, 0, 0};
    const ImageLevel none = HalveImage(clear.data(), 2, 1);
    EXPECT_EQ(none.rgba[0], 150);
    EXPECT_EQ(none.rgba[3], 0);
}

}  // namespace
