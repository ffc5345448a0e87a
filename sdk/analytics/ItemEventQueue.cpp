// The sender's queue in a store of items (the browser's local storage, which has no transactions):
// "<prefix>.e.<id>" holds one event, its first character saying whether its client_ts is corrected;
// "<prefix>.next" is the id the next push takes and "<prefix>.head" the oldest that may be left.
// Each bound is written after the items it covers, and reading checks past them, so a reload
// between any two writes finds every pushed event and none twice but those being taken off.
#include <charconv>

#include "engine/prefs/ItemStore.h"
#include "sdk/analytics/EventQueue.h"

namespace sdk::analytics {

namespace {

std::optional<int64_t> Number(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    int64_t n = 0;
    const char* end = text->data() + text->size();
    auto [at, ec] = std::from_chars(text->data(), end, n);
    if (ec != std::errc() || at != end || n < 1) return std::nullopt;
    return n;
}

class ItemEventQueue final : public EventQueue {
public:
    ItemEventQueue(std::shared_ptr<engine::ItemStore> store, std::string prefix)
        : m_store(std::move(store)), m_prefix(std::move(prefix)) {}

    std::string Open() {
        std::optional<std::string> head, next;
        std::string error;
        if (!m_store->Get(m_prefix + ".head", head, error) || !m_store->Get(m_prefix + ".next", next, error))
            return "cannot read the analytics queue in " + m_store->Name() + ": " + error;
        m_head = Number(head).value_or(1);
        m_next = std::max(m_head, Number(next).value_or(m_head));
        // A push whose bound was not written yet (a reload between the two writes).
        for (std::optional<std::string> item;; ++m_next) {
            if (!m_store->Get(Key(m_next), item, error))
                return "cannot read the analytics queue in " + m_store->Name() + ": " + error;
            if (!item) break;
        }
        m_firstIdOfRun = m_next;
        for (int64_t id = m_head; id < m_next; ++id) {
            std::optional<std::string> item;
            if (!m_store->Get(Key(id), item, error))
                return "cannot read the analytics queue in " + m_store->Name() + ": " + error;
            if (item) ++m_countAtOpen;
        }
        return {};
    }

    std::string Name() const override { return m_store->Name() + " \"" + m_prefix + "\""; }

    bool Push(std::string_view json, bool corrected, std::string& error) override {
        std::string text(1, corrected ? '1' : '0');
        text += json;
        if (!m_store->Set(Key(m_next), text, error)) return false;
        ++m_next;
        // The event is durable already; a bound not written is found again by the next open.
        std::string ignored;
        m_store->Set(m_prefix + ".next", std::to_string(m_next), ignored);
        return true;
    }

    size_t CountAtOpen() const override { return m_countAtOpen; }
    int64_t FirstIdOfRun() const override { return m_firstIdOfRun; }

    std::vector<QueuedEvent> Oldest(size_t limit, size_t maxBytes) override {
        std::vector<QueuedEvent> rows;
        size_t bytes = 2;
        std::string error;
        for (int64_t id = m_head; id < m_next && rows.size() < limit; ++id) {
            std::optional<std::string> item;
            if (!m_store->Get(Key(id), item, error)) break;
            if (!item || item->empty()) continue;
            QueuedEvent e{id, item->substr(1), (*item)[0] == '1'};
            if (!rows.empty() && bytes + e.Json.size() + 1 > maxBytes) break;
            bytes += e.Json.size() + 1;
            rows.push_back(std::move(e));
        }
        return rows;
    }

    bool Settle(const std::vector<int64_t>& ids, const std::vector<std::string>&) override {
        std::string error;
        for (int64_t id : ids)
            if (!m_store->Remove(Key(id), error)) return false;
        // The head moves over what is gone, so the next batch does not look at it again.
        int64_t head = m_head;
        for (std::optional<std::string> item; head < m_next; ++head) {
            if (!m_store->Get(Key(head), item, error)) return true;
            if (item) break;
        }
        if (head != m_head && m_store->Set(m_prefix + ".head", std::to_string(head), error)) m_head = head;
        return true;
    }

private:
    std::string Key(int64_t id) const { return m_prefix + ".e." + std::to_string(id); }

    std::shared_ptr<engine::ItemStore> m_store;
    std::string m_prefix;
    int64_t m_head = 1;
    int64_t m_next = 1;
    int64_t m_firstIdOfRun = 1;
    size_t m_countAtOpen = 0;
};

}  // namespace

std::unique_ptr<EventQueue> OpenItemEventQueue(std::shared_ptr<engine::ItemStore> store, std::string prefix,
                                               std::string& error) {
    auto queue = std::make_unique<ItemEventQueue>(std::move(store), std::move(prefix));
    if (error = queue->Open(); !error.empty()) return nullptr;
    return queue;
}

}  // namespace sdk::analytics
