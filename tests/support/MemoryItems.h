#pragma once
// A store of items in memory, standing in for the browser's local storage: it outlives the objects
// that use it (a reload), and it can be told to refuse writes from some moment on (full storage).
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "engine/prefs/ItemStore.h"

namespace testing_support {

class MemoryItems final : public engine::ItemStore {
public:
    std::string Name() const override { return "memory items"; }
    bool Get(const std::string& name, std::optional<std::string>& text, std::string&) override {
        std::lock_guard lock(m_mutex);
        auto it = items.find(name);
        text = it == items.end() ? std::nullopt : std::optional<std::string>(it->second);
        return true;
    }
    bool Set(const std::string& name, std::string_view text, std::string& error) override {
        std::lock_guard lock(m_mutex);
        if (writesLeft == 0 || (refuseName && name.find(*refuseName) != std::string::npos)) {
            error = "QuotaExceededError";
            return false;
        }
        if (writesLeft > 0) --writesLeft;
        items[name] = std::string(text);
        return true;
    }
    bool Remove(const std::string& name, std::string&) override {
        std::lock_guard lock(m_mutex);
        items.erase(name);
        return true;
    }

    std::map<std::string, std::string> items;
    // Writes still taken; negative: any number.
    int writesLeft = -1;
    // Writes of items whose name holds this are refused.
    std::optional<std::string> refuseName;

private:
    std::mutex m_mutex;
};

}  // namespace testing_support
