/*
 * Builds game objects and binds components to them. Creation makes the transform the first owned
 * component, registers the object with the current world, hangs it under its parent or among the
 * active scene's roots, and reports the transform to the world last, once it is in place. Attach
 * does the same binding and reporting for later components.
 */
#include "engine/core/GameObject.h"

#include <atomic>

#include "engine/core/World.h"

namespace engine {

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return CreateInternal(std::move(name), parent, std::make_unique<Transform>(),
                          ComponentTypeOf<Transform>());
}

GameObject* GameObject::CreateInternal(std::string name, Transform* parent, std::unique_ptr<Transform> t,
                                       ComponentType type) {
    World& w = World::Current();
    auto* go = new GameObject();
    go->name = std::move(name);
    go->transform = t.get();
    t->gameObject = go;
    t->transform = t.get();
    t->m_componentType = type;
    go->m_components.push_back(std::move(t));
    w.Register(go);
    if (parent) {
        parent->m_children.push_back(go->transform);
        go->transform->m_parent = parent;
        // Under an inactive parent the child starts inactive in the hierarchy, although its own
        // m_activeSelf is true.
        go->m_activeInHierarchy = parent->gameObject->m_activeInHierarchy;
    } else {
        w.AddRoot(go, &w.activeScene());
    }
    go->transform->NoteLocalChange();
    w.OnComponentAdded(go->transform);
    return go;
}

GameObject::~GameObject() {
    // Components go in reverse order of addition; the transform last.
    while (!m_components.empty()) m_components.pop_back();
}

ComponentType detail::NewComponentType() {
    static std::atomic<ComponentType> last{0};
    // The first type gets 1, so 0 stays free for "no number yet", which As answers with a
    // dynamic_cast.
    return ++last;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->gameObject = this;
    c->transform = transform;
    Component* raw = c.get();
    m_components.push_back(std::move(c));
    World::Current().OnComponentAdded(raw);
}

void GameObject::SetActive(bool on) {
    if (m_activeSelf == on) return;
    m_activeSelf = on;
    World::Current().RefreshActive(this);
}

Scene* GameObject::scene() const {
    // Climbs to the root on each call, since children keep no scene of their own.
    const Transform* t = transform;
    while (t->parent()) t = t->parent();
    return t->gameObject->m_scene;
}

// ---------------------------------------------------------------- Component and Behaviour

const std::string& Component::name() const {
    return gameObject->name;
}
const std::string& Component::tag() const {
    return gameObject->tag;
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject->tag == t;
}

}  // namespace engine
