#include "app/Startup.h"

#include "engine/core/Application.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Resources.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/SimulationProfile.h"
#include "sdk/attribution/AttributionService.h"
#include "sdk/notifications/LocalNotifications.h"

namespace app {

std::string ConfigureServices(const Options& o, const std::filesystem::path& dataDir) {
    engine::BuildSettings& settings = engine::BuildSettings::Current();
    if (std::string error = settings.Load(o.settingsFile.value_or(engine::BuildSettings::DefaultPath()));
        !error.empty())
        return error;
    if (std::string id = settings.GetString("app.identifier"); !id.empty()) engine::Application::SetIdentifier(id);

    for (const auto& [kind, file] : o.profiles)
        if (kind != "analytics" && kind != "attribution")
            return "--profile: no stand-in service named '" + kind + "'";

    sdk::analytics::SimulationProfile analytics;
    auto it = o.profiles.find("analytics");
    if (std::string error = sdk::analytics::SimulationProfile::Load(
            it != o.profiles.end() ? it->second : sdk::analytics::SimulationProfile::DefaultPath(), analytics);
        !error.empty())
        return error;
    sdk::analytics::Analytics::Configure(std::move(analytics),
                                         dataDir.empty() ? std::filesystem::path{}
                                                         : dataDir / sdk::analytics::Analytics::EventLogFileName);

    if (auto it = o.profiles.find("attribution"); it != o.profiles.end()) {
        auto text = engine::ReadFile(it->second);
        if (!text) return "attribution profile " + it->second.string() + ": cannot be read";
        auto doc = nlohmann::ordered_json::parse(*text, nullptr, false);
        if (doc.is_discarded() || !attribution::AttributionService::ApplyProfileJson(doc))
            return "attribution profile " + it->second.string() + ": not a valid profile";
    } else if (!attribution::AttributionService::LoadProfile("Simulation/attribution")) {
        return "attribution profile Simulation/attribution: missing or not valid";
    }
    attribution::AttributionService::SetDataDir(dataDir);
    local_notifications::NotificationCenter::SetDataDir(dataDir);
    local_notifications::NotificationCenter::SetLaunchNotification(o.launchNotification);
    return {};
}

}  // namespace app
