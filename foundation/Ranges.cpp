/*
 * Turns text such as "1.5-3" into a pair of floats, compares ranges by their lower bound, and
 * converts between points and an angle and radius around a center. Parse cuts the text and hands
 * each piece to ParseFloat, which throws instead of returning a partial value. Angles are held in
 * degrees and become radians only inside the sine and cosine calls.
 */
#include "foundation/Ranges.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/CharConv.h"

namespace {
float ParseFloat(std::string_view piece, std::string_view whole) {
    // Surrounding white space is allowed, line ends included (a range read from a text line).
    size_t b = piece.find_first_not_of(" \t\n\v\f\r");
    size_t e = piece.find_last_not_of(" \t\n\v\f\r");
    if (b == std::string_view::npos)
        throw std::invalid_argument("FloatRange.Parse: empty bound in '" + std::string(whole) + "'");
    piece = piece.substr(b, e - b + 1);
    // from_chars accepts no leading plus. Only one is dropped, so "++5" still throws.
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    float v = 0.f;
    // ptr must reach the end of the piece, so "3x" is refused although 3 was read.
    auto [ptr, ec] = engine::FloatFromChars(piece.data(), piece.data() + piece.size(), v);
    // from_chars also reads "inf" and "nan", which no range can be made of.
    if (ec != std::errc() || ptr != piece.data() + piece.size() || !std::isfinite(v))
        throw std::invalid_argument("FloatRange.Parse: '" + std::string(whole) + "' is not two numbers");
    return v;
}
}  // namespace

FloatRange FloatRange::Parse(std::string_view s) {
    size_t dash = s.find('-');
    if (dash == std::string_view::npos)
        throw std::invalid_argument("FloatRange.Parse: no '-' in '" + std::string(s) + "'");
    std::string_view rest = s.substr(dash + 1);
    // Stops at the next dash: "1-2-3" gives 1 and 2.
    std::string_view second = rest.substr(0, rest.find('-'));
    return {ParseFloat(s.substr(0, dash), s), ParseFloat(second, s)};
}

bool FloatRangeCompare::Equals(const FloatRange& x, const FloatRange& y) const {
    return std::fabs(x.Min - y.Min) < 0.0001f;
}

size_t FloatRangeCompare::GetHashCode(const FloatRange& r) const {
    return std::hash<float>{}(r.Min);
}

Polar::Polar(engine::Vector2 c, engine::Vector2 pt) : center(c) {
    // Center (1, 1) and point (1, 3) give d (0, 2), so radius 2 and angle about 90.
    engine::Vector2 d = pt - c;
    radius = d.magnitude();
    angle = std::atan2(d.y, d.x) * ang;
}

engine::Vector2 Polar::ToVector2() const {
    return center + engine::Vector2{std::cos(angle * rad), std::sin(angle * rad)} * radius;
}

// Not the inverse of the constructor: center (1, 1), radius 2, angle 90 gives about (3, 1), where
// ToVector2 gives (1, 3).
engine::Vector2 Polar::ToVector2Start() const {
    return center + engine::Vector2{std::sin(angle * rad), std::cos(angle * rad)} * radius;
}
