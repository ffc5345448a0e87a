/*
 * Builds the shared generator when Rand is empty; one that is already set is kept.
 */
#include "foundation/RandomTools.h"

#include "engine/core/WallClock.h"

std::unique_ptr<RandomTools::Generator> RandomTools::Rand;

RandomTools::Generator& RandomTools::Shared() {
    if (!Rand) Rand = std::make_unique<Generator>(engine::WallClock::Now().millisecond);
    return *Rand;
}
