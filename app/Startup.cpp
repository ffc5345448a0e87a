#include "app/Startup.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/WallClock.h"
#include "engine/net/Http.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/GamePlay.h"
#include "sdk/adsim/SimProfile.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/EventQueue.h"
#include "sdk/analytics/Sender.h"
#include "sdk/analytics/SimulationProfile.h"
#include "sdk/attribution/AttributionService.h"
#include "sdk/notifications/LocalNotifications.h"
#include "sdk/remoteconfig/RemoteConfig.h"

namespace app {
namespace {
constexpr const char* kProfileKinds[] = {"analytics", "attribution", "ads", "remoteconfig"};

// Keys without which a service refuses to start; the run stops rather than go on without it.
constexpr std::string_view kRequiredSettings[] = {"analytics.game_key", "analytics.secret_key",
                                                  "attribution.api_key"};

// One message for every kind of profile: "<kind> profile <file>: <problem>", one problem per line.
std::string ProfileError(const std::string& kind, const std::filesystem::path& file,
                         const std::vector<std::string>& problems) {
    // A single problem stays on the heading's line, as in "ads profile a.json: bad value"; two or
    // more each get an indented line below it.
    std::string text = kind + " profile " + file.string() + ":";
    if (problems.size() == 1) return text + " " + problems.front();
    for (const std::string& p : problems) text += "\n  " + p;
    return text;
}

// Seed 12345 puts the clock 345 ms past the fixed instant. Seeds 5 and 1005 share the same clock
// start, since the remainder is 0 to 999, but still differ in the two generators, which take the
// whole seed.
void SeedEveryDraw(uint32_t seed) {
    // 2026-03-01 12:00:00 UTC.
    constexpr int64_t kSeededStartUtcMs = 1772366400000;
    engine::Random::InitState(seed);
    adsim::SimProfiles::SetSeed(seed);
    engine::WallClock::SetFixed(kSeededStartUtcMs + seed % 1000, 0);
}

bool IsHttpUrl(std::string_view url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

// The file given for one kind of profile, or null when the option was not used for it. The pointer
// leads into the options' own map, so it holds only while they live unchanged.
const std::filesystem::path* Given(const Options& o, const std::string& kind) {
    auto it = o.profiles.find(kind);
    return it == o.profiles.end() ? nullptr : &it->second;
}
}  // namespace

std::string FolderProblem(const std::string& option, const std::filesystem::path& dir) {
    std::error_code ec;
    // An empty path means the working folder; asking for the status of an empty path would report
    // it as missing. The messages still show the name as it was given.
    const std::filesystem::path folder = dir.empty() ? std::filesystem::path(".") : dir;
    const auto status = std::filesystem::status(folder, ec);
    // Tested before the error code, because a missing path may set that code too and would then
    // get the system's wording instead of this one.
    if (status.type() == std::filesystem::file_type::not_found)
        return option + " " + dir.string() + ": no such folder";
    if (ec) return option + " " + dir.string() + ": " + ec.message();
    if (status.type() != std::filesystem::file_type::directory)
        return option + " " + dir.string() + ": not a folder";
    return {};
}

// The lock comes before the store, so a second process is turned away before it opens prefs.db.
// The lock is then moved into the result together with the store: whoever holds the DataFolder
// holds both, and must keep it for the whole run.
std::variant<DataFolder, std::string> OpenDataFolder(const Options& o) {
    if (o.dataDir && o.dataDir->empty()) return std::string("--data-dir: the folder name is empty");
    std::filesystem::path dir = o.dataDir ? *o.dataDir : engine::DefaultDataDir();
    auto locked = engine::DataDirLock::Acquire(dir);
    if (auto* error = std::get_if<std::string>(&locked)) return std::move(*error);
    engine::PrefsOpenResult opened = engine::OpenSqlitePrefs(dir / "prefs.db");
    if (!opened.store) return std::move(opened.error);
    return DataFolder{std::move(dir), std::move(std::get<engine::DataDirLock>(locked)),
                      std::move(opened.store)};
}

std::string LoadBuildSettings(const Options& o) {
    engine::BuildSettings& settings = engine::BuildSettings::Current();
    if (std::string error = settings.Load(o.settingsFile.value_or(engine::BuildSettings::DefaultPath()));
        !error.empty())
        return error;
    // Without an identifier in the settings the application keeps the one it has, rather than
    // being given an empty one.
    if (std::string id = settings.GetString("app.identifier"); !id.empty())
        engine::Application::SetIdentifier(id);
    return {};
}

std::string ConfigureServices(const Options& o, const std::filesystem::path& dataDir) {
    if (std::string error = LoadBuildSettings(o); !error.empty()) return error;
    // The game's services refuse to start without these; the tools need none of them.
    const engine::BuildSettings& settings = engine::BuildSettings::Current();
    // All missing keys are gathered into one message, joined as "a, b", so they can be filled in
    // at one go.
    if (std::vector<std::string> missing = settings.MissingTexts(kRequiredSettings); !missing.empty()) {
        std::string list;
        for (const std::string& key : missing) list += (list.empty() ? "" : ", ") + key;
        return "build settings " + settings.Path().string() + ": required keys missing or empty: " + list;
    }
    if (std::string error = sdk::analytics::CheckServiceKeys(settings.GetString("analytics.game_key"),
                                                             settings.GetString("analytics.secret_key"));
        !error.empty())
        return "build settings " + settings.Path().string() + ": " + error;
    // The loop goes over the addresses of the two options, so that the comparison below can tell
    // which one to name. An empty address passes on purpose: it overrides the one in the settings
    // and switches that endpoint off.
    for (const std::optional<std::string>* url : {&o.collectorUrl, &o.remoteConfigUrl})
        if (*url && !url->value().empty() && !IsHttpUrl(**url))
            return std::string(url == &o.collectorUrl ? "--collector" : "--remote-config") +
                   ": not an http:// or https:// address: " + **url;

    // A misspelt kind has to stop the run here, since Given is asked for fixed names and would
    // never come across it. "remoteconfig" passes too, though its file is read later, in
    // ConfigureWorldServices.
    for (const auto& [kind, file] : o.profiles)
        if (std::find(std::begin(kProfileKinds), std::end(kProfileKinds), kind) == std::end(kProfileKinds))
            return "--profile: no stand-in service named '" + kind + "'";

    // Each stand-in starts from its shipped profile; a given one changes only what it names.
    sdk::analytics::SimulationProfile analytics;
    if (std::string error = sdk::analytics::SimulationProfile::Load(
            sdk::analytics::SimulationProfile::DefaultPath(), analytics);
        !error.empty())
        return error;
    // Loaded into the object that already holds the shipped values, which is what lets a given
    // file name just a few of them.
    if (const auto* file = Given(o, "analytics"))
        if (std::string error = sdk::analytics::SimulationProfile::Load(*file, analytics); !error.empty())
            return error;
    // Has to come before Configure, which takes the profile over by move.
    if (o.seed && !analytics.Seed) analytics.Seed = *o.seed;
    sdk::analytics::Analytics::Configure(
        std::move(analytics),
        dataDir.empty() ? std::filesystem::path{} : dataDir / sdk::analytics::Analytics::EventLogFileName);

    std::vector<std::string> problems;
    using attribution::AttributionService;
    if (!AttributionService::LoadProfileFile(AttributionService::ShippedProfilePath(), &problems))
        return ProfileError("attribution", AttributionService::ShippedProfilePath(), problems);
    if (const auto* file = Given(o, "attribution"))
        if (!AttributionService::LoadProfileFile(*file, &problems))
            return ProfileError("attribution", *file, problems);

    if (!adsim::SimProfiles::LoadShipped(&problems))
        return ProfileError("ads", adsim::SimProfiles::ShippedPath(), problems);
    if (const auto* file = Given(o, "ads"))
        if (!adsim::SimProfiles::LoadFile(*file, &problems)) return ProfileError("ads", *file, problems);

    // Reached once the checks and profile loads above have passed, so an error returned by them
    // leaves the clock and the shared generator as they were.
    if (o.seed) SeedEveryDraw(*o.seed);
    attribution::AttributionService::SetDataDir(dataDir);
    local_notifications::NotificationCenter::SetDataDir(dataDir);
    local_notifications::NotificationCenter::SetLaunchNotification(o.launchNotification);
    // An unknown id is a warning and not an error: the launch notification stays set and the start
    // goes on.
    if (o.launchNotification) {
        const auto& scheduled = local_notifications::NotificationCenter::Scheduled();
        if (std::none_of(scheduled.begin(), scheduled.end(),
                         [&](const auto& n) { return n.Id == *o.launchNotification; }))
            engine::Log::Warning("--launch-notification " + std::to_string(*o.launchNotification) +
                                 ": no reminder with that id is scheduled" +
                                 (dataDir.empty() ? std::string() : " in " + dataDir.string()));
    }
    return {};
}

std::string ConfigureWorldServices(const Options& o, const std::filesystem::path& dataDir,
                                   const NetworkBackends& backends) {
    std::vector<std::string> problems;
    const std::filesystem::path shipped = remoteconfig::ServiceProfile::ShippedPath();
    // The loader returns a profile even when something is wrong with the file, so the problem list
    // and not the result tells whether it can be used.
    remoteconfig::ServiceProfile profile = remoteconfig::ServiceProfile::FromFile(shipped, &problems);
    if (!problems.empty()) return ProfileError("remote config", shipped, problems);
    if (const auto* file = Given(o, "remoteconfig")) {
        // The shipped profile goes in as the base, and the result replaces it.
        profile = remoteconfig::ServiceProfile::FromFile(*file, &problems, profile);
        if (!problems.empty()) return ProfileError("remote config", *file, problems);
    }
    remoteconfig::SetProfile(std::move(profile));
    // A log of its own: the analytics event log holds only what that service's collector takes.
    remoteconfig::Analytics::SetLogFile(
        dataDir.empty() ? std::string{} : (dataDir / remoteconfig::Analytics::EventLogFileName).string());

    // The network clients: only with an endpoint configured does anything leave the machine.
    const engine::BuildSettings& settings = engine::BuildSettings::Current();
    // An option that was given wins even when empty, so an empty --collector keeps the sender off
    // although the settings name an address.
    const std::string collector = o.collectorUrl.value_or(settings.GetString("analytics.collector_url"));
    const std::string remote = o.remoteConfigUrl.value_or(settings.GetString("remote_config.url"));
    if (!collector.empty() || !remote.empty()) {
        if (backends.transport) {
            // Collector and remote config share this one transport. It is set before the sender
            // starts and before the endpoint is put to use below.
            engine::net::HttpClient::SetSharedTransport(backends.transport());
        } else {
#ifdef __EMSCRIPTEN__
            return "this build has no network transport for --collector or --remote-config";
#else
            engine::net::HttpClient::SetSharedTransport(engine::net::MakeCurlTransport());
#endif
        }
    }
    // Events wait in a queue before they are sent, so the sender needs somewhere to keep it: the
    // data folder, or a queue the platform brings. With neither it is not started.
    if (!collector.empty() && (!dataDir.empty() || backends.openQueue)) {
        sdk::analytics::SenderOptions sender;
        sender.CollectorUrl = collector;
        sender.GameKey = settings.GetString("analytics.game_key");
        sender.SecretKey = settings.GetString("analytics.secret_key");
        sender.DataDir = dataDir;
        if (backends.openQueue) {
            std::string error;
            sender.Queue = backends.openQueue(error);
            if (!sender.Queue) return error;
        }
        // The setting is in milliseconds and the sender takes seconds: the default 20000 becomes
        // 20.0, and the lowest value allowed, 100, becomes 0.1.
        const int32_t intervalMs = settings.GetInt("analytics.send_interval_ms", 20000);
        if (intervalMs < 100)
            return "build settings " + settings.Path().string() +
                   ": analytics.send_interval_ms must be at least 100";
        sender.IntervalSeconds = intervalMs / 1000.0;
        // Without --seed the low 32 bits of the current time serve, so runs differ; with it the
        // jitter repeats.
        sender.JitterSeed = o.seed.value_or(static_cast<uint32_t>(engine::WallClock::UtcNowMs()));
        const engine::DeviceProfile& device = engine::DeviceProfile::Current();
        sender.Platform = device.platform == engine::PlatformKind::Android ? "android"
                          : device.platform == engine::PlatformKind::IOS   ? "ios"
                                                                           : "linux";
        // The version carries the platform's name in front, as in "android 14"; an unknown version
        // becomes 1, so the number is never left out.
        sender.OsVersion = sender.Platform + " " + (device.osVersion.empty() ? "1" : device.osVersion);
        if (std::string error = sdk::analytics::Sender::Start(sender); !error.empty()) return error;
    }
    // The default of 720 minutes is twelve hours between fetches.
    if (!remote.empty())
        if (std::string error = remoteconfig::UseEndpoint(
                remote, dataDir, settings.GetInt("remote_config.minimum_fetch_minutes", 720));
            !error.empty())
            return error;
    return {};
}

// False as well while no GamePlay exists, so it can be asked from the first frame on.
bool InPlay() {
    const GamePlay* gp = GamePlay::Instance.get();
    return gp && gp->GameState == GameState::Gaming;
}

// Also empty before GamePlay exists, so an empty answer shows that a level is there only once the
// game has been created.
std::string NoPlayableLevel() {
    const GamePlay* gp = GamePlay::Instance.get();
    return gp ? gp->NoPlayableLevel : std::string();
}

}  // namespace app
