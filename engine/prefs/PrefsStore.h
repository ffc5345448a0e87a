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

class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    // A missing key, or a key holding the other type, gives the default.
    virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
    // True once the change is stored. False when it could not be: the store has logged an error
    // naming the key and the reason, and the change holds for this session only.
    virtual bool SetInt(std::string_view key, int32_t value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual bool DeleteKey(std::string_view key) = 0;
    // How many changes of this session did not reach the store; they are lost when it closes.
    virtual int FailedChanges() const { return 0; }

    // The changes made between BeginChanges and the matching CommitChanges are stored as one: a
    // kill or a crash in between keeps none of them, never a part (coins spent without the item
    // bought). Pairs nest; only the outermost commits. Main thread only, like every other call.
    virtual void BeginChanges() {}
    // False when the group could not be stored: the store has logged why, and counts its changes
    // among FailedChanges.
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
class PrefsChangeGroup {
public:
    explicit PrefsChangeGroup(PrefsStore* store) : m_store(store) {
        if (m_store) m_store->BeginChanges();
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
