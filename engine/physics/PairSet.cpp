/*
 * An open-addressing hash set of 64-bit keys with linear probing, where each entry remembers the
 * stamp it was last marked with. Mark inserts or refreshes a key and counts the distinct keys
 * carrying the latest stamp. The table stays at most half full, which guarantees that probing
 * meets an empty slot. kEmpty marks free slots and must not be used as a key.
 */
#include "engine/physics/PairSet.h"

namespace engine::physics {

size_t PairSet::Find(uint64_t key) const {
    // With no slots the mask would wrap around to all ones and the probe would read out of bounds.
    if (m_slots.empty()) return SIZE_MAX;
    size_t mask = m_slots.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        if (m_slots[i].key == key) return i;
        if (m_slots[i].key == kEmpty) return SIZE_MAX;
    }
}

void PairSet::Grow() {
    std::vector<Entry> old;
    old.swap(m_slots);
    // Sizes are powers of two, so masking acts as a modulo. Homes depend on the mask, hence the
    // reinsertion below.
    m_slots.assign(old.empty() ? 64 : old.size() * 2, Entry{});
    m_size = 0;
    size_t mask = m_slots.size() - 1;
    for (const Entry& e : old) {
        if (e.key == kEmpty) continue;
        size_t i = Hash(e.key) & mask;
        while (m_slots[i].key != kEmpty) i = (i + 1) & mask;
        m_slots[i] = e;
        ++m_size;
    }
}

bool PairSet::Mark(uint64_t key, uint32_t stamp) {
    if (stamp != m_lastStamp) {
        m_lastStamp = stamp;
        m_stamped = 0;
    }
    // 64 slots hold 32 keys: the next Mark sees 33 * 2 > 64 and grows first, even if its key is
    // already present.
    if ((m_size + 1) * 2 > m_slots.size()) Grow();
    size_t mask = m_slots.size() - 1;
    size_t i = Hash(key) & mask;
    for (; m_slots[i].key != kEmpty; i = (i + 1) & mask) {
        if (m_slots[i].key == key) {
            // Counts a key once per stamp, however often it is marked.
            if (m_slots[i].stamp != stamp) ++m_stamped;
            m_slots[i].stamp = stamp;
            return false;
        }
    }
    m_slots[i] = {key, stamp};
    ++m_size;
    ++m_stamped;
    return true;
}

bool PairSet::Contains(uint64_t key) const {
    return Find(key) != SIZE_MAX;
}

void PairSet::Erase(uint64_t key) {
    size_t i = Find(key);
    if (i == SIZE_MAX) return;
    if (m_slots[i].stamp == m_lastStamp) --m_stamped;
    // Backward-shift deletion keeps every probe chain unbroken without tombstones.
    size_t mask = m_slots.size() - 1;
    size_t j = i;
    for (;;) {
        j = (j + 1) & mask;
        if (m_slots[j].key == kEmpty) break;
        // With 64 slots, a hole at 62 and j at 1, an entry with home 63 stays, while one with home
        // 62 moves back, or lookups would stop at the hole.
        size_t home = Hash(m_slots[j].key) & mask;
        // Move j back into the hole at i when its home is not cyclically within (i, j].
        bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (!between) {
            m_slots[i] = m_slots[j];
            i = j;
        }
    }
    m_slots[i] = Entry{};
    --m_size;
}

void PairSet::Clear() {
    // Keeps the capacity for reuse.
    for (Entry& e : m_slots) e = Entry{};
    m_size = 0;
    m_stamped = 0;
}

}  // namespace engine::physics
