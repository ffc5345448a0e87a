#include <gtest/gtest.h>

#include "sdk/adsim/Plans.h"
#include "sdk/adsim/SimProfile.h"
#include "tests/support/WorldFixture.h"

namespace {

class SimProfileTest : public testing_support::WorldFixture {
protected:
    ~SimProfileTest() override { adsim::SimProfiles::Reset(); }
};

TEST_F(SimProfileTest, MalformedMembersKeepTheirDefaultsAndAreNamed) {
    std::vector<std::string> errors;
    ASSERT_TRUE(adsim::SimProfiles::Load(nlohmann::json::parse(R"({
      "seed": 5,
      "networks": {
        "admob": {"init_delay": "soon", "formats": {
          "banner": {"fill_rate": 2, "load_time": [3, 1], "faults": {"duplicate": 0.5}},
          "rewarded": "often"}},
        "audience": 7
      }})"),
                                         &errors));
    const auto& admob = adsim::SimProfiles::Network("admob");
    EXPECT_DOUBLE_EQ(admob.initDelay, 0.5);
    EXPECT_DOUBLE_EQ(admob.Format("banner").fillRate, 1.0);
    EXPECT_DOUBLE_EQ(admob.Format("banner").loadTime.min, 0.5);
    EXPECT_DOUBLE_EQ(admob.Format("banner").duplicate, 0.5);  // the well-formed member is kept
    EXPECT_EQ(errors.size(), 5u);
    for (const char* where : {"admob.init_delay", "admob.banner.fill_rate", "admob.banner.load_time",
                              "admob.rewarded", "audience"}) {
        bool named = false;
        for (auto& e : errors) named = named || e.find(where) != std::string::npos;
        EXPECT_TRUE(named) << where;
    }
    EXPECT_FALSE(adsim::SimProfiles::Load(nlohmann::json::parse("[1]"), &errors));
    EXPECT_FALSE(adsim::SimProfiles::LoadFile("/nonexistent/ads.json", &errors));
}

TEST_F(SimProfileTest, TheSameSeedReplaysTheSameDecisions) {
    auto draw = [] {
        adsim::NetworkProfile n;
        adsim::FormatProfile f;
        f.fillRate = 0.5;
        f.loadTime = {0, 10};
        f.showNoAnswer = 0.3;
        n.formats["interstitial"] = f;
        adsim::SimProfiles::Set("admob", n);
        adsim::SimProfiles::SetSeed(99);
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            auto l = adsim::PlanLoad("admob", "interstitial");
            auto s = adsim::PlanShow("admob", "interstitial");
            out.push_back(l.delay + l.fills + 2 * s.answers);
        }
        return out;
    };
    auto a = draw();
    auto b = draw();
    EXPECT_EQ(a, b);
    EXPECT_NE(std::count(a.begin(), a.end(), a[0]), static_cast<long>(a.size()));
}

TEST_F(SimProfileTest, TheShippedProfileLoadsWithoutErrors) {
    std::vector<std::string> errors;
    ASSERT_TRUE(
        adsim::SimProfiles::LoadFile(std::string(POSEWALL_DEFAULT_ASSETS) + "/Simulation/ads.json", &errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_LT(adsim::SimProfiles::Network("admob").Format("rewarded").fillRate, 1.0);
}

}  // namespace
