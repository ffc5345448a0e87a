#pragma once
// A durable store of named texts, each replaced whole by one call (the browser's local storage),
// for the records that cannot be one snapshot: a queue written one entry at a time.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ItemStore {
public:
    virtual ~ItemStore() = default;
    // Where the items live, for messages.
    virtual std::string Name() const = 0;
    // The item's text, or none when there is no such item. False with the reason when the store
    // cannot be read.
    virtual bool Get(const std::string& name, std::optional<std::string>& text, std::string& error) = 0;
    // True once the text is durable as far as the store promises; false with the reason (full,
    // refused) and the earlier text still there.
    virtual bool Set(const std::string& name, std::string_view text, std::string& error) = 0;
    // True once the item is gone (or was never there).
    virtual bool Remove(const std::string& name, std::string& error) = 0;
};

}  // namespace engine
