/*
 * Picks a default group by an even draw, then initialises the stored value.
 */
#include "analytics/ABTest.h"

#include "engine/core/Random.h"
#include "engine/core/WallClock.h"

void ABTest::Init(const std::string& name) {
    m_value = std::make_unique<IntAttrValue>(name, 0);
    engine::Random::InitState(static_cast<uint32_t>(engine::WallClock::Now().millisecond));
    float draw = engine::Random::value();
    // A draw of 0.5 gives 1, 0.49 gives 0.
    m_value->Default = draw >= 0.5f ? 1 : 0;
    m_value->Init();
}
