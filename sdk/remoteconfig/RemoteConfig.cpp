/*
 * Answers remote-configuration calls from a simulated profile or a real HTTP endpoint, and logs
 * analytics events. State sits in a Service system of the current world, filled on first use by
 * service(); the endpoint and event log path are process-wide and outlive a world. Values go from
 * the profile or the server's answer into fetched, then through ActivateAsync into active, which
 * GetValue reads before the defaults, so a fetch alone changes nothing a reader sees. With an
 * endpoint set, the last good answer is also cached on disk and seeds active at the next start.
 */
#include "sdk/remoteconfig/RemoteConfig.h"

#include <cmath>
#include <fstream>

#include "engine/core/DeviceProfile.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/net/Http.h"
#include "sdk/adsim/MainThread.h"
#include "sdk/common/Records.h"
#include "sdk/remoteconfig/RemoteTemplate.h"

namespace remoteconfig {
namespace {

struct Service : engine::WorldSystem {
    // Set by service() on its first run in a world, so the shipped profile loads once and a
    // profile given later through SetProfile is not overwritten.
    bool profileSet = false;
    ServiceProfile profile;
    bool appReady = false;
    App app;
    // The three maps use std::less<> so GetValue can look up a string_view without building a
    // string. That makes them a different type from the plain maps in Cached and ServiceProfile,
    // which is why values are copied in by iterator range.
    std::map<std::string, std::string, std::less<>> defaults;
    std::map<std::string, std::string, std::less<>> fetched;
    std::map<std::string, std::string, std::less<>> active;
    // Guards info.FetchTime: the simulated fetch measures an age against that time only when this
    // is set.
    bool hasFetched = false;
    ConfigInfo info;
    std::vector<std::string> events;
};

struct Endpoint {
    std::string url;
    // Empty when UseEndpoint was given no data directory; ReadCache then reports no cached answer.
    std::filesystem::path cacheFile;
    int minimumFetchMinutes = 720;
};

// An empty url means the simulated server is in use; service(), FetchAsync and ResumeFetch all
// branch on it.
Endpoint& endpoint() {
    static Endpoint e;
    return e;
}

// The last good answer: its ETag, body and when it was fetched (unix ms).
struct Cached {
    std::string etag;
    std::string body;
    int64_t fetchedAt = 0;
    // Not stored in the file: worked out from body at each read, for the region the device profile
    // has at that moment.
    std::map<std::string, std::string> values;
};

// Gives the cached answer only if the file has all three members with the right types and its body
// still yields values. A missing file is normal and silent; a damaged one is logged and counts as
// no cache, so the next fetch goes out without an ETag.
std::optional<Cached> ReadCache() {
    const Endpoint& e = endpoint();
    if (e.cacheFile.empty()) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::exists(e.cacheFile, ec)) return std::nullopt;
    std::string error;
    std::optional<nlohmann::json> doc = engine::ReadJsonFile(e.cacheFile, error);
    Cached c;
    // is_object() has to come first because value() throws on other JSON types. The null fallback
    // makes a missing member fail its type check, so the conversions below get the types they
    // expect.
    if (doc && doc->is_object() && doc->value("body", nlohmann::json()).is_string() &&
        doc->value("etag", nlohmann::json()).is_string() &&
        doc->value("fetched_at", nlohmann::json()).is_number_integer()) {
        c.etag = (*doc)["etag"];
        c.body = (*doc)["body"];
        c.fetchedAt = (*doc)["fetched_at"];
        std::optional<nlohmann::json> body = engine::ParseJson(c.body, error);
        if (body && ValuesFromDocument(*body, engine::DeviceProfile::Current().region, c.values).empty())
            return c;
    }
    engine::Log::Warning("remote config: the cached copy " + e.cacheFile.string() +
                         " is damaged; it is not used" + (error.empty() ? "" : " (" + error + ")"));
    return std::nullopt;
}

// Written aside and renamed over the old copy, so a kill leaves the old copy or the new one.
void WriteCache(const Cached& c) {
    const Endpoint& e = endpoint();
    const std::filesystem::path tmp = e.cacheFile.string() + ".tmp";
    {
        // The inner block closes the stream before the rename, since Windows can refuse to rename
        // a file that is still open.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << nlohmann::json{{"etag", c.etag}, {"body", c.body}, {"fetched_at", c.fetchedAt}}.dump();
        // The flush brings buffered write errors, such as a full disk, into the stream state. On
        // failure the return skips the rename, so the old copy stays.
        out.flush();
        if (!out) {
            engine::Log::Warning("remote config: cannot write the cache " + tmp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, e.cacheFile, ec);
    if (ec)
        engine::Log::Warning("remote config: cannot keep the cache " + e.cacheFile.string() + ": " +
                             ec.message());
}

// Turns the step from paused to running into a fetch. StartFromCache adds it, so a world that
// never had an endpoint does without it.
class ResumeFetch final : public engine::WorldSystem {
public:
    void Input() override;
    // It has to see the pause to know a resume.
    bool InputWhilePaused() const override { return true; }
    // The pause state seen by the previous Input. It starts false, so a launch does not count as a
    // resume.
    bool wasPaused = false;
};

// The values activated by the last run are the ones this run starts with; resumes fetch again.
void StartFromCache(engine::World& w, Service& s) {
    // Without a usable cache the values stay as they are and reads fall through to the defaults,
    // but the resume watcher is still added.
    if (std::optional<Cached> c = ReadCache()) {
        s.active = {c->values.begin(), c->values.end()};
        // Keeping fetched equal to active means an activation before any new fetch changes
        // nothing.
        s.fetched = s.active;
        s.hasFetched = true;
        s.info.FetchTime = engine::DateTime::FromUnixMs(c->fetchedAt);
    }
    w.GetOrAddSystem<ResumeFetch>();
}

struct LogFile {
    std::string path;
    // Keeps an unopenable log from raising an error for every event; SetLogFile resets it for the
    // new path.
    bool reported = false;
};

LogFile& logFile() {
    static LogFile f;
    return f;
}

// The one way to the current world's state, creating and loading it on first use. Returns null
// when there is no world, so callers check it, and posted continuations call it again because the
// world may have gone or changed while they waited.
Service* service() {
    engine::World* w = engine::World::CurrentOrNull();
    if (!w) return nullptr;
    Service& s = w->GetOrAddSystem<Service>();
    if (!s.profileSet) {
        s.profileSet = true;
        if (!endpoint().url.empty()) StartFromCache(*w, s);
        std::vector<std::string> errors;
        // Any problem in the file gives back the base untouched, here the built-in values, so one
        // bad member discards the whole file rather than half applying it.
        s.profile = ServiceProfile::FromFile(ServiceProfile::ShippedPath(), &errors);
        if (!errors.empty()) {
            std::string text = "remote config profile " + ServiceProfile::ShippedPath().string() + ":";
            for (const std::string& e : errors) text += "\n  " + e;
            engine::Log::Error(text + "\n  the built-in values are used");
        }
    }
    return &s;
}

// An absent key leaves out as it was. A negative, non-finite or non-numeric value adds a problem
// and also leaves out alone.
void ReadDelay(const nlohmann::json& o, const char* key, double& out, std::vector<std::string>& errors) {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0)
        out = it->get<double>();
    else
        errors.push_back(std::string(key) + " must be a number of seconds, 0 or more");
}

}  // namespace

// FromJson matches names by running through this switch from 0 to UnavailableOther, so that value
// has to stay last in the enum and the numbering without gaps. The default case is what names
// UnavailableOther.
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

// Works on a copy of base and collects every problem before deciding, so the caller sees them all
// at once and gets either the full result or base unchanged.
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
                // For example, {"limit": 5, "mode": "a"} is served as the texts 5 and a: dump() is
                // skipped for strings because it would add quotes.
                for (auto& [k, v] : it->items()) {
                    // A document may be given inline as JSON; the service hands it out as text.
                    p.serverValues[k] = v.is_string() ? v.get<std::string>() : v.dump();
                }
            }
        }
    }
    // errors may be null; the document is still rejected, just without a report.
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

