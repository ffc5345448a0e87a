#pragma once
// UTF-8 text as outside services count it: in characters (code points), never cut inside one.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or code points past
// U+10FFFF.
bool IsValidUtf8(std::string_view text);
// Code points of valid UTF-8 (each byte of an invalid sequence counts as one).
size_t Utf8Length(std::string_view text);
// The first maxChars characters of text, cut at a character boundary.
std::string Utf8Prefix(std::string_view text, size_t maxChars);

}  // namespace engine
