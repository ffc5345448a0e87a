/*
 * Keeps text in the browser's local storage, either as one item holding a whole snapshot or as a
 * store of separately named items. Both classes go through the same three script functions, which
 * catch the browser's exceptions and hand back text allocated in the heap. Take turns that text
 * into a std::string and frees it, so each returned pointer must be taken or freed exactly once. A
 * missing item is a successful read with no value, distinct from a failed one.
 */
#include "engine/platform/web/WebStorage.h"

#include <emscripten.h>

#include <cstdlib>
#include <string_view>

namespace {

// Each returns a malloc'd string the caller frees, or null: then *failed is 1 and the reason is in
// the returned text instead (read), or set (write). Local storage throws when it is refused
// (private modes, a blocked origin) and when it is full.
// clang-format off
EM_JS(char*, posewall_storage_read, (const char* item, int* failed), {
    try {
        const v = window.localStorage.getItem(UTF8ToString(item));
        // HEAP32 is indexed in 32-bit words, so the byte address is divided by four.
        HEAP32[failed >> 2] = 0;
        // An item holding an empty string still yields an allocated pointer, to a lone terminator;
        // only a missing item yields null.
        return v === null ? 0 : allocateUTF8(v);
    } catch (e) {
        HEAP32[failed >> 2] = 1;
        return allocateUTF8(String(e && e.name ? e.name + ": " + e.message : e));
    }
});
EM_JS(char*, posewall_storage_write, (const char* item, const char* text, int length), {
    try {
        // The length is passed because the text comes from a string_view, which need not end in a
        // terminator.
        window.localStorage.setItem(UTF8ToString(item), UTF8ToString(text, length));
        return 0;
    } catch (e) {
        return allocateUTF8(String(e && e.name ? e.name + ": " + e.message : e));
    }
});
EM_JS(char*, posewall_storage_remove, (const char* item), {
    try {
        window.localStorage.removeItem(UTF8ToString(item));
        return 0;
    } catch (e) {
        return allocateUTF8(String(e && e.name ? e.name + ": " + e.message : e));
    }
});
// clang-format on

std::string Take(char* text) {
    // Null becomes an empty string, and freeing null does nothing, so callers that must tell a
    // missing item from an empty one test the pointer first.
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

class LocalStorageMedium final : public engine::SnapshotMedium {
public:
    explicit LocalStorageMedium(std::string item) : m_item(std::move(item)) {}
    std::string Name() const override { return "local storage \"" + m_item + "\""; }
    bool Read(std::optional<std::string>& text, std::string& error) override {
        int failed = 0;
        char* got = posewall_storage_read(m_item.c_str(), &failed);
        // The flag has to be looked at before the pointer: on failure got holds the reason, which
        // would otherwise be returned as the stored text.
        if (failed) {
            error = Take(got);
            return false;
        }
        text = got ? std::optional<std::string>(Take(got)) : std::nullopt;
        return true;
    }
    bool Write(std::string_view text, std::string& error) override {
        if (char* failure =
                posewall_storage_write(m_item.c_str(), text.data(), static_cast<int>(text.size()))) {
            error = Take(failure);
            return false;
        }
        return true;
    }
    // Stores the text under a name of its own beside the main item and returns that name, or an
    // empty string when it could not be kept. With "prefs.damaged-1" already present, an item
    // called "prefs" gets "prefs.damaged-2".
    std::string KeepAside(std::string_view text) override {
        // The first free name: an earlier damaged copy is never written over.
        for (int n = 1; n < 1000; ++n) {
            const std::string name = m_item + ".damaged-" + std::to_string(n);
            int failed = 0;
            char* existing = posewall_storage_read(name.c_str(), &failed);
            const bool taken = existing != nullptr;
            // Only the presence of the item matters, so its text, or the error's, is freed unread
            // before any of the exits below.
            std::free(existing);
            if (failed) return {};
            if (taken) continue;
            char* failure = posewall_storage_write(name.c_str(), text.data(), static_cast<int>(text.size()));
            const bool ok = failure == nullptr;
            std::free(failure);
            // A failed write ends the search: the names differ but the storage is the same, so
            // trying the next one is not attempted.
            return ok ? name : std::string();
        }
        return {};
    }

private:
    std::string m_item;
};

// Names are used as local storage keys just as given, with no prefix. An item here and a
// LocalStorageMedium of the same name would therefore be one and the same entry.
class ItemsInLocalStorage final : public engine::ItemStore {
public:
    std::string Name() const override { return "local storage"; }
    bool Get(const std::string& name, std::optional<std::string>& text, std::string& error) override {
        int failed = 0;
        char* got = posewall_storage_read(name.c_str(), &failed);
        if (failed) {
            error = Take(got);
            return false;
        }
        text = got ? std::optional<std::string>(Take(got)) : std::nullopt;
        return true;
    }
    bool Set(const std::string& name, std::string_view text, std::string& error) override {
        if (char* failure =
                posewall_storage_write(name.c_str(), text.data(), static_cast<int>(text.size()))) {
            error = Take(failure);
            return false;
        }
        return true;
    }
    // Removing a name that is not there succeeds, as the browser's removeItem does nothing then;
    // false means that the storage itself refused.
    bool Remove(const std::string& name, std::string& error) override {
        if (char* failure = posewall_storage_remove(name.c_str())) {
            error = Take(failure);
            return false;
        }
        return true;
    }
};

}  // namespace

namespace engine::platform::web {

std::shared_ptr<ItemStore> LocalStorageItems() {
    return std::make_shared<ItemsInLocalStorage>();
}

std::unique_ptr<SnapshotMedium> MakeLocalStorageMedium(std::string item) {
    return std::make_unique<LocalStorageMedium>(std::move(item));
}

}  // namespace engine::platform::web
