#include "sdk/attribution/AttributionService.h"

#include <fstream>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "sdk/common/MainThread.h"

namespace attribution {
namespace {
struct State {
    std::vector<std::unique_ptr<AttributionService>> instances;
    std::vector<std::string> keys;
    Profile profile;
    AttributionService::Record record;
    std::filesystem::path dir;
};
State& state() {
    static State s;
    return s;
}

void Note(std::string call) {
    State& s = state();
    if (!s.dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(s.dir, ec);
        std::ofstream out(s.dir / "attribution.log", std::ios::app);
        out << call << '\n';
    }
    s.record.calls.push_back(std::move(call));
}

const char* StoreName(AppStoreType t) {
    switch (t) {
        case AppStoreType::GooglePlay:
            return "GooglePlay";
        case AppStoreType::Amazon:
            return "Amazon";
        default:
            return "Unspecified";
    }
}
}  // namespace

AttributionService* AttributionService::GetInstance(std::string_view apiKey) {
    State& s = state();
    if (apiKey.empty()) {
        engine::Log::Error("Attribution: no API key configured");
        return nullptr;
    }
    ++s.record.instances;
    s.record.lastApiKey = std::string(apiKey);
    Note("GetInstance");
    for (size_t i = 0; i < s.keys.size(); ++i)
        if (s.keys[i] == apiKey) return s.instances[i].get();
    s.keys.emplace_back(apiKey);
    s.instances.push_back(std::unique_ptr<AttributionService>(new AttributionService(std::string(apiKey))));
    return s.instances.back().get();
}

void AttributionService::GetDeferredDeeplink(std::function<void(const DeeplinkData&)> callback) {
    State& s = state();
    ++s.record.deeplinkRequests;
    Note("GetDeferredDeeplink");
    if (!s.profile.deferredDeeplink || !callback) return;
    DeeplinkData data = *s.profile.deferredDeeplink;
    sdk_common::MainThread::Post(s.profile.answerDelaySeconds,
                                      [cb = std::move(callback), data = std::move(data)] { cb(data); });
}

void AttributionService::SetAppStoreType(AppStoreType type) {
    m_store = type;
    Note(std::string("SetAppStoreType ") + StoreName(type));
}

void AttributionService::Connect() {
    ++state().record.connects;
    Note("Connect");
}

void AttributionService::SetProfile(Profile p) {
    state().profile = std::move(p);
}
const Profile& AttributionService::CurrentProfile() {
    return state().profile;
}

bool AttributionService::ApplyProfileJson(const nlohmann::ordered_json& j) {
    try {
        Profile p;
        const auto& d = j.at("deferredDeeplink");
        p.answerDelaySeconds = d.value("delaySeconds", 0.5);
        if (!d.value("answer", true)) {
            p.deferredDeeplink.reset();
        } else {
            DeeplinkData data;
            for (const auto& [k, v] : d.at("data").items())
                data.emplace_back(k, v.is_string() ? v.get<std::string>() : v.dump());
            p.deferredDeeplink = std::move(data);
        }
        state().profile = std::move(p);
        return true;
    } catch (const nlohmann::json::exception& e) {
        engine::Log::Error(std::string("Attribution: simulation profile not usable: ") + e.what());
        return false;
    }
}

bool AttributionService::LoadProfile(std::string_view resourcePath) {
    auto j = engine::Resources::LoadOrderedJson(resourcePath);
    if (!j) {
        engine::Log::Error("Attribution: no simulation profile at '" + std::string(resourcePath) + "'");
        return false;
    }
    return ApplyProfileJson(*j);
}

void AttributionService::SetDataDir(const std::filesystem::path& dir) {
    state().dir = dir;
}
const AttributionService::Record& AttributionService::Recorded() {
    return state().record;
}
void AttributionService::ResetForTests() {
    state() = State{};
}

}  // namespace attribution
