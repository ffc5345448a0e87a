#pragma once
// The registry of the game's modules. Each module is made on first access (its constructor only) and
// lives as long as the world it was made in: a new world is a new run. Main-thread only.
#include <memory>
#include <vector>

#include "engine/core/PerWorld.h"
#include "foundation/EventManager.h"
#include "model/LevelManager1.h"
#include "model/SkinManager.h"
#include "model/User.h"

namespace GGame {

class Game {
public:
    Game() = delete;

    static ::User& User();
    static ::SkinManager& SkinManager();
    static LevelManager1& LevelManager();
    static ::EventManager& EventManager();

    struct AnalysisInitedFlag;
    struct AdsInitedFlag;
    // Set by the analytics start-up once its back ends are initialised.
    static inline engine::WorldValue<bool, AnalysisInitedFlag, false> IsAnalysisInited{false};
    // Start-up flag of the ad layer; nothing sets it yet.
    static inline engine::WorldValue<bool, AdsInitedFlag, false> IsAdsInited{false};
    static bool IsAllModuleInited() { return IsAnalysisInited && IsAdsInited; }
};

}  // namespace GGame
