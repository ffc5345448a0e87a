/*
 * Forwards each static preference call to whichever store is current at that moment, looked up
 * anew per call, and falls back to the default or false when there is none.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "engine/core/PerWorld.h"

namespace engine {
namespace {
// Returns a reference, so SetStore can assign through it and the other methods read the same slot.
PrefsStore*& current() {
    return LaunchValue<PrefsStore*>::Current();
}
}  // namespace

void PlayerPrefs::SetStore(PrefsStore* store) {
    current() = store;
}
PrefsStore* PlayerPrefs::Store() {
    return current();
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    PrefsStore* s = current();
    return s ? s->GetInt(key, defaultValue) : defaultValue;
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    PrefsStore* s = current();
    // The default is copied into a string because the view's text may not outlive the call.
    return s ? s->GetString(key, defaultValue) : std::string(defaultValue);
}
bool PlayerPrefs::SetInt(std::string_view key, int32_t value) {
    PrefsStore* s = current();
    // False covers both no store and a failed save; only Store() tells them apart.
    return s && s->SetInt(key, value);
}
bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    PrefsStore* s = current();
    return s && s->SetString(key, value);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    PrefsStore* s = current();
    return s && s->HasKey(key);
}
bool PlayerPrefs::DeleteKey(std::string_view key) {
    PrefsStore* s = current();
    return s && s->DeleteKey(key);
}

}  // namespace engine
