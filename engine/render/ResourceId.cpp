/*
 * Draws resource ids from one shared atomic counter.
 */
#include "engine/render/ResourceId.h"

#include <atomic>

namespace engine {

uint64_t ResourceId::Next() {
    static std::atomic<uint64_t> next{1};
    // Relaxed suffices: uniqueness needs only atomicity.
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
