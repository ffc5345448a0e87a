#pragma once
// How clip events and state ends reach game code. The owner of an animator (or legacy animation)
// registers handlers by event function name; any component on the same object that implements
// IAnimationEventReceiver hears every event and every state end as well.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationClip;
class Component;
struct ClipEvent;

struct AnimationEventInfo {
    const ClipEvent* event = nullptr;
    std::string_view functionName;
    int intParameter = 0;
    float floatParameter = 0.f;
    std::string_view stringParameter;
    const AnimationClip* clip = nullptr;
    std::string_view stateName;  // the animator state, or the legacy state's name
    int layer = 0;
    Component* source = nullptr;  // the animator or animation that fired it
};

class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEventInfo& info) = 0;
    virtual void OnAnimationStateEnd(int /*layer*/, std::string_view /*stateName*/) {}
};

using AnimationEventHandler = std::function<void(const AnimationEventInfo&)>;
using StateEndHandler = std::function<void(int layer, std::string_view stateName)>;

// Handler lists that stay valid while a handler adds or removes handlers.
class AnimationEventHub {
public:
    int AddEventHandler(std::string functionName, AnimationEventHandler fn);
    int AddStateEndListener(StateEndHandler fn);
    // Either kind, by the id it was added with.
    void Remove(int id);

    // Handlers named like the event, then receivers on the owner's object. An event that nobody
    // hears is logged: it is a binding the layout forgot.
    void DispatchEvent(Component& owner, const AnimationEventInfo& info);
    void DispatchStateEnd(Component& owner, int layer, std::string_view stateName);

private:
    struct Entry {
        int id;
        std::string name;
        AnimationEventHandler event;
        StateEndHandler end;
    };
    void Compact();
    std::vector<std::unique_ptr<Entry>> m_entries;
    int m_nextId = 1;
    int m_depth = 0;
    bool m_dirty = false;
};

}  // namespace engine