// service() loads the shipped profile first and this then replaces it whole. Without a world the
// profile is dropped.
void SetProfile(ServiceProfile profile) {
    if (Service* s = service()) s->profile = std::move(profile);
}

// Refers to the live profile of the world's service, so it follows later SetProfile calls and must
// not be kept beyond that world. Without a world it is a built-in default.
const ServiceProfile& Profile() {
    static const ServiceProfile none;
    Service* s = service();
    return s ? s->profile : none;
}

// The delay is read now but the status when the continuation runs, so a SetProfile in between
// changes the outcome. Without a world, then is not called.
void App::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then) {
    Service* s = service();
    if (!s) return;
    adsim::MainThread::Post(s->profile.dependencyDelay, [then] {
        Service* s = service();
        if (!s) return;
        // Assigned on each check, so a later check that fails takes the default app away again.
        s->appReady = s->profile.dependency == DependencyStatus::Available;
        if (then) then(s->profile.dependency);
    });
}

App* App::DefaultInstance() {
    Service* s = service();
    return s && s->appReady ? &s->app : nullptr;
}

// Defaults merge key by key when the delay is over: a repeated key takes the new text and keys not
// named here stay.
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

namespace {

// Common end of an HTTP fetch: records the status, then calls back, so the callback already sees
// it in Info(). A success leaves the previous failure reason in place, which therefore means
// something only while the status is Failure.
void FinishFetch(const std::function<void(Task)>& then, LastFetchStatus status) {
    Service* s = service();
    if (!s) return;
    s->info.LastFetchStatus = status;
    if (status == LastFetchStatus::Failure) s->info.LastFetchFailureReason = FetchFailureReason::Error;
    if (then) then(Task{status == LastFetchStatus::Success ? TaskStatus::Completed : TaskStatus::Faulted});
}

// Needs a current world, as s is used unchecked: FetchAsync has tested for one and ResumeFetch
// runs inside one. Answers from the cache while it is young enough, otherwise sends a request
// whose callback ends in FinishFetch.
void FetchOverHttp(double cacheExpirationSeconds, std::function<void(Task)> then) {
    Service* s = service();
    const Endpoint& e = endpoint();
    s->info.LastFetchStatus = remoteconfig::LastFetchStatus::Pending;
    // The configured minimum wins over a shorter expiration. With 720 minutes and an expiration of
    // 0, expiry is 43200 seconds, so an answer two hours old is still served from the cache.
    const double expiry = std::max(cacheExpirationSeconds, e.minimumFetchMinutes * 60.0);
    std::optional<Cached> cached = ReadCache();
    const int64_t now = engine::WallClock::Now().ToUnixMs();
    if (cached && now - cached->fetchedAt < static_cast<int64_t>(expiry * 1000)) {
        // Posted even with no delay, so the callback runs after this call returns, as it does for
        // a real request. FetchTime is left alone because nothing new was fetched.
        adsim::MainThread::Post(0.0, [then, values = cached->values] {
            if (Service* s = service()) s->fetched = {values.begin(), values.end()};
            FinishFetch(then, LastFetchStatus::Success);
        });
        return;
    }
    engine::net::HttpRequest r;
    r.Url = e.url;
    r.TimeoutSeconds = 10.0;
    // Sent only with a cached body at hand, because a 304 carries no body and the values then have
    // to come from that copy.
    if (cached && !cached->etag.empty()) r.Headers.emplace_back("If-None-Match", cached->etag);
    engine::net::HttpClient::EnsurePump();
    // Captures the cached copy the ETag came from, so a 304 is matched with the right body even if
    // the file changes meanwhile.
    engine::net::HttpClient::Shared().Send(std::move(r), [then, cached](const engine::net::HttpResponse& a) {
        Service* s = service();
        if (!s) return;
        const int64_t at = engine::WallClock::Now().ToUnixMs();
        if (a.Status == 304 && cached) {
            Cached c = *cached;
            // The server confirmed the copy, so its age restarts from now and the minimum interval
            // counts from this answer.
            c.fetchedAt = at;
            WriteCache(c);
            s->fetched = {c.values.begin(), c.values.end()};
            s->info.FetchTime = engine::DateTime::FromUnixMs(at);
            return FinishFetch(then, LastFetchStatus::Success);
        }
        if (a.Status == 200) {
            std::string error;
            Cached c;
            std::optional<nlohmann::json> doc = engine::ParseJson(a.Body, error);
            std::vector<std::string> warnings;
            if (doc)
                error =
                    ValuesFromDocument(*doc, engine::DeviceProfile::Current().region, c.values, &warnings);
            // Warnings do not reject the answer; only a non-empty error does, either from parsing
            // or from ValuesFromDocument.
            for (const std::string& w : warnings) engine::Log::Warning("remote config: " + w);
            if (error.empty()) {
                c.etag = a.Header("ETag");
                // The raw body is kept rather than the chosen values, so a later start can pick
                // them again for its own region.
                c.body = a.Body;
                c.fetchedAt = at;
                WriteCache(c);
                s->fetched = {c.values.begin(), c.values.end()};
                s->hasFetched = true;
                s->info.FetchTime = engine::DateTime::FromUnixMs(at);
                return FinishFetch(then, LastFetchStatus::Success);
            }
            engine::Log::Warning("remote config: the answer of " + endpoint().url +
                                 " is not usable: " + error);
        } else {
            // A status of 0 means no HTTP answer arrived, so the transport's error text is logged
            // instead of a code.
            engine::Log::Warning("remote config: fetch from " + endpoint().url +
                                 " failed: " + (a.Status ? "answered " + std::to_string(a.Status) : a.Error));
        }
        // The values activated before (the last good copy, else the defaults) stay.
        FinishFetch(then, LastFetchStatus::Failure);
    });
}

// Fires once for each resume: with pause states false, true, true, false only the fourth call
// fetches.
void ResumeFetch::Input() {
    engine::World& w = engine::World::Current();
    const bool paused = w.applicationPaused();
    // An expiration of 0 leaves the decision to the endpoint's minimum interval. Inside it the
    // cached values are fetched and activated without a request; a failed fetch activates nothing.
    if (wasPaused && !paused && !endpoint().url.empty())
        FetchOverHttp(0.0, [](Task t) {
            if (t.IsCompleted()) RemoteConfig::ActivateAsync();
        });
    // Updated after the comparison, otherwise the change from paused to running would never be
    // seen.
    wasPaused = paused;
}

}  // namespace

