#pragma once
// The browser's local storage as the preference store's medium: one item holds the whole store,
// and setItem is synchronous and durable once it returns, as the store's promise needs. The same
// storage, item by item, holds the analytics queue and the data folder's files.
#include <memory>
#include <string>

#include "engine/prefs/ItemStore.h"
#include "engine/prefs/SnapshotPrefs.h"

namespace engine::platform::web {

// `item` names the local storage item (one per game identity, so two builds keep apart).
std::unique_ptr<SnapshotMedium> MakeLocalStorageMedium(std::string item);
// Local storage as a store of named items.
std::shared_ptr<ItemStore> LocalStorageItems();

}  // namespace engine::platform::web
