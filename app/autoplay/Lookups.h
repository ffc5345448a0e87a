#pragma once
// How the bot sees the interface: what a person sees on the screen, and the parts of a screen by
// their paths under it.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace app::autoplay {

// On screen: there and active with all its parents.
inline bool Shown(const engine::GameObject* go) {
    return go && go->activeInHierarchy();
}

// The object at path under a screen ("TitleBar/BtnClose"), or nullptr.
inline engine::GameObject* Child(engine::Component* under, std::string_view path) {
    engine::Transform* t = under ? under->transform->Find(path) : nullptr;
    return t ? t->gameObject : nullptr;
}

}  // namespace app::autoplay
