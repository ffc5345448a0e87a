#include "model/Game.h"

#include "engine/core/World.h"
#include "foundation/Singleton.h"

namespace GGame {

namespace {
struct Modules {
    std::shared_ptr<::User> user;
    std::shared_ptr<::SkinManager> skinManager;
    std::shared_ptr<LevelManager1> levelManager;
    std::shared_ptr<::EventManager> eventManager;
};
Modules& modules() {
    return engine::World::Current().Service<Modules>();
}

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
    return Module(modules().user);
}
::SkinManager& Game::SkinManager() {
    return Module(modules().skinManager);
}
LevelManager1& Game::LevelManager() {
    return Module(modules().levelManager);
}
::EventManager& Game::EventManager() {
    return Module(modules().eventManager);
}

}  // namespace GGame
