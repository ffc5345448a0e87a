#pragma once
// A multicast listener list: listeners run in the order they were added, the same callable added
// twice runs twice, and removal takes out exactly the registration its id names. The engine's event
// list does the work; this gives it the names the game's holders use.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/core/EventList.h"

// Names one registration in a Multicast; 0 never names one.
using ListenerId = std::uint64_t;

template <typename... Args>
class Multicast : public engine::EventList<Args...> {
public:
    using Listener = typename engine::EventList<Args...>::Listener;

    // An empty callable is not registered and gets id 0.
    ListenerId Add(Listener listener) { return this->AddListener(std::move(listener)); }
    // False when the id names none (already removed, or never added).
    bool Remove(ListenerId id) { return this->RemoveListener(id); }
    std::size_t Count() const { return this->listenerCount(); }
    bool Empty() const { return Count() == 0; }
};
