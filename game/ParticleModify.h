#pragma once
// Tints a set of particle effects at once, each through its own material so that other effects
// sharing the material keep their colour.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/render/ParticleSystem.h"

class ParticleModify final : public engine::Behaviour {
public:
    ParticleModify() : Behaviour(FrameHooks::Unused) {}

    std::vector<engine::Ref<engine::ParticleSystemRenderer>> PsrColorNeedSets;

    // Empty entries are skipped.
    void SetColor(engine::Color c);
};
