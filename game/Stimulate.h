#pragma once
// The bonus stage behind the walls: ten glass figures, each showing a pose to match, and the chest.
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GlassPlayer;
class WoedenChestProp;

class Stimulate final : public engine::Behaviour {
public:
    // Needs none of the per-frame hooks, so the frame loops pass it by.
    Stimulate() : engine::Behaviour(FrameHooks::Unused) {}

    static constexpr int kGlassCount = 10;

    std::array<engine::Ref<GlassPlayer>, kGlassCount> glassPlayers;
    engine::Ref<WoedenChestProp> woeden;
    // The glass figure being judged; -1 until the walls are passed.
    int32_t idx = -1;
};
