#pragma once
// The registry of the game's process-wide modules. Each module is made on first access (its constructor
// only) and lives for the rest of the run. Main-thread only.
#include <memory>

#include "foundation/EventManager.h"
#include "game/LevelManager1.h"
#include "game/User.h"
#include "shop/SkinManager.h"

namespace GGame {

class Game {
public:
    Game() = delete;

    static ::User& User();
    static ::SkinManager& SkinManager();
    static LevelManager1& LevelManager();
    static ::EventManager& EventManager();

    // Set by the analytics start-up once its back ends are initialised.
    static inline bool IsAnalysisInited = false;
    // Start-up flag of the ad layer; nothing sets it yet.
    static inline bool IsAdsInited = false;
    static bool IsAllModuleInited() { return IsAnalysisInited && IsAdsInited; }

    // Forgets every module and flag (and the shop's restored catalogues), as a new run of the program would
    // start. The game never calls it; tests and tools that start several runs in one process do.
    static void Reset();

private:
    static inline std::shared_ptr<::User> s_user;
    static inline std::shared_ptr<::SkinManager> s_skinManager;
    static inline std::shared_ptr<LevelManager1> s_levelManager;
    static inline std::shared_ptr<::EventManager> s_eventManager;
};

}  // namespace GGame
