/*
 * Checks that TrueTypeProblem returns an empty string for the font at POSEWALL_DEFAULT_FONT and a
 * fitting message for damaged copies. The font is read once, and each table row spoils a fresh
 * copy, with TableOffset finding the bytes to hit. A last copy, changed only in the head table's
 * checksum adjustment, must still pass.
 */
#include "engine/platform/text/TrueTypeCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace engine::platform {
namespace {

std::vector<unsigned char> ShippedFont() {
    std::ifstream in(POSEWALL_DEFAULT_FONT, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where the font's table `tag` starts, from its directory.
size_t TableOffset(const std::vector<unsigned char>& font, const char* tag) {
    const size_t tables = (size_t{font[4]} << 8) | font[5];
    for (size_t i = 0; i < tables; ++i) {
        // Entries of 16 bytes (tag, checksum, offset, length) follow a 12-byte header, so entry 2
        // starts at byte 44; the offset is big-endian from e[8].
        const unsigned char* e = font.data() + 12 + i * 16;
        if (std::equal(tag, tag + 4, e))
            return (size_t{e[8]} << 24) | (size_t{e[9]} << 16) | (size_t{e[10]} << 8) | e[11];
    }
    return 0;
}

TEST(TrueTypeCheckTest, TheShippedFontIsSoundAndEachDamageIsNamed) {
    const std::vector<unsigned char> font = ShippedFont();
    // A file that cannot be opened reads as empty, so this stops the test before any header byte
    // is indexed.
    ASSERT_GT(font.size(), 1000u) << POSEWALL_DEFAULT_FONT;
    EXPECT_EQ(TrueTypeProblem(font.data(), font.size()), "");

    struct Row {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
        const char* problem;
    };
    // At 40 bytes the directory keeps its header and one whole entry (28 bytes); the second would
    // end at 44.
    const Row table[] = {
        {"a byte of the glyphs changed", [](auto& f) { f[TableOffset(f, "glyf") + 100] ^= 0x5a; },
         "table 'glyf' does not match its checksum"},
        {"the file cut short", [](auto& f) { f.resize(f.size() / 2); }, "lies outside the file"},
        {"the directory cut short", [](auto& f) { f.resize(40); }, "its table directory is cut short"},
        {"text in place of a font", [](auto& f) { std::fill(f.begin(), f.end(), '~'); },
         "not a TrueType font"},
        {"a few bytes", [](auto& f) { f.resize(5); }, "too short for a font (5 bytes)"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        std::vector<unsigned char> damaged = font;
        row.damage(damaged);
        EXPECT_NE(TrueTypeProblem(damaged.data(), damaged.size()).find(row.problem), std::string::npos)
            << TrueTypeProblem(damaged.data(), damaged.size());
    }
    // The head table's own checksum adjustment is left out of its sum, as the format says.
    std::vector<unsigned char> adjusted = font;
    adjusted[TableOffset(adjusted, "head") + 8] ^= 0xff;
    EXPECT_EQ(TrueTypeProblem(adjusted.data(), adjusted.size()), "");
}

}  // namespace
}  // namespace engine::platform
