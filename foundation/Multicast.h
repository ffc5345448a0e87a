#pragma once
// A multicast listener list: listeners run in the order they were added, the same callable added twice
// runs twice, and removal takes out exactly the registration its id names. Callables have no equality
// in C++, so the id returned by Add is what identifies a registration.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Names one registration in a Multicast; 0 never names one.
using ListenerId = std::uint64_t;

template <typename... Args>
class Multicast {
public:
    using Listener = std::function<void(Args...)>;

    Multicast() = default;
    // Copying would silently duplicate every subscriber's registration.
    Multicast(const Multicast&) = delete;
    Multicast& operator=(const Multicast&) = delete;

    // Appends a listener; an empty callable is not registered and gets id 0.
    ListenerId Add(Listener listener) {
        if (!listener) return 0;
        ListenerId id = m_nextId++;
        // While a notification runs, the entries being called must not move in memory.
        (m_depth > 0 ? m_added : m_entries).push_back({id, std::move(listener)});
        return id;
    }

    // Takes out the registration; false when the id names none (already removed, or never added).
    bool Remove(ListenerId id) {
        if (id == 0) return false;
        for (auto it = m_added.begin(); it != m_added.end(); ++it)
            if (it->id == id) {
                m_added.erase(it);
                return true;
            }
        for (Entry& e : m_entries)
            if (e.id == id) {
                if (m_depth > 0) {
                    // The listener may be the one running right now: keep its callable alive until the
                    // outermost notification ends, but never call it again.
                    e.id = 0;
                    m_hasDead = true;
                } else {
                    std::erase_if(m_entries, [id](const Entry& x) { return x.id == id; });
                }
                return true;
            }
        return false;
    }

    // Number of live registrations, including those added during a running notification.
    std::size_t Count() const {
        std::size_t n = m_added.size();
        for (const Entry& e : m_entries) n += e.id != 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }

    // Calls every listener registered when the call began; a listener added meanwhile runs from the
    // next notification, one removed meanwhile is not called. An exception from a listener propagates.
    void Invoke(Args... args) {
        DepthGuard guard(*this);
        const std::size_t n = m_entries.size();
        for (std::size_t i = 0; i < n; ++i)
            if (m_entries[i].id != 0) m_entries[i].fn(args...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    struct DepthGuard {
        explicit DepthGuard(Multicast& m) : owner(m) { ++owner.m_depth; }
        ~DepthGuard() {
            if (--owner.m_depth == 0) owner.Settle();
        }
        Multicast& owner;
    };
    void Settle() {
        if (m_hasDead) std::erase_if(m_entries, [](const Entry& e) { return e.id == 0; });
        m_hasDead = false;
        for (Entry& e : m_added) m_entries.push_back(std::move(e));
        m_added.clear();
    }

    std::vector<Entry> m_entries;
    std::vector<Entry> m_added;
    ListenerId m_nextId = 1;
    int m_depth = 0;
    bool m_hasDead = false;
};
