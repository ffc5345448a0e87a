#pragma once
// Scenes and templates are named builders. Loading takes effect at the next frame boundary.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Scene.h"

namespace engine {

class Transform;

class SceneManager {
public:
    // Registered in code (layout/); a later registration under the same name replaces it.
    static void RegisterScene(std::string name, SceneBuilder builder);
    static bool HasScene(std::string_view name);

    // Queued; applied after the deferred destroys of the current frame. An unknown name is logged
    // and ignored.
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static void UnloadScene(std::string_view name);

    static Scene* GetActiveScene();
    static void SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(std::string_view name);
    static int sceneCount();

    // Listener ids are for removal.
    static int AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> fn);
    static int AddSceneUnloaded(std::function<void(Scene&)> fn);
    static void RemoveListener(int id);
};

// Named builders of object hierarchies ("prefabs"). A builder creates its root under the given
// parent and returns it; wake and enable hooks run for the whole hierarchy when it returns.
using TemplateBuilder = std::function<GameObject*(Transform* parent)>;

class Templates {
public:
    static void Register(std::string name, TemplateBuilder builder);
    static bool Has(std::string_view name);
    // None (logged) for an unknown name.
    static GameObject* Instantiate(std::string_view name, Transform* parent = nullptr);
};

}  // namespace engine
