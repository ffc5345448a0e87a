#pragma once
// The contacts open between steps: an open-addressing hash set keyed by the pair of shape slots,
// each entry stamped with the last step that saw it. No allocation once it has grown to the
// largest number of contacts seen.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::physics {

class PairSet {
public:
    struct Entry {
        uint64_t key = kEmpty;
        uint32_t stamp = 0;
    };
    static constexpr uint64_t kEmpty = UINT64_MAX;

    static uint64_t Key(uint32_t a, uint32_t b) {
        return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
    }
    static uint32_t First(uint64_t key) { return uint32_t(key >> 32); }
    static uint32_t Second(uint64_t key) { return uint32_t(key); }

    // Stamps the pair; true when it was not in the set before.
    bool Mark(uint64_t key, uint32_t stamp);
    // How many pairs carry this stamp, the latest one given to Mark (0 for any other): when it is
    // the whole set, a search for pairs the step did not see has nothing to find.
    size_t StampedCount(uint32_t stamp) const { return stamp == m_lastStamp ? m_stamped : 0; }
    bool Contains(uint64_t key) const;
    void Erase(uint64_t key);
    size_t size() const { return m_size; }
    // Raw slots for a scan (entries with key kEmpty are free); do not erase while scanning.
    const std::vector<Entry>& slots() const { return m_slots; }
    void Clear();

private:
    size_t Find(uint64_t key) const;
    void Grow();
    static size_t Hash(uint64_t key) {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        return size_t(key);
    }
    std::vector<Entry> m_slots;
    size_t m_size = 0;
    uint32_t m_lastStamp = 0;
    size_t m_stamped = 0;  // entries stamped m_lastStamp
};

}  // namespace engine::physics
