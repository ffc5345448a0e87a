/*
 * Keeps preferences in one ordered map whose values hold either an integer or a string. Both
 * setters go through one insert-or-replace step, so a later write may change an entry's type, and
 * the getters check the type held before returning it. Changes live only as long as the object
 * does.
 */
#include <map>
#include <variant>

#include "engine/prefs/PrefsStore.h"

namespace engine {
namespace {

class MemoryPrefs final : public PrefsStore {
public:
    int32_t GetInt(std::string_view key, int32_t defaultValue) const override {
        auto it = m_entries.find(key);
        if (it == m_entries.end()) return defaultValue;
        if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
        return defaultValue;
    }
    std::string GetString(std::string_view key, std::string_view defaultValue) const override {
        auto it = m_entries.find(key);
        if (it != m_entries.end())
            if (auto* v = std::get_if<std::string>(&it->second)) return *v;
        return std::string(defaultValue);
    }
    bool SetInt(std::string_view key, int32_t value) override { return Put(key, value); }
    bool SetString(std::string_view key, std::string_view value) override {
        return Put(key, std::string(value));
    }
    bool HasKey(std::string_view key) const override { return m_entries.find(key) != m_entries.end(); }
    bool DeleteKey(std::string_view key) override {
        auto it = m_entries.find(key);
        if (it != m_entries.end()) m_entries.erase(it);
        // Deleting a key that was not there also counts as success.
        return true;
    }

    std::optional<std::vector<std::pair<std::string, Value>>> Entries() const override {
        return std::vector<std::pair<std::string, Value>>(m_entries.begin(), m_entries.end());
    }

private:
    bool Put(std::string_view key, Value v) {
        auto it = m_entries.find(key);
        if (it == m_entries.end())
            m_entries.emplace(std::string(key), std::move(v));
        else
            it->second = std::move(v);
        return true;
    }
    // The transparent comparator lets find take a string_view without building a string, and the
    // map's order gives Entries its key order.
    std::map<std::string, Value, std::less<>> m_entries;
};

}  // namespace

std::unique_ptr<PrefsStore> MakeMemoryPrefs() {
    return std::make_unique<MemoryPrefs>();
}

}  // namespace engine
