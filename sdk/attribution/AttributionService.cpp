/*
 * Answers attribution calls locally from a profile and keeps a record of them. The profile arrives
 * whole through SetProfile or as checked JSON, and GetDeferredDeeplink reads it at the moment of
 * the request. GetInstance and the instance methods pass through Note, which adds to the record
 * and, once SetDataDir has given a folder, to a log file; calls made before that are only in the
 * record. All of it lives in one State reached through state().
 */
#include "sdk/attribution/AttributionService.h"

#include <cmath>
#include <fstream>
#include <memory>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/PerWorld.h"
#include "engine/core/Resources.h"
#include "sdk/common/MainThread.h"

namespace attribution {
namespace {
struct State {
    // What the program set up: a world made beside another starts with the same.
    Profile profile;
    std::filesystem::path dir;
    // What a run did, each world's own.
    std::vector<std::unique_ptr<AttributionService>> instances;
    // Parallel to instances: keys[i] belongs to instances[i]. GetInstance appends to both together
    // and nothing erases from either.
    std::vector<std::string> keys;
    AttributionService::Record record;

    State() = default;
    // Copies the setup only, so the new State begins with no instances, keys or recorded calls. A
    // member added above must be listed here if it is to carry over.
    State(const State& o) : profile(o.profile), dir(o.dir) {}
    State& operator=(const State&) = delete;
};
State& state() {
    return engine::LaunchValue<State>::Current();
}

// The log is opened and closed on every call, so each line is handed to the file at once. A failed
// write is ignored and the call still reaches the record. The file comes first because the text is
// then moved away.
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

// Returns the same object for the same key; State owns it, so callers must not delete it. Keys A,
// B, A give two objects, while record.instances counts the calls and reaches 3.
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
    // The constructor is private, so std::make_unique could not call it. Holding pointers keeps
    // earlier results valid when the vector grows.
    s.instances.push_back(std::unique_ptr<AttributionService>(new AttributionService(std::string(apiKey))));
    return s.instances.back().get();
}

// The request is counted and noted even when no answer will follow, because the profile has none
// or the callback is empty.
void AttributionService::GetDeferredDeeplink(std::function<void(const DeeplinkData&)> callback) {
    State& s = state();
    ++s.record.deeplinkRequests;
    Note("GetDeferredDeeplink");
    if (!s.profile.deferredDeeplink || !callback) return;
    // Copied at request time, so a profile change during the delay does not alter an answer
    // already on its way.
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

// Replaces the whole profile without the checks that ApplyProfileJson makes.
void AttributionService::SetProfile(Profile p) {
    state().profile = std::move(p);
}
const Profile& AttributionService::CurrentProfile() {
    return state().profile;
}

// Edits a copy of the current profile and gathers every problem before deciding, so a caller sees
// them all at once and a rejected document leaves no half-applied change.
bool AttributionService::ApplyProfileJson(const nlohmann::ordered_json& j, std::vector<std::string>* errors) {
    std::vector<std::string> found;
    // What the document leaves out keeps the current value.
    Profile p = state().profile;
    if (!j.is_object()) {
        found.push_back("must hold a JSON object");
    } else {
        engine::ReportUnknownKeys(j, {"deferredDeeplink"}, "", found);
        if (auto d = j.find("deferredDeeplink"); d != j.end()) {
            if (!d->is_object()) {
                found.push_back("deferredDeeplink must be an object");
            } else {
                engine::ReportUnknownKeys(*d, {"answer", "delaySeconds", "data"}, "deferredDeeplink", found);
                if (auto it = d->find("delaySeconds"); it != d->end()) {
                    if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0)
                        p.answerDelaySeconds = it->get<double>();
                    else
                        found.push_back(
                            "deferredDeeplink.delaySeconds must be a number of seconds, 0 or more");
                }
                // Without an "answer" member the current choice stands. If the profile is silent,
                // a document with only "data" therefore leaves it silent, since the new data is
                // dropped below.
                bool answer = p.deferredDeeplink.has_value();
                if (auto it = d->find("answer"); it != d->end()) {
                    if (it->is_boolean())
                        answer = it->get<bool>();
                    else
                        found.push_back("deferredDeeplink.answer must be true or false");
                }
                if (auto it = d->find("data"); it != d->end()) {
                    if (!it->is_object()) {
                        found.push_back("deferredDeeplink.data must be an object of texts");
                    } else {
                        DeeplinkData data;
                        // Values that are not strings are kept as their JSON text, so 5 becomes
                        // "5" and true becomes "true". The ordered JSON type preserves the
                        // document's order.
                        for (const auto& [k, v] : it->items())
                            data.emplace_back(k, v.is_string() ? v.get<std::string>() : v.dump());
                        p.deferredDeeplink = std::move(data);
                    }
                }
                // Turning answers on with no data at hand gives an empty list: the callback is
                // then called with no pairs, unlike a reset profile, which never calls it.
                if (!answer)
                    p.deferredDeeplink.reset();
                else if (!p.deferredDeeplink)
                    p.deferredDeeplink = DeeplinkData{};
            }
        }
    }
    if (!found.empty()) {
        if (errors) errors->insert(errors->end(), found.begin(), found.end());
        return false;
    }
    state().profile = std::move(p);
    return true;
}

// A file that cannot be read or parsed leaves the profile as it was and adds one problem to
// errors, if given.
bool AttributionService::LoadProfileFile(const std::filesystem::path& file,
                                         std::vector<std::string>* errors) {
    std::string problem;
    std::optional<nlohmann::ordered_json> j = engine::ReadJsonFile<nlohmann::ordered_json>(file, problem);
    if (!j) {
        if (errors) errors->push_back(problem);
        return false;
    }
    return ApplyProfileJson(*j, errors);
}

std::filesystem::path AttributionService::ShippedProfilePath() {
    return engine::Resources::Root() / "Simulation" / "attribution.json";
}

void AttributionService::SetDataDir(const std::filesystem::path& dir) {
    state().dir = dir;
}
const AttributionService::Record& AttributionService::Recorded() {
    return state().record;
}

}  // namespace attribution
