/*
 * Shrinks a picture by averaging blocks of source pixels, and repeats that on its own result until
 * a single pixel is left. Span picks the source rows and columns of a block, HalveImage averages
 * them, and MipChain feeds each level into the next.
 */
#include "engine/platform/image/Mipmaps.h"

#include <algorithm>

namespace engine::platform {

namespace {

// The source span [first, last] that output index i of a side halved from n averages.
void Span(int i, int n, int out, int& first, int& last) {
    // For n = 5 and out = 2, index 0 covers 0 to 1 and index 1 covers 2 to 4. A side of 1 gives 0
    // to 0.
    first = std::min(2 * i, n - 1);
    last = std::min(2 * i + 1, n - 1);
    if (i == out - 1) last = n - 1;  // an odd side's leftover joins the last block
}

}  // namespace

ImageLevel HalveImage(const uint8_t* rgba, int width, int height) {
    ImageLevel level;
    level.width = std::max(1, width / 2);
    level.height = std::max(1, height / 2);
    level.rgba.resize(static_cast<size_t>(level.width) * level.height * 4);
    uint8_t* out = level.rgba.data();
    for (int y = 0; y < level.height; ++y) {
        int y0, y1;
        Span(y, height, level.height, y0, y1);
        for (int x = 0; x < level.width; ++x) {
            int x0, x1;
            Span(x, width, level.width, x0, x1);
            uint32_t weighted[3] = {0, 0, 0}, plain[3] = {0, 0, 0}, alpha = 0, count = 0;
            for (int sy = y0; sy <= y1; ++sy) {
                const uint8_t* row = rgba + static_cast<size_t>(sy) * width * 4;
                for (int sx = x0; sx <= x1; ++sx) {
                    const uint8_t* p = row + static_cast<size_t>(sx) * 4;
                    for (int c = 0; c < 3; ++c) {
                        // A block has at most 3 x 3 pixels, so the sum stays within 9 * 255 * 255
                        // = 585225.
                        weighted[c] += static_cast<uint32_t>(p[c]) * p[3];
                        plain[c] += p[c];
                    }
                    alpha += p[3];
                    ++count;
                }
            }
            // Adding half the divisor rounds to nearest. Where the whole block is transparent the
            // weights are all zero, so the plain average is used.
            for (int c = 0; c < 3; ++c)
                *out++ = static_cast<uint8_t>(alpha ? (weighted[c] + alpha / 2) / alpha
                                                    : (plain[c] + count / 2) / count);
            *out++ = static_cast<uint8_t>((alpha + count / 2) / count);
        }
    }
    return level;
}

std::vector<ImageLevel> MipChain(const uint8_t* rgba, int width, int height) {
    std::vector<ImageLevel> chain;
    if (width <= 0 || height <= 0) return chain;
    while (width > 1 || height > 1) {
        // The new level is complete before push_back can move the one it was read from.
        chain.push_back(HalveImage(chain.empty() ? rgba : chain.back().rgba.data(), width, height));
        width = chain.back().width;
        height = chain.back().height;
    }
    return chain;
}

}  // namespace engine::platform
