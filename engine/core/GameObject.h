#pragma once
// An object in the world: a name, tag, layer, active flag, a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

struct Scene;

class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    // Points into m_components, which owns it; set during creation.
    Transform* transform = nullptr;

    // Created active in the world's current scene (or under parent), with wake and enable hooks
    // run at once unless a template or scene build is under way.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    template <class TTransform>
    requires std::is_base_of_v<Transform, TTransform>
    static GameObject* CreateWith(std::string name, Transform* parent = nullptr) {
        return CreateInternal(std::move(name), parent, std::make_unique<TTransform>(),
                              ComponentTypeOf<TTransform>());
    }

    ~GameObject() override;

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool on);
    bool CompareTag(std::string_view t) const { return tag == t; }
    Scene* scene() const;
    bool IsDestroying() const { return m_destroying; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(!std::is_base_of_v<Transform, T>, "the transform is given at creation");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        static_cast<Component&>(*c).m_componentType = ComponentTypeOf<T>();
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (T* t = As<T>(*c); t && !c->IsDestroying()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : m_components)
            if (T* t = As<T>(*c); t && !c->IsDestroying()) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform->children())
            if (T* t = c->gameObject->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        GetComponents(out);
        for (Transform* c : transform->children())
            c->gameObject->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // This object first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform; t; t = t->parent())
            if (T* c = t->gameObject->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

private:
    friend class World;
    friend class Transform;
    GameObject() = default;
    static GameObject* CreateInternal(std::string name, Transform* parent, std::unique_ptr<Transform> t,
                                      ComponentType type);
    // The component as a T, or null. A component of exactly that type is told by its number; one
    // that may derive from T is cast once per concrete type and the answer kept.
    template <class T>
    static T* As(Component& c);
    void Attach(std::unique_ptr<Component> c);

    std::vector<std::unique_ptr<Component>> m_components;
    bool m_activeSelf = true;
    // Kept apart from m_activeSelf: an object created under an inactive parent has true there and
    // false here.
    bool m_activeInHierarchy = true;
    bool m_destroying = false;
    Scene* m_scene = nullptr;  // for root objects; children use their root's
};

namespace detail {
// Whether components of each concrete type are a T, by type number: -1 not known yet.
template <class T>
std::vector<int8_t>& DerivesFrom() {
    static std::vector<int8_t> known;
    return known;
}
}  // namespace detail

template <class T>
T* GameObject::As(Component& c) {
    if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(&c);  // an interface beside the component's own line
    } else {
        if (c.m_componentType == ComponentTypeOf<T>()) return static_cast<T*>(&c);
        if constexpr (std::is_final_v<T>) {
            return nullptr;
        } else {
            if (c.m_componentType == 0) return dynamic_cast<T*>(&c);
            std::vector<int8_t>& known = detail::DerivesFrom<T>();
            if (c.m_componentType >= known.size()) known.resize(c.m_componentType + 1, -1);
            int8_t& is = known[c.m_componentType];
            if (is < 0) is = dynamic_cast<T*>(&c) ? 1 : 0;
            return is ? static_cast<T*>(&c) : nullptr;
        }
    }
}

// Defined here rather than beside Component, as the bodies need the complete GameObject type.
template <class T>
T* Component::GetComponent() const {
    return gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
