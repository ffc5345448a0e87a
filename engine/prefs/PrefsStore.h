#pragma once
// The key-value preference store: integer and string entries under text keys.
// Every Set is durable before it returns on the persistent backend.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// How far the commit of a group of changes reaches.
enum class PrefsCommit {
    // As every single change: a crash or a kill cannot take it back.
    Normal,
    // Also flushed to the device before the commit returns, so a power cut cannot take it back
    // either: for groups that spend or grant coins or items.
    PowerSafe,
};

// Whether the changes of this session reach the file.
enum class PrefsHealth {
    // Every change so far is stored.
    Stored,
    // Another program holds the store's write lock: changes wait in memory and are tried again.
    Waiting,
    // The file refuses changes (a full disk, an I/O error): they wait in memory and are tried again.
    Failing,
    // The file or its folder was removed or replaced while the game ran: nothing more can be kept.
    Gone,
};

class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    // A missing key, or a key holding the other type, gives the default.
    virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
    // True once the change is stored. False when it could not be (see Health): the change holds in
    // memory, and the store tries it again with a later change or at Poll, at most once a second.
    // The store says so once when saving starts to fail and once when it works again.
    virtual bool SetInt(std::string_view key, int32_t value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual bool DeleteKey(std::string_view key) = 0;
    // How many keys hold a change that has not reached the file; lost if the store closes so.
    virtual int FailedChanges() const { return 0; }
    virtual PrefsHealth Health() const { return PrefsHealth::Stored; }
    // Why the store is not Stored, in words naming the file; empty when it is.
    virtual std::string Trouble() const { return {}; }
    // Call once a frame: about once a second the store checks that its file is still its own and
    // tries waiting changes again. Costs nothing in the other frames.
    virtual void Poll() {}
    // At the end of a run, when no frame waits: tries the waiting changes once more, waiting for
    // another program's lock as long as opening may. Closing the store does the same.
    virtual void SaveWaiting() {}

    // The changes made between BeginChanges and the matching CommitChanges are stored as one: a
    // kill or a crash in between keeps none of them, never a part (coins spent without the item
    // bought). Pairs nest; only the outermost commits, PowerSafe when any of them asked for it.
    // Main thread only, like every other call.
    virtual void BeginChanges(PrefsCommit commit) { (void)commit; }
    void BeginChanges() { BeginChanges(PrefsCommit::Normal); }
    // False when the group could not be stored: its changes wait as any failed change does.
    virtual bool CommitChanges() { return true; }

    using Value = std::variant<int32_t, std::string>;
    // Every entry in key order (a replay starts from a copy of the store); none from a store that
    // cannot list its entries.
    virtual std::optional<std::vector<std::pair<std::string, Value>>> Entries() const { return std::nullopt; }
};

struct PrefsOpenResult {
    // Null when no usable store could be had.
    std::unique_ptr<PrefsStore> store;
    // Then why, naming where the store is.
    std::string error;
};

// Holds a group of changes open for its lifetime (see BeginChanges); no store means nothing to group.
// A purchase, or coins or items granted, asks for PrefsCommit::PowerSafe.
class PrefsChangeGroup {
public:
    explicit PrefsChangeGroup(PrefsStore* store, PrefsCommit commit = PrefsCommit::Normal) : m_store(store) {
        if (m_store) m_store->BeginChanges(commit);
    }
    ~PrefsChangeGroup() {
        if (m_store) m_store->CommitChanges();
    }
    PrefsChangeGroup(const PrefsChangeGroup&) = delete;
    PrefsChangeGroup& operator=(const PrefsChangeGroup&) = delete;

private:
    PrefsStore* m_store;
};

// Volatile store for tests and tools.
std::unique_ptr<PrefsStore> MakeMemoryPrefs();

}  // namespace engine
