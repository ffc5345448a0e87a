/*
 * Xorshift generator over four 32-bit words. Floats, integers and points all draw from NextU32 and
 * so advance one sequence, which a replay repeats only by making the same calls in the same order.
 */
#include "engine/core/Random.h"

namespace engine {

void RandomGenerator::InitState(uint32_t seed) {
    // Spread the seed over the state with a linear congruential step, so that nearby seeds differ.
    m_s[0] = seed;
    m_s[1] = m_s[0] * 1812433253u + 1u;
    m_s[2] = m_s[1] * 1812433253u + 1u;
    m_s[3] = m_s[2] * 1812433253u + 1u;
    // An all-zero state would give zero forever, since the step only shifts and xors.
    if ((m_s[0] | m_s[1] | m_s[2] | m_s[3]) == 0) m_s[0] = 1;
}

uint32_t RandomGenerator::NextU32() {
    uint32_t t = m_s[0] ^ (m_s[0] << 11);
    m_s[0] = m_s[1];
    m_s[1] = m_s[2];
    m_s[2] = m_s[3];
    m_s[3] = m_s[3] ^ (m_s[3] >> 19) ^ t ^ (t >> 8);
    return m_s[3];
}

float RandomGenerator::value() {
    return static_cast<float>(NextU32() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, since the difference can exceed int: INT_MIN to INT_MAX spans 4294967295.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-and-reject: uniform over the span, where a plain modulo leans low.
    uint64_t m = uint64_t{NextU32()} * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        // For span 6 the threshold is 4, so a draw of 0x80000000 (low is 0) is thrown away and
        // another taken.
        uint32_t threshold = static_cast<uint32_t>((uint64_t{1} << 32) % span);
        while (low < threshold) {
            m = uint64_t{NextU32()} * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(minInclusive + static_cast<int64_t>(m >> 32));
}

float RandomGenerator::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vector3 RandomGenerator::insideUnitSphere() {
    // Points in the cube's corners are rejected, so the number of draws varies.
    for (;;) {
        Vector3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (p.sqrMagnitude() <= 1.f) return p;
    }
}

RandomGenerator& Random::Shared() {
    static RandomGenerator g;
    return g;
}

}  // namespace engine
