#include "sdk/remoteconfig/RemoteConfig.h"

#include <cmath>
#include <fstream>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "sdk/adsim/MainThread.h"
#include "sdk/common/Records.h"

namespace remoteconfig {
namespace {

struct Service : engine::WorldSystem {
    bool profileSet = false;
    ServiceProfile profile;
    bool appReady = false;
    App app;
    std::map<std::string, std::string, std::less<>> defaults;
    std::map<std::string, std::string, std::less<>> fetched;
    std::map<std::string, std::string, std::less<>> active;
    bool hasFetched = false;
    ConfigInfo info;
    std::vector<std::string> events;
};

struct LogFile {
    std::string path;
    bool reported = false;
};

LogFile& logFile() {
    static LogFile f;
    return f;
}

Service* service() {
    engine::World* w = engine::World::CurrentOrNull();
    if (!w) return nullptr;
    Service& s = w->GetOrAddSystem<Service>();
    if (!s.profileSet) {
        s.profileSet = true;
        std::vector<std::string> errors;
        s.profile = ServiceProfile::FromFile(ServiceProfile::ShippedPath(), &errors);
        if (!errors.empty()) {
            std::string text = "remote config profile " + ServiceProfile::ShippedPath().string() + ":";
            for (const std::string& e : errors) text += "\n  " + e;
            engine::Log::Error(text + "\n  the built-in values are used");
        }
    }
    return &s;
}

void ReadDelay(const nlohmann::json& o, const char* key, double& out, std::vector<std::string>& errors) {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0)
        out = it->get<double>();
    else
        errors.push_back(std::string(key) + " must be a number of seconds, 0 or more");
}

}  // namespace

std::string_view DependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        default:
            return "UnavailableOther";
    }
}

ServiceProfile ServiceProfile::FromJson(const nlohmann::json& doc, std::vector<std::string>* errors,
                                        const ServiceProfile& base) {
    std::vector<std::string> found;
    ServiceProfile p = base;
    if (!doc.is_object()) {
        found.push_back("must hold a JSON object");
    } else {
        engine::ReportUnknownKeys(doc,
                                  {"dependency", "dependency_delay", "defaults_delay", "fetch_delay",
                                   "activate_delay", "fetch", "throttle_seconds", "values"},
                                  "", found);
        if (auto it = doc.find("dependency"); it != doc.end()) {
            bool known = false;
            if (it->is_string())
                for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); ++i)
                    if (DependencyStatusName(static_cast<DependencyStatus>(i)) == it->get<std::string>()) {
                        p.dependency = static_cast<DependencyStatus>(i);
                        known = true;
                    }
            if (!known) found.push_back("dependency names no dependency status");
        }
        ReadDelay(doc, "dependency_delay", p.dependencyDelay, found);
        ReadDelay(doc, "defaults_delay", p.defaultsDelay, found);
        ReadDelay(doc, "fetch_delay", p.fetchDelay, found);
        ReadDelay(doc, "activate_delay", p.activateDelay, found);
        ReadDelay(doc, "throttle_seconds", p.throttleSeconds, found);
        if (auto it = doc.find("fetch"); it != doc.end()) {
            static const char* kinds[] = {"success", "throttled", "error",  "invalid",
                                          "pending", "canceled",  "faulted"};
            bool ok = false;
            if (it->is_string())
                for (auto* k : kinds) ok = ok || it->get<std::string>() == k;
            if (ok)
                p.fetch = it->get<std::string>();
            else
                found.push_back(
                    "fetch must be one of success, throttled, error, invalid, pending, canceled, faulted");
        }
        if (auto it = doc.find("values"); it != doc.end()) {
            if (!it->is_object()) {
                found.push_back("values must be an object");
            } else {
                // The server's values as a whole: keys the document leaves out are not served.
                p.serverValues.clear();
                for (auto& [k, v] : it->items()) {
                    // A document may be given inline as JSON; the service hands it out as text.
                    p.serverValues[k] = v.is_string() ? v.get<std::string>() : v.dump();
                }
            }
        }
    }
    if (found.empty()) return p;
    if (errors) errors->insert(errors->end(), found.begin(), found.end());
    return base;
}

ServiceProfile ServiceProfile::FromFile(const std::filesystem::path& path, std::vector<std::string>* errors,
                                        const ServiceProfile& base) {
    std::string problem;
    std::optional<nlohmann::json> doc = engine::ReadJsonFile(path, problem);
    if (!doc) {
        if (errors) errors->push_back(problem);
        return base;
    }
    return FromJson(*doc, errors, base);
}

ServiceProfile ServiceProfile::FromJson(const nlohmann::json& doc, std::vector<std::string>* errors) {
    return FromJson(doc, errors, ServiceProfile{});
}

ServiceProfile ServiceProfile::FromFile(const std::filesystem::path& path, std::vector<std::string>* errors) {
    return FromFile(path, errors, ServiceProfile{});
}

std::filesystem::path ServiceProfile::ShippedPath() {
    return engine::Resources::Root() / "Simulation" / "remoteconfig.json";
}

void SetProfile(ServiceProfile profile) {
    if (Service* s = service()) s->profile = std::move(profile);
}

