#pragma once
// Stands in front of the running world's preference store for a test and notes which keys each
// group committed PowerSafe changed, so a test can see that a purchase or a grant asks for it from
// where the game makes it.
#include <set>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"

namespace testing_support {

class PrefsRecorder final : public engine::PrefsStore {
public:
    explicit PrefsRecorder(engine::PrefsStore& inner) : m_inner(inner), m_was(engine::PlayerPrefs::Store()) {
        engine::PlayerPrefs::SetStore(this);
    }
    ~PrefsRecorder() override { engine::PlayerPrefs::SetStore(m_was); }
    PrefsRecorder(const PrefsRecorder&) = delete;
    PrefsRecorder& operator=(const PrefsRecorder&) = delete;

    int32_t GetInt(std::string_view key, int32_t defaultValue) const override {
        return m_inner.GetInt(key, defaultValue);
    }
    std::string GetString(std::string_view key, std::string_view defaultValue) const override {
        return m_inner.GetString(key, defaultValue);
    }
    bool SetInt(std::string_view key, int32_t value) override {
        return Note(key) && m_inner.SetInt(key, value);
    }
    bool SetString(std::string_view key, std::string_view value) override {
        return Note(key) && m_inner.SetString(key, value);
    }
    bool HasKey(std::string_view key) const override { return m_inner.HasKey(key); }
    bool DeleteKey(std::string_view key) override { return Note(key) && m_inner.DeleteKey(key); }
    void BeginChanges(engine::PrefsCommit commit) override {
        if (m_depth++ == 0) {
            m_keys.clear();
            m_powerSafe = false;
        }
        m_powerSafe = m_powerSafe || commit == engine::PrefsCommit::PowerSafe;
        m_inner.BeginChanges(commit);
    }
    bool CommitChanges() override {
        if (m_depth > 0 && --m_depth == 0 && m_powerSafe) powerSafeGroups.push_back(m_keys);
        return m_inner.CommitChanges();
    }

    // The keys of each PowerSafe group, in commit order.
    std::vector<std::set<std::string>> powerSafeGroups;

private:
    bool Note(std::string_view key) {
        if (m_depth > 0) m_keys.emplace(key);
        return true;
    }

    engine::PrefsStore& m_inner;
    engine::PrefsStore* m_was;
    int m_depth = 0;
    bool m_powerSafe = false;
    std::set<std::string> m_keys;
};

}  // namespace testing_support
