#include "engine/physics/PairSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

using engine::physics::PairSet;

TEST(PairSet, KeyIgnoresOrder) {
    EXPECT_EQ(PairSet::Key(3, 9), PairSet::Key(9, 3));
    EXPECT_EQ(PairSet::First(PairSet::Key(9, 3)), 3u);
    EXPECT_EQ(PairSet::Second(PairSet::Key(9, 3)), 9u);
}

// Heavy insert and erase traffic on a small key range, so that probe chains collide and wrap: every
// answer must match an ordinary set.
TEST(PairSet, MatchesAReferenceSetUnderChurn) {
    PairSet set;
    std::set<uint64_t> ref;
    std::mt19937 rng(3);
    std::uniform_int_distribution<uint32_t> slot(0, 40);
    for (int i = 0; i < 50000; ++i) {
        uint64_t key = PairSet::Key(slot(rng), slot(rng));
        if (rng() % 3 == 0) {
            set.Erase(key);
            ref.erase(key);
        } else {
            EXPECT_EQ(set.Mark(key, 1), ref.insert(key).second);
        }
        if (i % 97 == 0) {
            for (uint32_t a = 0; a <= 40; a += 3)
                for (uint32_t b = 0; b <= 40; b += 5)
                    ASSERT_EQ(set.Contains(PairSet::Key(a, b)), ref.count(PairSet::Key(a, b)) == 1);
        }
        ASSERT_EQ(set.size(), ref.size());
    }
}

// The count of pairs carrying the latest stamp tells the search whether any pair went unseen: it must
// match a reference through re-marks, erases of either kind of entry, growth and a change of stamp.
TEST(PairSet, CountsThePairsOfTheLatestStamp) {
    PairSet set;
    std::map<uint64_t, uint32_t> ref;
    std::mt19937 rng(5);
    std::uniform_int_distribution<uint32_t> slot(0, 60);
    uint32_t stamp = 1;
    for (int i = 0; i < 20000; ++i) {
        if (i % 250 == 0) ++stamp;
        uint64_t key = PairSet::Key(slot(rng), slot(rng));
        if (rng() % 4 == 0) {
            set.Erase(key);
            ref.erase(key);
        } else {
            set.Mark(key, stamp);
            ref[key] = stamp;
        }
        const auto stamped =
            std::count_if(ref.begin(), ref.end(), [&](const auto& e) { return e.second == stamp; });
        ASSERT_EQ(set.StampedCount(stamp), static_cast<size_t>(stamped)) << "step " << i;
        ASSERT_EQ(set.StampedCount(stamp + 1), 0u);
    }
    set.Clear();
    EXPECT_EQ(set.StampedCount(stamp), 0u);
}
