#pragma once
// The registry of the game's process-wide modules. Each module is made on first access (its constructor
// only) and lives for the rest of the run. Main-thread only.
#include <memory>
#include <vector>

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

    // Set by the analytics start-up once its back ends are initialised.
    static inline bool IsAnalysisInited = false;
    // Start-up flag of the ad layer; nothing sets it yet.
    static inline bool IsAdsInited = false;
    static bool IsAllModuleInited() { return IsAnalysisInited && IsAdsInited; }

    // Forgets every module and flag (and, through the reset hooks, the shop's restored catalogues), as a
    // new run of the program would start. The game never calls it; tests and tools that start several
    // runs in one process do.
    static void Reset();
    // State of a layer above the registry that lives as long as its modules registers its reset here:
    // the registry cannot name it. A hook added again is not added twice.
    static void AddResetHook(void (*hook)());

private:
    static inline std::shared_ptr<::User> s_user;
    static inline std::shared_ptr<::SkinManager> s_skinManager;
    static inline std::shared_ptr<LevelManager1> s_levelManager;
    static inline std::shared_ptr<::EventManager> s_eventManager;
    static inline std::vector<void (*)()> s_resetHooks;
};

}  // namespace GGame
