#pragma once
// The key-value preference store: integer and string entries under text keys.
// Every Set is durable before it returns on the persistent backend.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    // A missing key, or a key holding the other type, gives the default.
    virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
};

// Volatile store for tests and tools.
std::unique_ptr<PrefsStore> MakeMemoryPrefs();

}  // namespace engine
