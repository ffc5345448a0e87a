#pragma once
// Local stand-in for the remote-configuration service and its analytics: the dependency check,
// the default app, defaults, fetch with a cache expiration, activation, values by key, the
// last-fetch information and a log of analytics events. Every continuation runs later on the main
// thread. Server values, delays and the fetch outcome come from the simulation profile
// (assets "Simulation/remoteconfig.json", or a document given by a test or tool, read over it). The
// service's state belongs to the running world.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/WallClock.h"

namespace remoteconfig {

enum class DependencyStatus : int {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
std::string_view DependencyStatusName(DependencyStatus s);

enum class TaskStatus : int { Completed = 0, Canceled = 1, Faulted = 2 };

struct Task {
    TaskStatus status = TaskStatus::Completed;
    bool IsCanceled() const { return status == TaskStatus::Canceled; }
    bool IsFaulted() const { return status == TaskStatus::Faulted; }
    bool IsCompleted() const { return status == TaskStatus::Completed; }
};

enum class LastFetchStatus : int { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason : int { Invalid = 0, Throttled = 1, Error = 2 };

struct ConfigInfo {
    remoteconfig::LastFetchStatus LastFetchStatus = remoteconfig::LastFetchStatus::Pending;
    FetchFailureReason LastFetchFailureReason = FetchFailureReason::Invalid;
    engine::DateTime ThrottledEndTime;
    engine::DateTime FetchTime;
};

struct ConfigValue {
    std::string text;
    const std::string& StringValue() const { return text; }
};

// How the simulated service behaves.
struct ServiceProfile {
    DependencyStatus dependency = DependencyStatus::Available;
    double dependencyDelay = 0.2;
    double defaultsDelay = 0.05;
    double fetchDelay = 1.0;
    double activateDelay = 0.1;
    // "success", "throttled", "error", "invalid", "pending", "canceled", "faulted"
    std::string fetch = "success";
    double throttleSeconds = 3600;
    std::map<std::string, std::string> serverValues;

    // base with the members the document names replaced ("values" as a whole). A document with an
    // unknown key or a malformed member gives base unchanged, its problems appended to errors.
    static ServiceProfile FromJson(const nlohmann::json& doc, std::vector<std::string>* errors,
                                   const ServiceProfile& base);
    // Over the built-in values.
    static ServiceProfile FromJson(const nlohmann::json& doc, std::vector<std::string>* errors);
    // The same from a file, which also may not be read, too large or not JSON.
    static ServiceProfile FromFile(const std::filesystem::path& path, std::vector<std::string>* errors,
                                   const ServiceProfile& base);
    static ServiceProfile FromFile(const std::filesystem::path& path, std::vector<std::string>* errors);
    // assets "Simulation/remoteconfig.json", what a world's service starts from.
    static std::filesystem::path ShippedPath();
};

class App {
public:
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then);
    // The default app; none before a successful dependency check.
    static App* DefaultInstance();
};

class RemoteConfig {
public:
    static void SetDefaultsAsync(std::map<std::string, std::string> defaults, std::function<void(Task)> then);
    static void FetchAsync(double cacheExpirationSeconds, std::function<void(Task)> then);
    static void ActivateAsync(std::function<void(Task)> then = {});
    // The activated value, else the default, else the empty text.
    static ConfigValue GetValue(std::string_view key);
    static ConfigInfo Info();
};

class Analytics {
public:
    // The usual name of its event log in the user's data directory, apart from the analytics service's.
    static constexpr const char* EventLogFileName = "remoteconfig_events.jsonl";

    static void LogEvent(std::string_view name);
    // Every event logged in this world, oldest first, while the stand-ins keep records
    // (sdk_common::KeepRecords).
    static const std::vector<std::string>& Events();
    static void ClearEvents();
    // Also appends each event as one JSON line to this file (empty: none). A file that cannot be
    // opened is reported once; the events stay in memory.
    static void SetLogFile(std::string path);
};

// Fetches from a real endpoint over HTTP in place of the simulated server: a GET of url that
// answers a template or a flat object (RemoteTemplate.h), with If-None-Match of the ETag last
// answered. The last good answer is kept in dataDir ("remote_config_cache.json") and is what a new
// run starts with as its activated values, so an offline start uses it, and without it the game's
// defaults. A fetch within minimumFetchMinutes of the last good one answers from the cache; a resume
// of the application fetches (and activates) again once that time has passed. Empty on success.
[[nodiscard]] std::string UseEndpoint(std::string url, std::filesystem::path dataDir,
                                      int minimumFetchMinutes);
// Back to the simulated server.
void ClearEndpoint();
inline constexpr const char* kCacheFileName = "remote_config_cache.json";

// The profile of the current world's service (set before the game starts it).
void SetProfile(ServiceProfile profile);
const ServiceProfile& Profile();

}  // namespace remoteconfig
