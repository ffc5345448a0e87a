#pragma once
// The smaller levels of a picture made on the CPU. Software GL drivers build each level with a
// shader of their own that they compile first, which made the first frame of play wait a quarter of
// a second for two button pictures; a box filter here costs microseconds for the sizes the
// interface uses, and drivers of every kind then only copy the levels.
#include <cstdint>
#include <vector>

namespace engine::platform {

struct ImageLevel {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows as given
};

// The level below an RGBA8 picture, sized as GL sizes it (half of each side, rounded down, at least
// one). Each pixel averages the 2 x 2 block above it; an odd side's last row or column joins the
// block next to it, so no pixel is left out. Colours are weighted by their alpha, so the colour of
// transparent pixels (often black) does not darken the edge of a shape.
ImageLevel HalveImage(const uint8_t* rgba, int width, int height);

// Every level below the picture down to 1 x 1, the largest first (the picture itself not included).
std::vector<ImageLevel> MipChain(const uint8_t* rgba, int width, int height);

}  // namespace engine::platform
