#include "app/Startup.h"

#include "engine/core/Application.h"
#include "engine/core/BuildSettings.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/SimulationProfile.h"

namespace app {

std::string ConfigureServices(const Options& o, const std::filesystem::path& dataDir) {
    engine::BuildSettings& settings = engine::BuildSettings::Current();
    if (std::string error = settings.Load(o.settingsFile.value_or(engine::BuildSettings::DefaultPath()));
        !error.empty())
        return error;
    if (std::string id = settings.GetString("app.identifier"); !id.empty()) engine::Application::SetIdentifier(id);

    for (const auto& [kind, file] : o.profiles)
        if (kind != "analytics") return "--profile: no stand-in service named '" + kind + "'";

    sdk::analytics::SimulationProfile analytics;
    auto it = o.profiles.find("analytics");
    if (std::string error = sdk::analytics::SimulationProfile::Load(
            it != o.profiles.end() ? it->second : sdk::analytics::SimulationProfile::DefaultPath(), analytics);
        !error.empty())
        return error;
    sdk::analytics::Analytics::Configure(std::move(analytics),
                                         dataDir.empty() ? std::filesystem::path{}
                                                         : dataDir / sdk::analytics::Analytics::EventLogFileName);
    return {};
}

}  // namespace app