const ServiceProfile& Profile() {
    static const ServiceProfile none;
    Service* s = service();
    return s ? s->profile : none;
}

void App::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then) {
    Service* s = service();
    if (!s) return;
    adsim::MainThread::Post(s->profile.dependencyDelay, [then] {
        Service* s = service();
        if (!s) return;
        s->appReady = s->profile.dependency == DependencyStatus::Available;
        if (then) then(s->profile.dependency);
    });
}

App* App::DefaultInstance() {
    Service* s = service();
    return s && s->appReady ? &s->app : nullptr;
}

void RemoteConfig::SetDefaultsAsync(std::map<std::string, std::string> defaults,
                                    std::function<void(Task)> then) {
    Service* s = service();
    if (!s) return;
    adsim::MainThread::Post(s->profile.defaultsDelay, [defaults = std::move(defaults), then] {
        Service* s = service();
        if (!s) return;
        for (auto& [k, v] : defaults) s->defaults[k] = v;
        if (then) then(Task{TaskStatus::Completed});
    });
}

void RemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void(Task)> then) {
    Service* s = service();
    if (!s) return;
    // A cached fetch younger than the expiration answers at once from the cache.
    const bool cached = s->hasFetched && cacheExpirationSeconds > 0 &&
                        engine::WallClock::Now().ToUnixMs() - s->info.FetchTime.ToUnixMs() <
                            static_cast<int64_t>(cacheExpirationSeconds * 1000);
    s->info.LastFetchStatus = remoteconfig::LastFetchStatus::Pending;
    const std::string kind = cached ? "success" : s->profile.fetch;
    if (kind == "pending") {
        // The service never finishes this fetch: the caller hears back, the status stays pending.
        adsim::MainThread::Post(s->profile.fetchDelay, [then] {
            if (then) then(Task{TaskStatus::Faulted});
        });
        return;
    }
    adsim::MainThread::Post(cached ? 0.0 : s->profile.fetchDelay, [then, kind] {
        Service* s = service();
        if (!s) return;
        Task t{TaskStatus::Completed};
        engine::DateTime now = engine::WallClock::Now();
        if (kind == "success") {
            s->fetched = {s->profile.serverValues.begin(), s->profile.serverValues.end()};
            s->hasFetched = true;
            s->info.LastFetchStatus = remoteconfig::LastFetchStatus::Success;
            s->info.FetchTime = now;
        } else if (kind == "canceled") {
            t.status = TaskStatus::Canceled;
            s->info.LastFetchStatus = remoteconfig::LastFetchStatus::Failure;
            s->info.LastFetchFailureReason = FetchFailureReason::Error;
        } else {
            t.status = TaskStatus::Faulted;
            s->info.LastFetchStatus = remoteconfig::LastFetchStatus::Failure;
            if (kind == "throttled") {
                s->info.LastFetchFailureReason = FetchFailureReason::Throttled;
                s->info.ThrottledEndTime = now.AddSeconds(s->profile.throttleSeconds);
            } else {
                s->info.LastFetchFailureReason =
                    kind == "invalid" ? FetchFailureReason::Invalid : FetchFailureReason::Error;
            }
        }
        if (then) then(t);
    });
}

void RemoteConfig::ActivateAsync(std::function<void(Task)> then) {
    Service* s = service();
    if (!s) return;
    adsim::MainThread::Post(s->profile.activateDelay, [then] {
        Service* s = service();
        if (!s) return;
        for (auto& [k, v] : s->fetched) s->active[k] = v;
        if (then) then(Task{TaskStatus::Completed});
    });
}

ConfigValue RemoteConfig::GetValue(std::string_view key) {
    Service* s = service();
    if (!s) return {};
    if (auto it = s->active.find(key); it != s->active.end()) return {it->second};
    if (auto it = s->defaults.find(key); it != s->defaults.end()) return {it->second};
    return {};
}

ConfigInfo RemoteConfig::Info() {
    Service* s = service();
    return s ? s->info : ConfigInfo{};
}

void Analytics::LogEvent(std::string_view name) {
    if (Service* s = service(); s && sdk_common::KeepingRecords()) s->events.emplace_back(name);
    LogFile& f = logFile();
    if (f.path.empty()) return;
    std::ofstream out(f.path, std::ios::app);
    if (!out) {
        if (!f.reported) engine::Log::Error("remote config analytics: cannot open the event log " + f.path);
        f.reported = true;
        return;
    }
    nlohmann::json line{{"service", "remoteconfig"},
                        {"event", std::string(name)},
                        {"ts", engine::WallClock::UtcNowMs() / 1000}};
    out << line.dump() << "\n";
}

void Analytics::SetLogFile(std::string path) {
    if (!path.empty() && engine::EndTornLine(path))
        engine::Log::Warning("remote config analytics: the last line of the event log " + path +
                             " was cut short; new events start on the next line");
    logFile() = {std::move(path), false};
}

const std::vector<std::string>& Analytics::Events() {
    static const std::vector<std::string> none;
    Service* s = service();
    return s ? s->events : none;
}

void Analytics::ClearEvents() {
    if (Service* s = service()) s->events.clear();
}

}  // namespace remoteconfig
