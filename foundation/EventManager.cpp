#include "foundation/EventManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

namespace {
std::map<std::type_index, EventDataThrower>& Throwers() {
    static std::map<std::type_index, EventDataThrower> throwers = [] {
        std::map<std::type_index, EventDataThrower> t;
        // The foundation's own data classes convert even when sent as a std::any built elsewhere.
        t[typeid(EventData)] = [](const std::any& a) { throw std::any_cast<EventData>(&a); };
        t[typeid(RechargeEventData)] = [](const std::any& a) { throw std::any_cast<RechargeEventData>(&a); };
        return t;
    }();
    return throwers;
}
}  // namespace

void RememberEventDataType(std::type_index type, EventDataThrower thrower) {
    Throwers().emplace(type, thrower);
}

EventDataThrower FindEventDataThrower(std::type_index type) {
    auto it = Throwers().find(type);
    return it == Throwers().end() ? nullptr : it->second;
}

const GEventClassList& FoundationEventClasses() {
    // The foundation library declares no marked handler classes; the game's handlers live in the game
    // library and are not registered at start-up.
    static const GEventClassList classes;
    return classes;
}

EventManager::EventManager() {
    Init();
}

void EventManager::Init() {
    Init(FoundationEventClasses());
}

void EventManager::Init(const GEventClassList& classes) {
    allEvents.clear();
    listeners.clear();
    for (const GEventClass& c : classes) {
        for (const GEventAttribute& attr : c.Attributes) {
            std::shared_ptr<IEvent> e = c.Create ? c.Create() : nullptr;
            if (!e) {
                engine::Log::Error(c.Name + " 没有继承IEvent");
                continue;
            }
            RegisterEvent(attr.Type, std::move(e));
        }
    }
}

void EventManager::RegisterEvent(std::string_view eventType, std::shared_ptr<IEvent> e) {
    auto it = allEvents.find(eventType);
    if (it == allEvents.end()) it = allEvents.emplace(std::string(eventType), HandlerList{}).first;
    HandlerList& list = it->second;
    if (std::find(list.begin(), list.end(), e) == list.end()) list.push_back(std::move(e));
}

void EventManager::AddListener(const EventListener& l, bool noParamKind) {
    auto it = listeners.find(l.type);
    if (it == listeners.end()) it = listeners.emplace(l.type, ListenerList{}).first;
    ListenerList& list = it->second;
    const bool present = std::any_of(list.begin(), list.end(), [&](const EventListener& x) {
        if (x.obj != l.obj || x.type != l.type) return false;
        return noParamKind ? x.funcDelegate == l.funcDelegate
                           : x.funcOneParamDelegate == l.funcOneParamDelegate;
    });
    if (!present) list.push_back(l);
}

void EventManager::RemoveOwner(const void* owner) {
    for (auto& [type, list] : listeners)
        std::erase_if(list, [owner](const EventListener& l) { return l.obj == owner || l.obj == nullptr; });
}

void EventManager::Send(std::string_view type) {
    // Copied: a handler may register or unregister, and the caller's text may live in a removed entry.
    const std::string key(type);
    SendToHandlers(key, nullptr);
    SendToListeners(key, nullptr);
}

void EventManager::Send(std::string_view type, const std::any& a) {
    const std::string key(type);
    SendToHandlers(key, &a);
    SendToListeners(key, &a);
}

namespace {

template <class F>
void Guarded(F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    } catch (...) {
        engine::Log::Error("unknown error in an event handler");
    }
}

bool SameListener(const EventListener& x, const EventListener& y) {
    return x.obj == y.obj && x.type == y.type && x.funcDelegate == y.funcDelegate &&
           x.funcOneParamDelegate == y.funcOneParamDelegate;
}

}  // namespace

void EventManager::SendToHandlers(const std::string& type, const std::any* a) {
    auto it = allEvents.find(type);
    if (it == allEvents.end()) return;
    // The handlers registered when the send began run, and stay alive while they do, even if one of
    // them changes the table.
    const HandlerList handlers = it->second;
    for (const std::shared_ptr<IEvent>& e : handlers) {
        if (!e) continue;
        Guarded([&] {
            if (a)
                e->Handle(*a);
            else
                e->Handle();
        });
    }
}

void EventManager::SendToListeners(const std::string& type, const std::any* a) {
    auto it = listeners.find(type);
    if (it == listeners.end() || it->second.empty()) return;
    // Listeners registered when the send began run unless they were taken out meanwhile: their owner may
    // already be gone.
    const ListenerList snapshot = it->second;
    for (const EventListener& l : snapshot) {
        auto live = listeners.find(type);
        if (live == listeners.end()) return;
        const ListenerList& now = live->second;
        if (std::none_of(now.begin(), now.end(), [&](const EventListener& x) { return SameListener(x, l); }))
            continue;
        Guarded([&] {
            if (a)
                l.funcOneParamDelegate(*a);
            else
                l.funcDelegate();
        });
    }
}
