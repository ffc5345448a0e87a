#include "app/Startup.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/prefs/SqlitePrefs.h"
#include "sdk/adsim/SimProfile.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/SimulationProfile.h"
#include "sdk/attribution/AttributionService.h"
#include "sdk/notifications/LocalNotifications.h"
#include "sdk/remoteconfig/RemoteConfig.h"

namespace app {
namespace {
constexpr const char* kProfileKinds[] = {"analytics", "attribution", "ads", "remoteconfig"};

std::string JoinErrors(const std::string& what, const std::vector<std::string>& errors) {
    std::string text = what;
    for (const std::string& e : errors) text += "\n  " + e;
    return text;
}
}  // namespace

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
    if (std::string id = settings.GetString("app.identifier"); !id.empty()) engine::Application::SetIdentifier(id);
    return {};
}

std::string ConfigureServices(const Options& o, const std::filesystem::path& dataDir) {
    if (std::string error = LoadBuildSettings(o); !error.empty()) return error;

    for (const auto& [kind, file] : o.profiles)
        if (std::find(std::begin(kProfileKinds), std::end(kProfileKinds), kind) == std::end(kProfileKinds))
            return "--profile: no stand-in service named '" + kind + "'";

    sdk::analytics::SimulationProfile analytics;
    auto it = o.profiles.find("analytics");
    if (std::string error = sdk::analytics::SimulationProfile::Load(
            it != o.profiles.end() ? it->second : sdk::analytics::SimulationProfile::DefaultPath(),
            analytics);
        !error.empty())
        return error;
    sdk::analytics::Analytics::Configure(
        std::move(analytics),
        dataDir.empty() ? std::filesystem::path{} : dataDir / sdk::analytics::Analytics::EventLogFileName);

    if (auto it = o.profiles.find("attribution"); it != o.profiles.end()) {
        auto text = engine::ReadFile(it->second);
        if (!text) return "attribution profile " + it->second.string() + ": cannot be read";
        auto doc = nlohmann::ordered_json::parse(*text, nullptr, false);
        if (doc.is_discarded() || !attribution::AttributionService::ApplyProfileJson(doc))
            return "attribution profile " + it->second.string() + ": not a valid profile";
    } else if (!attribution::AttributionService::LoadProfile("Simulation/attribution")) {
        return "attribution profile Simulation/attribution: missing or not valid";
    }
    if (auto it = o.profiles.find("ads"); it != o.profiles.end()) {
        std::vector<std::string> errors;
        if (!adsim::SimProfiles::LoadFile(it->second.string(), &errors) || !errors.empty())
            return JoinErrors("ads profile " + it->second.string() + ":", errors);
    }
    attribution::AttributionService::SetDataDir(dataDir);
    local_notifications::NotificationCenter::SetDataDir(dataDir);
    local_notifications::NotificationCenter::SetLaunchNotification(o.launchNotification);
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

std::string ConfigureWorldServices(const Options& o, const std::filesystem::path& dataDir) {
    if (auto it = o.profiles.find("remoteconfig"); it != o.profiles.end()) {
        std::vector<std::string> errors;
        remoteconfig::ServiceProfile profile =
            remoteconfig::ServiceProfile::FromFile(it->second.string(), &errors);
        if (!errors.empty()) return JoinErrors("remote config profile " + it->second.string() + ":", errors);
        remoteconfig::SetProfile(std::move(profile));
    }
    // The remote-config service's few events share the analytics event log.
    remoteconfig::Analytics::SetLogFile(
        dataDir.empty() ? std::string{} : (dataDir / sdk::analytics::Analytics::EventLogFileName).string());
    return {};
}

}  // namespace app
