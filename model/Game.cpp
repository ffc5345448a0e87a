#include "model/Game.h"

#include <algorithm>

#include "foundation/Singleton.h"

namespace GGame {

namespace {
// The registry shares ownership of each module, so a module stays the registry's (and alive) even if
// the holder is refilled or emptied.
template <class T>
T& Module(std::shared_ptr<T>& cached) {
    if (!cached) {
        Singleton<T>::Create();
        cached = Singleton<T>::Shared();
    }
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
    s_user.reset();
    s_skinManager.reset();
    s_levelManager.reset();
    s_eventManager.reset();
    Singleton<::User>::Destroy();
    Singleton<::SkinManager>::Destroy();
    Singleton<LevelManager1>::Destroy();
    Singleton<::EventManager>::Destroy();
    for (void (*hook)() : s_resetHooks) hook();
    IsAnalysisInited = false;
    IsAdsInited = false;
}

void Game::AddResetHook(void (*hook)()) {
    if (hook && std::find(s_resetHooks.begin(), s_resetHooks.end(), hook) == s_resetHooks.end())
        s_resetHooks.push_back(hook);
}

}  // namespace GGame
