#pragma once
// A world with the shipped build settings, a fresh analytics stand-in and a fresh module registry.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/GAWrapper.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/GameObject.h"
#include "model/Game.h"
#include "sdk/analytics/Analytics.h"
#include "tests/support/WorldFixture.h"

namespace testing_support {

class AnalyticsFixture : public WorldFixture {
protected:
    AnalyticsFixture() {
        EXPECT_EQ(engine::BuildSettings::Current().Load(engine::BuildSettings::DefaultPath()), "");
    }

    // Remote configs that arrive after the given seconds with the given values.
    static void ServeRemoteConfigs(double afterSeconds,
                                   std::map<std::string, std::string, std::less<>> values) {
        sdk::analytics::SimulationProfile profile;
        profile.RemoteConfigs.push_back({afterSeconds, std::move(values)});
        sdk::analytics::Analytics::Configure(std::move(profile));
    }

    static GAWrapper* MakeFacade() {
        return engine::GameObject::Create("GAWrapper")->AddComponent<GAWrapper>();
    }

    // The events of one category, oldest first.
    static std::vector<sdk::analytics::RecordedEvent> EventsOf(std::string_view category) {
        std::vector<sdk::analytics::RecordedEvent> out;
        for (const auto& e : sdk::analytics::Analytics::Events())
            if (e.Category == category) out.push_back(e);
        return out;
    }
};

}  // namespace testing_support
