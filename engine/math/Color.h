#pragma once
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

struct Color {
    float r = 0.f, g = 0.f, b = 0.f, a = 1.f;

    static constexpr Color white() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Color clear() { return {0.f, 0.f, 0.f, 0.f}; }
    static constexpr Color red() { return {1.f, 0.f, 0.f, 1.f}; }
    static constexpr Color green() { return {0.f, 1.f, 0.f, 1.f}; }
    static constexpr Color blue() { return {0.f, 0.f, 1.f, 1.f}; }
    // Not the pure (1, 1, 0): green falls short of 1 and blue is above 0, so this does not equal
    // FromBytes(255, 255, 0).
    static constexpr Color yellow() { return {1.f, 0.92156863f, 0.015686275f, 1.f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.f}; }

    static Color Lerp(Color x, Color y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // From 0-255 channels, the way artists write colours.
    static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is scaled as well: white() * 0.5f is half transparent, not just grey.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color&) const = default;

    // The brightness the eye sees, 0 for black to 1 for white, of the sRGB colour (alpha ignored).
    float RelativeLuminance() const {
        auto linear = [](float c) {
            return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
    }
    // How well two opaque colours tell apart, from 1 (the same) to 21 (black and white): text reads
    // from 4.5.
    static float ContrastRatio(Color x, Color y) {
        const float a = x.RelativeLuminance(), b = y.RelativeLuminance();
        return (std::fmax(a, b) + 0.05f) / (std::fmin(a, b) + 0.05f);
    }
    // This colour laid over an opaque one by its alpha.
    constexpr Color Over(Color below) const {
        return {r * a + below.r * (1.f - a), g * a + below.g * (1.f - a), b * a + below.b * (1.f - a), 1.f};
    }
};

}  // namespace engine