// Both checks come before anything is stored, so a refused call leaves the previous endpoint in
// force. The scheme test is case-sensitive.
std::string UseEndpoint(std::string url, std::filesystem::path dataDir, int minimumFetchMinutes) {
    if (!url.starts_with("http://") && !url.starts_with("https://"))
        return "the remote configuration address is not http:// or https://: " + url;
    if (minimumFetchMinutes < 0) return "remote_config.minimum_fetch_minutes must be 0 or more";
    Endpoint& e = endpoint();
    e.url = std::move(url);
    e.cacheFile = dataDir.empty() ? std::filesystem::path{} : dataDir / kCacheFileName;
    e.minimumFetchMinutes = minimumFetchMinutes;
    // The program sets the endpoint once the world's service exists (its profile is set first).
    if (engine::World* w = engine::World::CurrentOrNull(); w && w->GetSystem<Service>())
        StartFromCache(*w, *w->GetSystem<Service>());
    return {};
}

// Values already fetched or activated stay in the world's service. A ResumeFetch stays too but
// does nothing while the url is empty.
void ClearEndpoint() {
    endpoint() = Endpoint{};
}

// Goes to HTTP when an endpoint is set; the rest plays the outcome named in the profile. An
// expiration of 3600 with the last fetch 10 minutes ago compares 600000 ms with 3600000 ms and
// succeeds at once, while an expiration of 0 always takes the profile's outcome.
void RemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void(Task)> then) {
    Service* s = service();
    if (!s) return;
    if (!endpoint().url.empty()) return FetchOverHttp(cacheExpirationSeconds, std::move(then));
    // A cached fetch younger than the expiration answers at once from the cache.
    const bool cached = s->hasFetched && cacheExpirationSeconds > 0 &&
                        engine::WallClock::Now().ToUnixMs() - s->info.FetchTime.ToUnixMs() <
                            static_cast<int64_t>(cacheExpirationSeconds * 1000);
    s->info.LastFetchStatus = remoteconfig::LastFetchStatus::Pending;
    // The outcome is fixed here, but the server values are read when the continuation runs, so a
    // SetProfile during the delay changes the values and not the outcome.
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
            // Info has no canceled state, so a cancellation shows there as a failure with reason
            // Error and only the task tells the two apart.
            t.status = TaskStatus::Canceled;
            s->info.LastFetchStatus = remoteconfig::LastFetchStatus::Failure;
            s->info.LastFetchFailureReason = FetchFailureReason::Error;
        } else {
            // Covers throttled, invalid, error and faulted; the last two look the same to the
            // caller. Fetched values and FetchTime are kept from the last success.
            t.status = TaskStatus::Faulted;
            s->info.LastFetchStatus = remoteconfig::LastFetchStatus::Failure;
            if (kind == "throttled") {
                s->info.LastFetchFailureReason = FetchFailureReason::Throttled;
                // With the default 3600 seconds, a fetch throttled at 10:00 gives an end time of
                // 11:00.
                s->info.ThrottledEndTime = now.AddSeconds(s->profile.throttleSeconds);
            } else {
                s->info.LastFetchFailureReason =
                    kind == "invalid" ? FetchFailureReason::Invalid : FetchFailureReason::Error;
            }
        }
        if (then) then(t);
    });
}

