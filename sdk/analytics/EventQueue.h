#pragma once
// The analytics sender's durable queue: every event the collector is to get, in the order made,
// until its batch is answered. One interface, one backend per platform: an SQLite file in the data
// folder natively, items of the browser's local storage in the page. The sender's logic is the same
// over both.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ItemStore;
}

namespace sdk::analytics {

struct QueuedEvent {
    int64_t Id = 0;
    std::string Json;
    // Its client_ts is already on the collector's clock.
    bool Corrected = false;
};

class EventQueue {
public:
    virtual ~EventQueue() = default;
    virtual std::string Name() const = 0;
    // Appends one event; durable when it returns true. False with the reason otherwise.
    virtual bool Push(std::string_view json, bool corrected, std::string& error) = 0;
    // Events queued, as found at open (the sender counts from there).
    virtual size_t CountAtOpen() const = 0;
    // The id the first event pushed by this process takes: ids grow with each push.
    virtual int64_t FirstIdOfRun() const = 0;
    // The oldest events, at most limit, as many as fit maxBytes as a JSON array (at least one).
    // Oldest and Settle may run on another thread than Push (an HTTP worker), one call at a time.
    virtual std::vector<QueuedEvent> Oldest(size_t limit, size_t maxBytes) = 0;
    // Takes the answered events off the queue, all or none; sentLines, when given (a 200), are
    // recorded as sent. False when it could not: they stay and will be sent again.
    virtual bool Settle(const std::vector<int64_t>& ids, const std::vector<std::string>& sentLines) = 0;
};

// The native queue: an SQLite file (WAL; a committed event survives a kill). Null with error.
std::unique_ptr<EventQueue> OpenSqliteEventQueue(const std::filesystem::path& file, std::string& error);
// The queue in a store of items (the page's local storage): one item per event under prefix, and
// the bounds of the queue in two more, each written after what it points to, so a reload at any
// moment finds every pushed event. Null with error.
std::unique_ptr<EventQueue> OpenItemEventQueue(std::shared_ptr<engine::ItemStore> store, std::string prefix,
                                               std::string& error);

}  // namespace sdk::analytics
