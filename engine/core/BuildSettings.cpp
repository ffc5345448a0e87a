#include "engine/core/BuildSettings.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

std::filesystem::path BuildSettings::DefaultPath() {
    return Resources::Root() / "Settings" / "build_settings.json";
}

std::string BuildSettings::Load(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return "build settings: file not found: " + path.string();
    std::optional<std::string> text = ReadFile(path);
    if (!text) return "build settings: cannot read " + path.string();
    std::string error = LoadText(*text, path.string());
    if (error.empty()) m_path = path;
    return error;
}

std::string BuildSettings::LoadText(std::string_view text, std::string_view origin) {
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        // Ask again with exceptions to learn where it broke; the message gives the byte position.
        std::string where;
        try {
            nlohmann::json again = nlohmann::json::parse(text);
            (void)again;
        } catch (const nlohmann::json::parse_error& e) {
            where = e.what();
        }
        return "build settings: " + std::string(origin) + " is not valid JSON (" + where + ")";
    }
    if (!parsed.is_object()) return "build settings: " + std::string(origin) + " must hold a JSON object";
    m_root = std::move(parsed);
    return {};
}

const nlohmann::json* BuildSettings::Find(std::string_view dottedKey) const {
    if (dottedKey.empty()) return nullptr;
    const nlohmann::json* node = &m_root;
    size_t start = 0;
    while (true) {
        size_t dot = dottedKey.find('.', start);
        std::string part(
            dottedKey.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (dot == std::string_view::npos) return node;
        start = dot + 1;
    }
}

void BuildSettings::WarnType(std::string_view dottedKey, const char* wanted) const {
    Log::Warning("build settings: '" + std::string(dottedKey) + "' is not " + wanted + "; using the default");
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
        WarnType(dottedKey, "a text");
        return std::string(defaultValue);
    }
    return v->get<std::string>();
}

bool BuildSettings::GetBool(std::string_view dottedKey, bool defaultValue) const {
    const nlohmann::json* v = Find(dottedKey);
    if (!v) return defaultValue;
    if (!v->is_boolean()) {
        WarnType(dottedKey, "true or false");
        return defaultValue;
    }
    return v->get<bool>();
}

int32_t BuildSettings::GetInt(std::string_view dottedKey, int32_t defaultValue) const {
    const nlohmann::json* v = Find(dottedKey);
    if (!v) return defaultValue;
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
    WarnType(dottedKey, "a 32-bit whole number");
    return defaultValue;
}

std::vector<std::string> BuildSettings::GetStringList(std::string_view dottedKey) const {
    std::vector<std::string> out;
    const nlohmann::json* v = Find(dottedKey);
    if (!v) return out;
    if (!v->is_array()) {
        WarnType(dottedKey, "a list of texts");
        return out;
    }
    for (const nlohmann::json& e : *v) {
        if (e.is_string())
            out.push_back(e.get<std::string>());
        else
            WarnType(dottedKey, "a list of texts only");
    }
    return out;
}

BuildSettings& BuildSettings::Current() {
    static BuildSettings current;
    return current;
}

}  // namespace engine
