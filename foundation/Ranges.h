#pragma once
// Value ranges, polar coordinates and the explosion-force record of the helper library.
#include <cstddef>
#include <string_view>

#include "engine/math/Vector.h"

struct FloatRange {
    float Min = 0.f;
    float Max = 0.f;

    float Midlle() const { return (Min + Max) * 0.5f; }
    float Distance() const { return Max - Min; }
    // Not clamped; a range with Min equal to Max divides by zero.
    float Percent(float x) const { return (x - Min) / (Max - Min); }
    // "1.5-3": the pieces around the first "-". A text without "-" or with pieces that are not
    // finite numbers ("inf", "nan") throws std::invalid_argument; a negative bound cannot be written.
    static FloatRange Parse(std::string_view s);
};

struct IntRange {
    int Min = 0;
    int Max = 0;
    bool In(int v) const { return Min <= v && v <= Max; }
};

// Compares ranges by Min alone, within 0.0001.
struct FloatRangeCompare {
    bool Equals(const FloatRange& x, const FloatRange& y) const;
    size_t GetHashCode(const FloatRange& r) const;
};

struct Polar {
    // Degrees to radians: the single-precision float nearest to pi/180.
    static constexpr float rad = 0.017453292f;
    // Radians to degrees, one float step below the float nearest to 180/pi.
    static constexpr float ang = 57.2957763671875f;

    engine::Vector2 center;
    float radius = 0.f;
    float angle = 0.f;

    Polar() = default;
    Polar(engine::Vector2 center, engine::Vector2 pt);
    Polar(engine::Vector2 center, float radius, float angle) : center(center), radius(radius), angle(angle) {}

    // Angle counted from the x axis towards y.
    engine::Vector2 ToVector2() const;
    // Angle counted from the y axis towards x.
    engine::Vector2 ToVector2Start() const;
};

struct ExplosionForce {
    float explosionForce = 0.f;
    float explosionRadius = 0.f;
    float upwardsModifier = 0.f;
};
