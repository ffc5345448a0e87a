#pragma once
// A list of listeners notified in the order they were added. A callable has no identity in C++, so
// AddListener returns the id that RemoveListener takes. Listeners may add or remove listeners (their
// own included) while a notification runs: one added runs from the next notification, one removed is
// not called again.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class EventList {
public:
    using Id = std::uint64_t;
    using Listener = std::function<void(Args...)>;

    EventList() = default;
    // A copy would silently duplicate every subscriber's registration.
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    // An empty callable is not registered and gets id 0, which names no registration.
    Id AddListener(Listener fn) {
        if (!fn) return 0;
        Id id = m_nextId++;
        // Entries being called must not move in memory, so additions wait beside them.
        (m_depth > 0 ? m_added : m_entries).push_back({id, std::move(fn)});
        return id;
    }
    // False when the id names no live registration.
    bool RemoveListener(Id id) {
        if (id == 0) return false;
        for (auto it = m_added.begin(); it != m_added.end(); ++it)
            if (it->id == id) {
                m_added.erase(it);
                return true;
            }
        for (Entry& e : m_entries)
            if (e.id == id) {
                e.id = 0;
                m_hasDead = true;
                if (m_depth == 0) Settle();
                return true;
            }
        return false;
    }
    void RemoveAllListeners() {
        m_added.clear();
        for (Entry& e : m_entries) e.id = 0;
        m_hasDead = !m_entries.empty();
        if (m_depth == 0) Settle();
    }
    size_t listenerCount() const {
        size_t n = m_added.size();
        for (const Entry& e : m_entries) n += e.id != 0;
        return n;
    }
    // An exception from a listener propagates to the caller after the list is settled.
    void Invoke(Args... args) {
        Depth guard(*this);
        const size_t n = m_entries.size();
        for (size_t i = 0; i < n; ++i)
            if (m_entries[i].id != 0) m_entries[i].fn(args...);
    }

private:
    struct Entry {
        Id id;
        Listener fn;
    };
    struct Depth {
        explicit Depth(EventList& l) : list(l) { ++list.m_depth; }
        ~Depth() {
            if (--list.m_depth == 0) list.Settle();
        }
        EventList& list;
    };
    void Settle() {
        if (m_hasDead) std::erase_if(m_entries, [](const Entry& e) { return e.id == 0; });
        m_hasDead = false;
        for (Entry& e : m_added) m_entries.push_back(std::move(e));
        m_added.clear();
    }

    std::vector<Entry> m_entries;
    std::vector<Entry> m_added;
    Id m_nextId = 1;
    int m_depth = 0;
    bool m_hasDead = false;
};

}  // namespace engine
