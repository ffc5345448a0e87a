#include "ads/AdsSettings.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {

struct State {
    bool loaded = false;
    nlohmann::json section = nlohmann::json::object();
};

State& state() {
    static State s;
    return s;
}

const nlohmann::json& Section() {
    State& s = state();
    if (!s.loaded) {
        s.loaded = true;
        auto doc = engine::Resources::LoadJson("Settings/build_settings");
        if (doc && doc->is_object() && doc->contains("ads") && (*doc)["ads"].is_object())
            s.section = (*doc)["ads"];
        else
            engine::Log::Warning("build settings: no \"ads\" section; ad settings take their defaults");
    }
    return s.section;
}

const nlohmann::json* Find(std::string_view key) {
    const nlohmann::json* node = &Section();
    size_t start = 0;
    while (start <= key.size()) {
        size_t dot = key.find('.', start);
        std::string part(
            key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (dot == std::string_view::npos) return node;
        start = dot + 1;
    }
    return nullptr;
}

std::vector<std::string> ToList(const nlohmann::json& v) {
    std::vector<std::string> out;
    if (v.is_string()) out.push_back(v.get<std::string>());
    if (v.is_array())
        for (auto& e : v)
            if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

}  // namespace

std::string AdsSettings::GetString(std::string_view key, std::string_view def) {
    const nlohmann::json* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : std::string(def);
}

bool AdsSettings::GetBool(std::string_view key, bool def) {
    const nlohmann::json* v = Find(key);
    return v && v->is_boolean() ? v->get<bool>() : def;
}

std::vector<std::string> AdsSettings::GetStringList(std::string_view key) {
    const nlohmann::json* v = Find(key);
    return v ? ToList(*v) : std::vector<std::string>{};
}

std::map<std::string, std::vector<std::string>> AdsSettings::GetStringListMap(std::string_view key) {
    std::map<std::string, std::vector<std::string>> out;
    const nlohmann::json* v = Find(key);
    if (v && v->is_object())
        for (auto& [k, e] : v->items()) out[k] = ToList(e);
    return out;
}

std::map<std::string, std::string> AdsSettings::GetStringMap(std::string_view key) {
    std::map<std::string, std::string> out;
    const nlohmann::json* v = Find(key);
    if (v && v->is_object())
        for (auto& [k, e] : v->items())
            if (e.is_string()) out[k] = e.get<std::string>();
    return out;
}

void AdsSettings::SetSection(nlohmann::json section) {
    state().loaded = true;
    state().section = section.is_object() ? std::move(section) : nlohmann::json::object();
}

void AdsSettings::Reset() {
    state().loaded = false;
    state().section = nlohmann::json::object();
}
