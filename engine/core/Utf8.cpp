/*
 * Walks text one UTF-8 sequence at a time. SequenceAt judges the bytes at an index; validation
 * stops at its first 0, while counting and cutting step over one byte and go on, so both end on
 * any input.
 */
#include "engine/core/Utf8.h"

namespace engine {

namespace {

// Length of the well-formed sequence starting at i, or 0.
size_t SequenceAt(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // E0 followed by 80 to 9F would be an overlong form of a code point below U+0800. The F0
        // and F4 limits below likewise bar overlong forms and values past U+10FFFF.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Checked before the continuation bytes are read, so a sequence cut off by the end of the text
    // counts as malformed.
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t n = SequenceAt(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

size_t Utf8Length(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        const size_t n = SequenceAt(text, i);
        i += n == 0 ? 1 : n;
    }
    return count;
}

std::string Utf8Prefix(std::string_view text, size_t maxChars) {
    size_t i = 0;
    for (size_t count = 0; i < text.size() && count < maxChars; ++count) {
        const size_t n = SequenceAt(text, i);
        i += n == 0 ? 1 : n;
    }
    return std::string(text.substr(0, i));
}

}  // namespace engine
