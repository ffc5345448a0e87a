#pragma once
// The engine's shared random generator (xorshift128), seedable for replays.
#include <array>
#include <cstdint>

#include "engine/math/Vector.h"

namespace engine {

class RandomGenerator {
public:
    explicit RandomGenerator(uint32_t seed = 0x2545F491u) { InitState(seed); }
    void InitState(uint32_t seed);
    uint32_t NextU32();
    // Uniform in [0, 1].
    float value();
    // Integers: min inclusive, max exclusive (min when max <= min).
    int Range(int minInclusive, int maxExclusive);
    // Floats: both ends inclusive.
    float Range(float minInclusive, float maxInclusive);
    Vector3 insideUnitSphere();
    // The generator's whole state (replays compare it frame by frame).
    std::array<uint32_t, 4> State() const { return {m_s[0], m_s[1], m_s[2], m_s[3]}; }

private:
    uint32_t m_s[4];
};

// Static access to the one shared generator.
class Random {
public:
    static void InitState(uint32_t seed) { Shared().InitState(seed); }
    static float value() { return Shared().value(); }
    static int Range(int minInclusive, int maxExclusive) {
        return Shared().Range(minInclusive, maxExclusive);
    }
    static float Range(float minInclusive, float maxInclusive) {
        return Shared().Range(minInclusive, maxInclusive);
    }
    static Vector3 insideUnitSphere() { return Shared().insideUnitSphere(); }
    static RandomGenerator& Shared();
};

}  // namespace engine
