#pragma once
// One font file, opened once and rasterised at whatever pixel size a text needs. The glyph atlas
// packs what it hands back; which rasteriser stands behind it is the build's choice (SDL2_ttf on
// the desktop, stb_truetype in the browser), each build linking exactly one OpenFontFile.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine::platform {

class FontFile {
public:
    virtual ~FontFile() = default;

    // Pixels from one line's top to the next's at pixelSize.
    virtual int LineSkip(int pixelSize) = 0;

    // A glyph's pixels, cropped to the ones that show: w * h alpha bytes, rows from the top, placed
    // offX right of the pen and offTop below the line's top. A space has w == h == 0.
    struct Glyph {
        int advance = 0;
        int offX = 0, offTop = 0;
        int w = 0, h = 0;
    };
    // False when the font has no glyph for the code point (alpha is then left as it was).
    virtual bool Rasterise(uint32_t codepoint, int pixelSize, Glyph& glyph, std::vector<uint8_t>& alpha) = 0;

    // The pen's adjustment between two code points at pixelSize.
    virtual int Kerning(uint32_t left, uint32_t right, int pixelSize) = 0;
};

// The file opened for rasterising; none, with error saying why, when it cannot be read as a font.
std::unique_ptr<FontFile> OpenFontFile(const std::filesystem::path& file, std::string& error);

}  // namespace engine::platform
