/*
 * Backs the global new and delete with malloc and free, adding to a shared total while the flag is
 * on.
 */
#include "bench/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace bench {
// Made on first call, so an allocation during static initialization can already read it.
std::atomic<bool>& CountingOn() {
    static std::atomic<bool> on{false};
    return on;
}
std::atomic<uint64_t>& AllocationTotal() {
    static std::atomic<uint64_t> total{0};
    return total;
}
}  // namespace bench

void* operator new(std::size_t size) {
    if (bench::CountingOn().load(std::memory_order_relaxed))
        bench::AllocationTotal().fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would throw below, so size 0 asks for 1 byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
