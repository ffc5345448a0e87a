#pragma once
// Listener callbacks of the event bus: a method bound to one object. Unlike std::function they compare
// equal when they call the same method on the same object, which is how the bus keeps a listener from
// being registered twice.
#include <any>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/IEvent.h"

template <typename... P>
class BoundMethod {
public:
    BoundMethod() = default;

    template <class T>
    static BoundMethod Bind(T* target, void (T::*method)(P...)) {
        using Method = void (T::*)(P...);
        static_assert(sizeof(Method) <= kMethodSize, "member function pointer does not fit");
        BoundMethod d;
        d.m_target = target;
        d.m_thunk = [](void* t, const unsigned char* bytes, P... args) {
            Method m;
            std::memcpy(&m, bytes, sizeof m);
            (static_cast<T*>(t)->*m)(args...);
        };
        std::memcpy(d.m_method, &method, sizeof method);
        return d;
    }

    explicit operator bool() const { return m_thunk != nullptr; }

    // Calling an unbound callback is an error the bus reports, not undefined behaviour.
    void operator()(P... args) const {
        if (!m_thunk) throw EventError("The listener has no callback of this kind.");
        m_thunk(m_target, m_method, args...);
    }

    bool operator==(const BoundMethod& o) const {
        return m_thunk == o.m_thunk && m_target == o.m_target &&
               std::memcmp(m_method, o.m_method, kMethodSize) == 0;
    }

private:
    static constexpr std::size_t kMethodSize = 4 * sizeof(void*);
    using Thunk = void (*)(void*, const unsigned char*, P...);
    void* m_target = nullptr;
    Thunk m_thunk = nullptr;  // one per (class, signature): equal thunks mean the bytes compare like for like
    unsigned char m_method[kMethodSize] = {};
};

// A listener callback without arguments.
using EventDelegate = BoundMethod<>;
// A listener callback receiving the data object sent (an empty any means none).
using EventOneParamDelegate = BoundMethod<const std::any&>;

// Marks an event handler class with the event type it is registered under.
struct GEventAttribute {
    std::string Type;
};

// Marks a listener method with an event type; a method may carry several.
struct GEventMethodAttribute {
    std::string Type;
};

// One listener method of class T as the class declares it to the bus: its marks and the method. A
// method of no parameter sets NoParam, of one parameter OneParam; a method taking more sets neither and
// is skipped by registration.
template <class T>
struct GEventMethod {
    std::vector<GEventMethodAttribute> Attributes;
    void (T::*NoParam)() = nullptr;
    void (T::*OneParam)(const std::any&) = nullptr;
};

// Declares a listener method with the event types it listens to, for T::EventMethods().
template <class T, class... P>
GEventMethod<T> EventMethod(void (T::*method)(P...), std::initializer_list<std::string_view> types) {
    GEventMethod<T> m;
    for (std::string_view t : types) m.Attributes.push_back({std::string(t)});
    if constexpr (sizeof...(P) == 0) {
        m.NoParam = method;
    } else if constexpr (sizeof...(P) == 1) {
        static_assert((std::is_same_v<P, const std::any&> && ...),
                      "a listener method with one parameter takes the data object as const std::any&");
        m.OneParam = method;
    }
    return m;
}
