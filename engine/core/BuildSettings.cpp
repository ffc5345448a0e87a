/*
 * Loads a JSON object into m_root and answers typed lookups by dotted key. Load reads the file and
 * hands its text to LoadText, which replaces the held settings only after the text has parsed as
 * an object. The getters all go through Find, and a value of the wrong type ends in WarnOnce,
 * which remembers the keys already reported until the next successful load.
 */
#include "engine/core/BuildSettings.h"

#include "engine/core/PerWorld.h"

#include <limits>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

std::filesystem::path BuildSettings::DefaultPath() {
    return Resources::Root() / "Settings" / "build_settings.json";
}

std::string BuildSettings::Load(const std::filesystem::path& path) {
    std::string problem;
    // The size limit is handed to the reader, so it applies before any parsing; problem carries
    // the reason when no text comes back.
    std::optional<std::string> text = ReadTextFile(path, kJsonLimits<nlohmann::json>.MaxBytes, problem);
    if (!text) return "build settings " + path.string() + ": " + problem;
    std::string error = LoadText(*text, path.string());
    // The path changes only once the text is accepted, so after a failed load it still goes with
    // the settings that were kept.
    if (error.empty()) m_path = path;
    return error;
}

std::string BuildSettings::LoadText(std::string_view text, std::string_view origin) {
    std::string problem;
    std::optional<nlohmann::json> parsed = ParseJson(text, problem);
    if (!parsed) return "build settings " + std::string(origin) + ": " + problem;
    if (!parsed->is_object()) return "build settings " + std::string(origin) + ": must hold a JSON object";
    // Nothing held is touched above this point. Replacing the root ends the life of the old nodes,
    // so a pointer from Find must not be kept across a load.
    m_root = std::move(*parsed);
    // New settings may be wrong in the same keys again, so each key may warn once more.
    m_warned.clear();
    return {};
}

std::vector<std::string> BuildSettings::MissingTexts(std::span<const std::string_view> dottedKeys) const {
    std::vector<std::string> missing;
    for (std::string_view key : dottedKeys) {
        const nlohmann::json* v = Find(key);
        // A text of length zero counts as missing here, while GetString returns it as it stands
        // and does not use the default.
        if (!v || !v->is_string() || v->get_ref<const std::string&>().empty()) missing.emplace_back(key);
    }
    return missing;
}

// Walks one object level per dotted part. For "analytics.game_key" the dot is at 9, so "analytics"
// is looked up first, start becomes 10, and the rest, "game_key", is the last part. The result
// points into m_root and is null when a part is absent.
const nlohmann::json* BuildSettings::Find(std::string_view dottedKey) const {
    if (dottedKey.empty()) return nullptr;
    const nlohmann::json* node = &m_root;
    size_t start = 0;
    while (true) {
        size_t dot = dottedKey.find('.', start);
        std::string part(
            dottedKey.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        // A dotted key may run through a text or a number; that counts as not found, since only
        // objects have members to search.
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (dot == std::string_view::npos) return node;
        start = dot + 1;
    }
}

// Works from const getters because m_warned is mutable. Only the key and the caller's description
// go to the log, so problem must not contain the value.
void BuildSettings::WarnOnce(std::string_view dottedKey, const std::string& problem) const {
    // Readers ask for a value each time they start; one warning per key and file is enough.
    if (!m_warned.emplace(dottedKey).second) return;
    Log::Warning("build settings: '" + std::string(dottedKey) + "' " + problem);
}

bool BuildSettings::Has(std::string_view dottedKey) const {
    return Find(dottedKey) != nullptr;
}

bool BuildSettings::IsText(std::string_view dottedKey) const {
    const nlohmann::json* v = Find(dottedKey);
    return v && v->is_string();
}

std::string BuildSettings::GetString(std::string_view dottedKey, std::string_view defaultValue) const {
    const nlohmann::json* v = Find(dottedKey);
    if (!v) return std::string(defaultValue);
    if (!v->is_string()) {
        WarnOnce(dottedKey, defaultValue.empty() ? "is not a text; an empty text is used"
                                                 : "is not a text; the default is used");
        return std::string(defaultValue);
    }
    return v->get<std::string>();
}

bool BuildSettings::GetBool(std::string_view dottedKey, bool defaultValue) const {
    const nlohmann::json* v = Find(dottedKey);
    if (!v) return defaultValue;
    if (!v->is_boolean()) {
        WarnOnce(dottedKey,
                 std::string("is not true or false; ") + (defaultValue ? "true" : "false") + " is used");
        return defaultValue;
    }
    return v->get<bool>();
}

int32_t BuildSettings::GetInt(std::string_view dottedKey, int32_t defaultValue) const {
    const nlohmann::json* v = Find(dottedKey);
    if (!v) return defaultValue;
    // A number with a fraction or exponent, such as 3.0, is stored as floating point and goes
    // straight to the warning. The value 2147483648 is a whole number but one above the limit, so
    // it falls through to the same warning.
    if (v->is_number_integer()) {
        // Unsigned and signed 64-bit readings both have to fit in 32 bits.
        if (v->is_number_unsigned()) {
            uint64_t u = v->get<uint64_t>();
            if (u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                return static_cast<int32_t>(u);
        } else {
            int64_t s = v->get<int64_t>();
            if (s >= std::numeric_limits<int32_t>::min() && s <= std::numeric_limits<int32_t>::max())
                return static_cast<int32_t>(s);
        }
    }
    WarnOnce(dottedKey, "is not a 32-bit whole number; " + std::to_string(defaultValue) + " is used");
    return defaultValue;
}

std::vector<std::string> BuildSettings::GetStringList(std::string_view dottedKey) const {
    std::vector<std::string> out;
    const nlohmann::json* v = Find(dottedKey);
    if (!v) return out;
    if (!v->is_array()) {
        WarnOnce(dottedKey, "is not a list of texts; an empty list is used");
        return out;
    }
    // Skipped elements are counted and reported after the loop, because WarnOnce would drop a
    // second message for the same key.
    size_t skipped = 0;
    for (const nlohmann::json& e : *v) {
        if (e.is_string())
            out.push_back(e.get<std::string>());
        else
            ++skipped;
    }
    if (skipped > 0)
        WarnOnce(dottedKey, "holds " + std::to_string(skipped) + (skipped == 1 ? " value" : " values") +
                                " that " + (skipped == 1 ? "is" : "are") +
                                " not a text; the list is used without " + (skipped == 1 ? "it" : "them"));
    return out;
}

// The reference is to the live settings, so a Load through it changes what later readers see.
BuildSettings& BuildSettings::Current() {
    return LaunchValue<BuildSettings>::Current();
}

}  // namespace engine
