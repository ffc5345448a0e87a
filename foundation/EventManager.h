#pragma once
// A string-keyed event bus. Handlers (IEvent objects) are kept per bus; listener methods of objects are
// kept in one table shared by every bus. Sending a type runs its handlers, then its listeners; a failure
// in one of them is logged and the rest still run. Main-thread only.
#include <any>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/EventData.h"
#include "foundation/EventDelegate.h"
#include "foundation/IEvent.h"

// A listener method bound to its owner. Exactly one callback is set when it comes from Register.
struct EventListener {
    const void* obj = nullptr;
    std::string type;
    EventDelegate funcDelegate;
    EventOneParamDelegate funcOneParamDelegate;
};

// A class as the bus's start-up sees it: its name, its GEventAttribute marks, and a factory that makes
// one instance and hands it back as an IEvent, or nullptr when the class is not an IEvent.
struct GEventClass {
    std::string Name;
    std::vector<GEventAttribute> Attributes;
    std::function<std::shared_ptr<IEvent>()> Create;
};
using GEventClassList = std::vector<GEventClass>;

// Declares class T, marked with the given event types, for a library's class list.
template <class T>
GEventClass EventClass(std::string_view name, std::initializer_list<std::string_view> types) {
    GEventClass c;
    c.Name = std::string(name);
    for (std::string_view t : types) c.Attributes.push_back({std::string(t)});
    c.Create = []() -> std::shared_ptr<IEvent> {
        auto instance = std::make_shared<T>();
        if constexpr (std::is_base_of_v<IEvent, T>)
            return instance;
        else
            return nullptr;
    };
    return c;
}

// The marked classes declared in the foundation library itself: what a bus registers at start-up.
const GEventClassList& FoundationEventClasses();

class EventManager {
public:
    using HandlerList = std::vector<std::shared_ptr<IEvent>>;
    using ListenerList = std::vector<EventListener>;

    // Starts empty, then runs Init, which also empties the shared listener table.
    EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Handlers of this bus by event type, in registration order.
    std::map<std::string, HandlerList, std::less<>> allEvents;
    // Listeners by event type, shared by all buses. An owner must be unregistered before it is destroyed.
    static inline std::map<std::string, ListenerList, std::less<>> listeners;

    // Empties the handlers and the shared listeners, then registers one instance of every marked class of
    // the foundation library per mark; a class that is not an IEvent is logged and left out.
    void Init();
    // The same over another library's class list.
    void Init(const GEventClassList& classes);

    // Appends e under eventType unless that list already holds it.
    void RegisterEvent(std::string_view eventType, std::shared_ptr<IEvent> e);

    // Adds a listener for every mark of every method T::EventMethods() declares, bound to obj, unless an
    // equal one (same owner, type and method) is already there. Methods of more parameters are skipped.
    template <class T>
    void Register(T& obj) {
        const auto& methods = T::EventMethods();
        for (const GEventMethod<T>& m : methods) {
            EventListener l;
            l.obj = OwnerOf(obj);
            const bool noParam = m.NoParam != nullptr;
            if (noParam)
                l.funcDelegate = EventDelegate::Bind(&obj, m.NoParam);
            else if (m.OneParam)
                l.funcOneParamDelegate = EventOneParamDelegate::Bind(&obj, m.OneParam);
            else
                continue;
            for (const GEventMethodAttribute& attr : m.Attributes) {
                l.type = attr.Type;
                AddListener(l, noParam);
            }
        }
    }

    // Removes, from every list, the listeners owned by obj and those without an owner.
    template <class T>
    void Unregister(const T& obj) {
        RemoveOwner(OwnerOf(obj));
    }

    // Runs Handle() of every handler under type, then the no-parameter callback of every listener.
    void Send(std::string_view type);
    // Runs Handle(a) of every handler under type, then the one-parameter callback of every listener.
    void Send(std::string_view type, const std::any& a);
    // The same with a data object of any type, which a handler of one of its base classes receives
    // as that base (as it does later from a std::any holding this type).
    template <class T>
    requires(!std::is_same_v<std::decay_t<T>, std::any>) void Send(std::string_view type, T&& data) {
        RememberEventDataType<std::decay_t<T>>();
        Send(type, std::any(std::forward<T>(data)));
    }

private:
    // The complete object's address, so registering through one base and unregistering through another
    // still name the same owner.
    template <class T>
    static const void* OwnerOf(const T& obj) {
        if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<const void*>(&obj);
        else
            return &obj;
    }
    static void AddListener(const EventListener& l, bool noParamKind);
    static void RemoveOwner(const void* owner);
    void SendToHandlers(const std::string& type, const std::any* a);
    static void SendToListeners(const std::string& type, const std::any* a);
};
