/*
 * Converts floating-point numbers to and from text, through the standard library where it has the
 * overloads and through the portable functions otherwise. Portable writing tries growing digit
 * counts until the text reads back as the same value. Portable reading first finds where the
 * number ends by the from_chars rules, then gives exactly that piece to strtof or strtod, which
 * would accept more forms by themselves.
 */
#include "engine/core/CharConv.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

// libstdc++ and newer libc++ have the floating-point overloads.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define POSEWALL_STD_FLOAT_CHARCONV 1
#else
// This choice affects only the outer functions at the end; the portable ones are compiled either
// way.
#define POSEWALL_STD_FLOAT_CHARCONV 0
#endif

namespace engine {

namespace portable {
namespace {

// Parses directly in the target type. For the float 0.1f the text "0.1" matches at one digit,
// whereas read as a double it would differ from the widened value and need more digits.
template <class T>
T ReadBack(const char* text) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
    char buffer[64];
    int length = 0;
    // NaN never equals itself, so the digit loop below could not recognise a match; it and
    // infinity are written as words.
    if (std::isnan(value)) {
        length = std::snprintf(buffer, sizeof buffer, "%s", std::signbit(value) ? "-nan" : "nan");
    } else if (std::isinf(value)) {
        length = std::snprintf(buffer, sizeof buffer, "%s", value < 0 ? "-inf" : "inf");
    } else {
        // The fewest significant digits that read back as the same value; %g picks the form.
        constexpr int most = std::numeric_limits<T>::max_digits10;
        // The double 0.1 stops at one digit, while 0.1 + 0.2 needs all 17 and gives
        // 0.30000000000000004. At max_digits10, 9 for float and 17 for double, the text is certain
        // to read back, so the loop always ends with a usable buffer.
        for (int digits = 1; digits <= most; ++digits) {
            length = std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
            if (ReadBack<T>(buffer) == value) break;
        }
    }
    // The text goes to the caller only when it fits completely, and no terminator is added, as
    // with std::to_chars.
    if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buffer, static_cast<size_t>(length));
    return {first + length, std::errc()};
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The word must be given in lower case, because only the input's letters are folded. The length
// check keeps the loop from reading past last.
bool StartsWithWord(const char* p, const char* last, const char* word) {
    const size_t n = std::strlen(word);
    if (static_cast<size_t>(last - p) < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// The end of the longest prefix of [first, last) that from_chars would read, or first if none.
const char* NumberEnd(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // The longer word is tried first, since "inf" would also match the start of "infinity" and
    // leave "inity" unread.
    if (StartsWithWord(p, last, "infinity")) return p + 8;
    if (StartsWithWord(p, last, "inf")) return p + 3;
    if (StartsWithWord(p, last, "nan")) {
        p += 3;
        // nan(n-char-sequence) is taken whole, or only "nan" when it is not closed.
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last &&
                   (IsDigit(*q) || *q == '_' || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z')))
                ++q;
            if (q != last && *q == ')') return q + 1;
        }
        return p;
    }
    const char* digitsStart = p;
    while (p != last && IsDigit(*p)) ++p;
    bool any = p != digitsStart;
    if (p != last && *p == '.') {
        const char* fraction = ++p;
        while (p != last && IsDigit(*p)) ++p;
        // Digits on either side of the point are enough: "5." and ".5" are numbers, while "." and
        // "-" are not.
        any = any || p != fraction;
    }
    if (!any) return first;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* e = p + 1;
        if (e != last && (*e == '+' || *e == '-')) ++e;
        const char* exponent = e;
        while (e != last && IsDigit(*e)) ++e;
        // The exponent is taken only if it has a digit, so "1e+" reads as "1" and leaves "e+" to
        // the caller.
        if (e != exponent) p = e;
    }
    return p;
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    // Cutting the text here also keeps hexadecimal out: "0x1F" ends after "0", so strtod never
    // sees the x.
    const char* end = NumberEnd(first, last);
    if (end == first) return {first, std::errc::invalid_argument};
    // strtod wants a terminated string; a longer number than any double's text is kept whole on
    // the heap rather than cut.
    const size_t length = static_cast<size_t>(end - first);
    char small[128];
    // Up to 127 characters fit in the array with their terminator; from 128 on the text goes to
    // the heap and is freed below.
    char* text = length < sizeof small ? small : static_cast<char*>(std::malloc(length + 1));
    if (!text) return {first, std::errc::not_enough_memory};
    std::memcpy(text, first, length);
    text[length] = '\0';
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // be taken for this call's.
    errno = 0;
    const T parsed = ReadBack<T>(text);
    // "1e999" gives infinity with ERANGE and is out of range, but the word "inf" gives infinity
    // without it and is accepted.
    const bool outOfRange = errno == ERANGE && (std::isinf(parsed) || parsed == T(0));
    // A subnormal result is in range for from_chars; strtod may flag it all the same.
    if (text != small) std::free(text);
    // The end pointer still passes the whole number, so a caller can skip it, while value keeps
    // what it held.
    if (outOfRange) return {end, std::errc::result_out_of_range};
    value = parsed;
    return {end, std::errc()};
}

}  // namespace

std::to_chars_result FloatToChars(char* first, char* last, double value) {
    return ToChars(first, last, value);
}
std::to_chars_result FloatToChars(char* first, char* last, float value) {
    return ToChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return FromChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return FromChars(first, last, value);
}

}  // namespace portable

#if POSEWALL_STD_FLOAT_CHARCONV
std::to_chars_result FloatToChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
std::to_chars_result FloatToChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
#else
std::to_chars_result FloatToChars(char* first, char* last, double value) {
    return portable::FloatToChars(first, last, value);
}
std::to_chars_result FloatToChars(char* first, char* last, float value) {
    return portable::FloatToChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return portable::FloatFromChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return portable::FloatFromChars(first, last, value);
}
#endif

}  // namespace engine
