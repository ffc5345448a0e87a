#pragma once
// Access to the preference store that the current world uses. Set before any world runs, it is the
// store every world starts with (the device's); set in a world, it is that world's only.
#include "engine/prefs/PrefsStore.h"

namespace engine {

class PlayerPrefs {
public:
    // The store is owned elsewhere (the app or the test fixture); none means calls are ignored.
    static void SetStore(PrefsStore* store);
    static PrefsStore* Store();

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    // As the store's own: true once the change is stored; false when it was not (with no store,
    // nothing is stored).
    static bool SetInt(std::string_view key, int32_t value);
    static bool SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
};

}  // namespace engine
