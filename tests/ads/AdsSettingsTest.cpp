/*
 * Checks how the ad settings are read, first with one placement's units written in several JSON
 * shapes and then by starting the manager on the settings file found at the default path.
 */
#include "ads/AdMob.h"
#include "tests/ads/AdsFixture.h"

using namespace ads_test;

namespace {

class AdsSettingsTest : public AdsFixture {};

struct ShapeCase {
    const char* value;  // of ads.admob.reward_ids.Retry
    std::vector<std::string> read;
    bool warned;
};

TEST_F(AdsSettingsTest, RewardedUnitsReadAsAListOrASingleTextAndOtherShapesAreNamed) {
    const ShapeCase cases[] = {
        {R"(["r0", "r1"])", {"r0", "r1"}, false},
        {R"("r0")", {"r0"}, false},
        {R"([])", {}, false},
        {R"(3)", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        log().Clear();
        auto s = TestSettings();
        // Replaces the whole reward_ids object, so Retry is the only placement left in it.
        s["admob"]["reward_ids"] = {{"Retry", nlohmann::json::parse(c.value)}};
        AdsSettings::SetSection(s);
        EXPECT_EQ(AdsSettings::GetStringListMap("admob.reward_ids")["Retry"], c.read);
        // An empty list and the number 3 both read as no units; only the warning, which names the
        // full settings path, tells them apart.
        EXPECT_EQ(log().Contains("'ads.admob.reward_ids.Retry' is not", engine::LogLevel::Warning), c.warned);
    }
}

TEST_F(AdsSettingsTest, TheShippedSettingsStartTheManagerWithoutWarnings) {
    ASSERT_EQ(engine::BuildSettings::Current().Load(engine::BuildSettings::DefaultPath()), "");
    // Cleared after the load, so the scan at the end judges only what building the manager logs.
    log().Clear();
    Ads* ads = MakeAds();
    auto* admob = static_cast<AdMob*>(ads->FindAdapter(Advertiser::AdMob));
    ASSERT_NE(admob, nullptr);
    EXPECT_FALSE(admob->unitid_banners.empty());
    EXPECT_FALSE(admob->interstitialIds.empty());
    EXPECT_FALSE(admob->rewardUnitIds[AdPlacement::Retry].empty());
    for (const engine::LogLine& line : log().Lines())
        EXPECT_NE(line.level, engine::LogLevel::Warning) << line.text;
}

}  // namespace
