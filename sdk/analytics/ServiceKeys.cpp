// The collector's keys as the build settings give them, checked apart from the sender, which the
// browser build (no SQLite for its queue) leaves out while its start-up still checks the keys.
#include <algorithm>

#include "sdk/analytics/Sender.h"

namespace sdk::analytics {
namespace {

bool IsHex(std::string_view text, size_t length) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

}  // namespace

std::string CheckServiceKeys(std::string_view gameKey, std::string_view secretKey) {
    if (!IsHex(gameKey, 32)) return "analytics.game_key must be 32 hexadecimal characters";
    if (!IsHex(secretKey, 40)) return "analytics.secret_key must be 40 hexadecimal characters";
    return {};
}

}  // namespace sdk::analytics
