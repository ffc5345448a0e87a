#include "engine/prefs/SnapshotPrefs.h"

#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>
#include <variant>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

class SnapshotPrefs final : public PrefsStore {
public:
    explicit SnapshotPrefs(std::unique_ptr<SnapshotMedium> medium) : m_medium(std::move(medium)) {}

    // Reads the stored entries; false when the text is not a store (then nothing is loaded, and
    // the first change writes a fresh store over it).
    bool Load(std::string_view text, std::string& problem) {
        std::optional<nlohmann::json> parsed = ParseJson(text, problem);
        if (!parsed) return false;
        if (!parsed->is_object()) {
            problem = "not a JSON object";
            return false;
        }
        for (const auto& [key, value] : parsed->items()) {
            if (value.is_string()) {
                m_entries[key] = value.get<std::string>();
            } else if (value.is_number_integer() &&
                       value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                       value.get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
                m_entries[key] = static_cast<int32_t>(value.get<int64_t>());
            } else {
                Log::Warning("preference \"" + key + "\" holds a value of an unknown kind and is ignored");
            }
        }
        return true;
    }

    int32_t GetInt(std::string_view key, int32_t defaultValue) const override {
        auto it = m_entries.find(key);
        if (it != m_entries.end())
            if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
        return defaultValue;
    }
    std::string GetString(std::string_view key, std::string_view defaultValue) const override {
        auto it = m_entries.find(key);
        if (it != m_entries.end())
            if (auto* v = std::get_if<std::string>(&it->second)) return *v;
        return std::string(defaultValue);
    }
    bool SetInt(std::string_view key, int32_t value) override { return Change(key, Value(value), "saved"); }
    bool SetString(std::string_view key, std::string_view value) override {
        return Change(key, Value(std::string(value)), "saved");
    }
    bool HasKey(std::string_view key) const override { return m_entries.find(key) != m_entries.end(); }
    bool DeleteKey(std::string_view key) override { return Change(key, std::nullopt, "deleted"); }
    int FailedChanges() const override { return m_failedChanges; }
    std::optional<std::vector<std::pair<std::string, Value>>> Entries() const override {
        return std::vector<std::pair<std::string, Value>>(m_entries.begin(), m_entries.end());
    }

    // Every write of the medium is already as durable as the medium makes anything: a PowerSafe
    // group asks nothing more of it.
    void BeginChanges(PrefsCommit) override {
        if (m_groupDepth++ == 0) m_groupChanges = 0;
    }
    bool CommitChanges() override {
        if (m_groupDepth == 0 || --m_groupDepth > 0) return true;
        const int changes = std::exchange(m_groupChanges, 0);
        if (changes == 0) return true;
        std::string reason;
        if (Store(reason)) return true;
        m_failedChanges += changes;
        Log::Error("a group of " + std::to_string(changes) + " preference changes could not be saved in " +
                   m_medium->Name() + ": " + reason + "; they hold only until the page closes");
        return false;
    }

private:
    bool Change(std::string_view key, std::optional<Value> value, const char* verb) {
        auto it = m_entries.find(key);
        if (value) {
            if (it == m_entries.end())
                m_entries.emplace(std::string(key), std::move(*value));
            else
                it->second = std::move(*value);
        } else if (it != m_entries.end()) {
            m_entries.erase(it);
        }
        if (m_groupDepth > 0) {
            ++m_groupChanges;
            return true;
        }
        std::string reason;
        if (Store(reason)) return true;
        ++m_failedChanges;
        Log::Error("preference \"" + std::string(key) + "\" could not be " + verb + " in " +
                   m_medium->Name() + ": " + reason + "; the change holds only until the page closes");
        return false;
    }

    // The whole store in one write; once it is through, every earlier change that had failed is
    // stored with it.
    bool Store(std::string& reason) {
        nlohmann::json all = nlohmann::json::object();
        for (const auto& [key, value] : m_entries) {
            if (auto* i = std::get_if<int32_t>(&value))
                all[key] = *i;
            else
                all[key] = std::get<std::string>(value);
        }
        // Replacement characters rather than an exception for a string that is not UTF-8.
        if (!m_medium->Write(all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), reason))
            return false;
        m_failedChanges = 0;
        return true;
    }

    std::unique_ptr<SnapshotMedium> m_medium;
    std::map<std::string, Value, std::less<>> m_entries;
    int m_groupDepth = 0;
    int m_groupChanges = 0;
    int m_failedChanges = 0;
};

}  // namespace

PrefsOpenResult OpenSnapshotPrefs(std::unique_ptr<SnapshotMedium> medium) {
    std::optional<std::string> text;
    std::string error;
    if (!medium->Read(text, error))
        return {nullptr, "preference store " + medium->Name() + " cannot be read: " + error};
    SnapshotMedium& m = *medium;
    auto store = std::make_unique<SnapshotPrefs>(std::move(medium));
    if (text && !store->Load(*text, error)) {
        const std::string aside = m.KeepAside(*text);
        Log::Error("preference store " + m.Name() + " is damaged (" + error + "); " +
                   (aside.empty() ? std::string("it could not be kept aside") : "kept as " + aside) +
                   "; a fresh store is used");
    }
    return {std::move(store), {}};
}

}  // namespace engine
