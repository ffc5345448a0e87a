#include "game/Game.h"

#include "foundation/Singleton.h"
#include "shop/ShopCatalogues.h"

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
    ShopCatalogues::Reset();
    IsAnalysisInited = false;
    IsAdsInited = false;
}

}  // namespace GGame
