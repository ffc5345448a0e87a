#include "engine/prefs/SnapshotPrefs.h"

#include <chrono>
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
    SnapshotPrefs(std::unique_ptr<SnapshotMedium> medium, std::chrono::milliseconds retryEvery)
        : m_medium(std::move(medium)), m_retryEvery(retryEvery) {}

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
        Failed("a group of " + std::to_string(changes) + " preference changes could not be saved", reason);
        return false;
    }

    PrefsHealth Health() const override {
        return m_trouble.empty() ? PrefsHealth::Stored : PrefsHealth::Failing;
    }
    std::string Trouble() const override { return m_trouble; }
    // Storage that was full may have room again without another change coming to try it.
    void Poll() override {
        if (m_trouble.empty() || m_groupDepth > 0 || std::chrono::steady_clock::now() < m_nextRetry) return;
        std::string reason;
        if (!Store(reason)) Failed({}, reason);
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
        Failed("preference \"" + std::string(key) + "\" could not be " + verb, reason);
        return false;
    }

    // Said once as saving starts to fail (what failed first, and why); the changes wait in memory
    // and every later change, and Poll once a retry is due, tries them all again.
    void Failed(const std::string& what, const std::string& reason) {
        m_nextRetry = std::chrono::steady_clock::now() + m_retryEvery;
        const bool first = m_trouble.empty();
        m_trouble = m_medium->Name() + " cannot save: " + reason;
        if (first)
            Log::Error(what + " in " + m_medium->Name() + ": " + reason +
                       "; changes hold only until the page closes, and are tried again");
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
        if (!m_trouble.empty())
            Log::Warning("preferences are saved again in " + m_medium->Name() + ", with the " +
                         std::to_string(m_failedChanges) + " changes that waited");
        m_trouble.clear();
        m_failedChanges = 0;
        return true;
    }

    std::unique_ptr<SnapshotMedium> m_medium;
    std::chrono::milliseconds m_retryEvery;
    // Why the last write failed, naming the medium; empty while every change is stored.
    std::string m_trouble;
    std::chrono::steady_clock::time_point m_nextRetry{};
    std::map<std::string, Value, std::less<>> m_entries;
    int m_groupDepth = 0;
    int m_groupChanges = 0;
    int m_failedChanges = 0;
};

}  // namespace

PrefsOpenResult OpenSnapshotPrefs(std::unique_ptr<SnapshotMedium> medium,
                                  std::chrono::milliseconds retryEvery) {
    std::optional<std::string> text;
    std::string error;
    if (!medium->Read(text, error))
        return {nullptr, "preference store " + medium->Name() + " cannot be read: " + error};
    SnapshotMedium& m = *medium;
    auto store = std::make_unique<SnapshotPrefs>(std::move(medium), retryEvery);
    if (text && !store->Load(*text, error)) {
        const std::string aside = m.KeepAside(*text);
        Log::Error("preference store " + m.Name() + " is damaged (" + error + "); " +
                   (aside.empty() ? std::string("it could not be kept aside") : "kept as " + aside) +
                   "; a fresh store is used");
    }
    return {std::move(store), {}};
}

}  // namespace engine
