#pragma once
// The typed table behind a world's services and systems: each type gets a small dense id the first
// time it is asked for, so a lookup is an index into the world's table, not a search.
#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

namespace detail {
uint32_t NextServiceId();
}

template <class T>
uint32_t ServiceId() {
    static const uint32_t id = detail::NextServiceId();
    return id;
}

// Owns one service of any type; the table keeps a plain pointer beside it for lookups.
class ServiceHolder {
public:
    virtual ~ServiceHolder() = default;
};

template <class T>
class ServiceBox final : public ServiceHolder {
public:
    template <class... A>
    explicit ServiceBox(A&&... args) : value(std::forward<A>(args)...) {}
    T value;
};

}  // namespace engine
