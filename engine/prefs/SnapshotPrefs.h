#pragma once
// A preference store kept whole in memory and written whole, as one text, to a medium that can only
// replace one value at once (the browser's local storage): each change, or each outermost group of
// changes, is one write, so a reload or a closed tab finds either all of a group or none of it.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/PrefsStore.h"

namespace engine {

class SnapshotMedium {
public:
    virtual ~SnapshotMedium() = default;
    // Where the store lives, for messages.
    virtual std::string Name() const = 0;
    // The stored text, or none when nothing was ever stored. False with the reason when the medium
    // cannot be read at all (storage refused).
    virtual bool Read(std::optional<std::string>& text, std::string& error) = 0;
    // True once the text is durable as far as the medium promises; false with the reason (full,
    // refused) and the earlier text still there.
    virtual bool Write(std::string_view text, std::string& error) = 0;
    // Keeps a text that could not be read as a store under a name of its own, which it returns
    // (empty when it could not).
    virtual std::string KeepAside(std::string_view text) = 0;
};

// Loads the store from the medium. A text that is not a store is kept aside, one error line names
// where, and a fresh store is made; a medium that cannot be read gives no store and the reason.
// A write that fails (storage full) leaves the store Failing: its changes wait in memory and are
// tried again with every later change, and at Poll once retryEvery has passed since the last try.
PrefsOpenResult OpenSnapshotPrefs(std::unique_ptr<SnapshotMedium> medium,
                                  std::chrono::milliseconds retryEvery = std::chrono::milliseconds(1000));

}  // namespace engine
