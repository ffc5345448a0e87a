#pragma once
// The browser's local storage as the preference store's medium: one item holds the whole store,
// and setItem is synchronous and durable once it returns, as the store's promise needs.
#include <memory>
#include <string>

#include "engine/prefs/SnapshotPrefs.h"

namespace engine::platform::web {

// `item` names the local storage item (one per game identity, so two builds keep apart).
std::unique_ptr<SnapshotMedium> MakeLocalStorageMedium(std::string item);

}  // namespace engine::platform::web
