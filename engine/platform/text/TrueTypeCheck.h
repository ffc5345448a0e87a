#pragma once
// A font file checked before a rasteriser that trusts its offsets reads it: every table of its
// directory inside the file and matching its checksum, so a file damaged on its way (a download
// cut or overwritten) is refused with a reason instead of being read out of bounds.
#include <cstddef>
#include <string>

namespace engine::platform {

// Empty when the file holds a sound TrueType or OpenType table directory; otherwise what is wrong
// ("table 'glyf' does not match its checksum").
[[nodiscard]] std::string TrueTypeProblem(const unsigned char* data, size_t size);

}  // namespace engine::platform
