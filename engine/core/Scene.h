#pragma once
// A scene: a named set of root objects, made by a builder registered under its name.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

enum class LoadSceneMode : int { Single = 0, Additive = 1 };

struct Scene {
    std::string name;
    int handle = 0;
    bool isLoaded = false;
    // Objects that survive scene loads live in a scene of their own.
    bool persistent = false;
    std::vector<GameObject*> roots;

    const std::vector<GameObject*>& GetRootGameObjects() const { return roots; }
};

using SceneBuilder = std::function<void(Scene&)>;

}  // namespace engine
