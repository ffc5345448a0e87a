/*
 * Forwards each preference call to the store last given to SetStore, held in one process-wide
 * pointer. With no store set, reads give back the caller's default, while changes and key checks
 * give false.
 */
#include "engine/prefs/PlayerPrefs.h"

namespace engine {
namespace {
// Not owned, so it must be replaced or set to null before the store is destroyed; later calls
// would otherwise go through a dangling pointer.
PrefsStore* g_store = nullptr;
}

void PlayerPrefs::SetStore(PrefsStore* store) {
    g_store = store;
}
PrefsStore* PlayerPrefs::Store() {
    return g_store;
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    return g_store ? g_store->GetInt(key, defaultValue) : defaultValue;
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return g_store ? g_store->GetString(key, defaultValue) : std::string(defaultValue);
}
bool PlayerPrefs::SetInt(std::string_view key, int32_t value) {
    return g_store && g_store->SetInt(key, value);
}
bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    return g_store && g_store->SetString(key, value);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return g_store && g_store->HasKey(key);
}
bool PlayerPrefs::DeleteKey(std::string_view key) {
    return g_store && g_store->DeleteKey(key);
}

}  // namespace engine
