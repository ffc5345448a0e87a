#pragma once
// Random picks from one shared generator of their own (not the engine's), seeded at first use
// from the millisecond part of the local time.
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "engine/core/Random.h"

class RandomTools {
public:
    // A uniform integer with a <= value < b.
    class Generator {
    public:
        explicit Generator(int seed) : m_rng(static_cast<uint32_t>(seed)) {}
        int Next(int a, int b) { return m_rng.Range(a, b); }

    private:
        engine::RandomGenerator m_rng;
    };

    static std::unique_ptr<Generator> Rand;
    static Generator& Shared();

    static int PickRandomIndex(int count) { return Shared().Next(0, count); }

    // An empty list is an error of the caller.
    template <class T>
    static const T& PickRandomOne(const std::vector<T>& list) {
        return list[static_cast<size_t>(Shared().Next(0, static_cast<int>(list.size())))];
    }

    // Weighted: a weight of 0 is never chosen while any is positive; weights past the list's end
    // fold onto its last element; a walk past the end chooses the first.
    template <class T>
    static const T& PickRandomOne(const std::vector<T>& list, const std::vector<int>& weights) {
        int sum = std::accumulate(weights.begin(), weights.end(), 0);
        int r = Shared().Next(1, sum + 1);
        size_t chosen = 0;
        for (size_t i = 0; i < weights.size(); ++i) {
            if (weights[i] >= r) {
                chosen = i;
                break;
            }
            r -= weights[i];
        }
        return list[std::min(chosen, list.size() - 1)];
    }

    // Distinct elements in random order: num_values of them, or n - 1 when asked for n or more.
    template <class T>
    static std::vector<T> PickRandom(const std::vector<T>& array, int num_values) {
        int n = static_cast<int>(array.size());
        std::vector<int> idx(array.size());
        std::iota(idx.begin(), idx.end(), 0);
        int picks = num_values < n ? num_values : n - 1;
        std::vector<T> result;
        for (int k = 0; k < picks; ++k) {
            int j = Shared().Next(k, n);
            std::swap(idx[static_cast<size_t>(k)], idx[static_cast<size_t>(j)]);
            result.push_back(array[static_cast<size_t>(idx[static_cast<size_t>(k)])]);
        }
        return result;
    }
};
