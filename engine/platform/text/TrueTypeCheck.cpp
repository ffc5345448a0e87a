#include "engine/platform/text/TrueTypeCheck.h"

#include <cstdint>

namespace engine::platform {

namespace {

uint32_t Be32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The sum of the table's big-endian words, its last one padded with zeros; the head table's sum
// leaves out its own checksum adjustment (bytes 8 to 11), which covers the whole file.
uint32_t TableSum(const unsigned char* table, size_t length, bool head) {
    uint32_t sum = 0;
    for (size_t at = 0; at < length; at += 4) {
        unsigned char word[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < 4 && at + i < length; ++i) word[i] = table[at + i];
        if (!(head && at == 8)) sum += Be32(word);
    }
    return sum;
}

}  // namespace

std::string TrueTypeProblem(const unsigned char* data, size_t size) {
    if (size < 12) return "too short for a font (" + std::to_string(size) + " bytes)";
    const uint32_t version = Be32(data);
    if (version != 0x00010000u && version != 0x4F54544Fu /* OTTO */ && version != 0x74727565u /* true */)
        return "not a TrueType font";
    const size_t tables = (size_t{data[4]} << 8) | data[5];
    if (tables == 0 || 12 + tables * 16 > size) return "its table directory is cut short";
    for (size_t i = 0; i < tables; ++i) {
        const unsigned char* entry = data + 12 + i * 16;
        const std::string tag(reinterpret_cast<const char*>(entry), 4);
        const uint32_t sum = Be32(entry + 4), offset = Be32(entry + 8), length = Be32(entry + 12);
        if (offset > size || length > size - offset) return "table '" + tag + "' lies outside the file";
        if (TableSum(data + offset, length, tag == "head") != sum)
            return "table '" + tag + "' does not match its checksum";
    }
    return {};
}

}  // namespace engine::platform
