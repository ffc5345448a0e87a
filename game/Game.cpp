#include "game/Game.h"

#include "foundation/Singleton.h"

namespace GGame {

namespace {
// The registry keeps its own reference, so a module stays the registry's even if the holder is refilled.
template <class T>
T& Module(T*& cached) {
    if (!cached) cached = Singleton<T>::Create();
    return *cached;
}
}  // namespace

::User& Game::User() {
    return Module(s_user);
}
::SkinManager& Game::SkinManager() {
    return Module(s_skinManager);
}
LevelManager1& Game::LevelManager() {
    return Module(s_levelManager);
}
::EventManager& Game::EventManager() {
    return Module(s_eventManager);
}

void Game::Reset() {
    s_user = nullptr;
    s_skinManager = nullptr;
    s_levelManager = nullptr;
    s_eventManager = nullptr;
    Singleton<::User>::Destroy();
    Singleton<::SkinManager>::Destroy();
    Singleton<LevelManager1>::Destroy();
    Singleton<::EventManager>::Destroy();
    IsAnalysisInited = false;
    IsAdsInited = false;
}

}  // namespace GGame