// Completes even when nothing was fetched; fetched is then empty and active stays as it was.
void RemoteConfig::ActivateAsync(std::function<void(Task)> then) {
    Service* s = service();
    if (!s) return;
    adsim::MainThread::Post(s->profile.activateDelay, [then] {
        Service* s = service();
        if (!s) return;
        // Merged key by key: a key active from before and absent from fetched keeps its text.
        for (auto& [k, v] : s->fetched) s->active[k] = v;
        if (then) then(Task{TaskStatus::Completed});
    });
}

// An activated value wins even if its text is empty, since presence of the key decides. An unknown
// key and a missing world both give the empty text.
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

// Memory and file are separate: the list needs a world and record keeping, the file needs only a
// path, so events are still written with no world running.
void Analytics::LogEvent(std::string_view name) {
    if (Service* s = service(); s && sdk_common::KeepingRecords()) s->events.emplace_back(name);
    LogFile& f = logFile();
    if (f.path.empty()) return;
    // Opened and closed for each event, so a finished call leaves its line with the system and a
    // later crash of the app does not lose it.
    std::ofstream out(f.path, std::ios::app);
    if (!out) {
        if (!f.reported) engine::Log::Error("remote config analytics: cannot open the event log " + f.path);
        f.reported = true;
        return;
    }
    // ts is in whole seconds: 1700000000123 ms is written as 1700000000.
    nlohmann::json line{{"service", "remoteconfig"},
                        {"event", std::string(name)},
                        {"ts", engine::WallClock::UtcNowMs() / 1000}};
    out << line.dump() << "\n";
}

// Mends a last line cut short before any append, as the next event would otherwise join it and
// spoil both lines.
void Analytics::SetLogFile(std::string path) {
    if (!path.empty() && engine::EndTornLine(path))
        engine::Log::Warning("remote config analytics: the last line of the event log " + path +
                             " was cut short; new events start on the next line");
    logFile() = {std::move(path), false};
}

// Refers to the live list, which LogEvent extends and ClearEvents empties; copy it to keep a
// snapshot.
const std::vector<std::string>& Analytics::Events() {
    static const std::vector<std::string> none;
    Service* s = service();
    return s ? s->events : none;
}

// Empties only the list in memory; lines already in the log file stay.
void Analytics::ClearEvents() {
    if (Service* s = service()) s->events.clear();
}

}  // namespace remoteconfig
