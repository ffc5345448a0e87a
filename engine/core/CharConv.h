#pragma once
// Floating-point text conversions with the meaning of std::to_chars / std::from_chars, for every
// standard library the program is built with: the one of the browser build has only the integer
// overloads, so there the portable forms below stand in. Both forms are compiled everywhere, so
// the stand-ins are tested natively against the standard ones.
#include <charconv>

namespace engine {

// The shortest text that reads back as exactly `value` (fixed or exponent form, as
// std::to_chars's shortest form; the portable form may choose the other form of equal worth).
std::to_chars_result FloatToChars(char* first, char* last, double value);
std::to_chars_result FloatToChars(char* first, char* last, float value);
// A decimal number, "inf", "infinity" or "nan" with an optional '-' (no '+', no white space, no
// hexadecimal), as std::from_chars in general format: `value` is untouched on failure, and
// result_out_of_range is reported for a number beyond the type's range.
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);

namespace portable {
std::to_chars_result FloatToChars(char* first, char* last, double value);
std::to_chars_result FloatToChars(char* first, char* last, float value);
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);
}  // namespace portable

}  // namespace engine
