#include <fstream>
#include <sstream>

#include "ads/AdsTool.h"
#include "tests/ads/AdsFixture.h"

namespace {

class AdsToolTest : public ads_test::AdsFixture {
protected:
    int Tool(std::vector<std::string> args) {
        out.str({});
        err.str({});
        return RunAdsTool(args, out, err);
    }
    std::string WriteFile(const std::string& name, const std::string& text) {
        // Tests run side by side in processes of their own; the test's name keeps their files apart.
        std::string path = std::string(POSEWALL_TEST_BINARY_DIR) + "/" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name;
        std::ofstream(path) << text;
        return path;
    }
    std::ostringstream out, err;
};

TEST_F(AdsToolTest, BuiltInDocumentsForACountry) {
    ASSERT_EQ(Tool({"--country", "BR"}), 0) << err.str();
    const std::string o = out.str();
    EXPECT_NE(o.find("country: br"), std::string::npos) << o;
    EXPECT_NE(o.find("Banner: \"a1,a2,f1,f2,u\" -> AdMob_0,AdMob_1\n  from built-in document (default of "
                     "\"ad_banner\")"),
              std::string::npos)
        << o;
    EXPECT_NE(o.find("Interstitial: \"a2,a1,u,f2,f1\" -> AdMob_0"), std::string::npos) << o;
    EXPECT_NE(o.find("RewardedVideo<Retry>: \"f2,u,f1,a1,a2,a3,f3\" -> AdMob_0"), std::string::npos) << o;
    EXPECT_NE(o.find("RewardedVideo<Coin>: no waterfall of its own; shows use Retry's -> AdMob_0"),
              std::string::npos)
        << o;
    EXPECT_NE(o.find("Interstitial rule: from level 3, more than 15 s after the last one\n  from the "
                     "built-in defaults"),
              std::string::npos)
        << o;
}

TEST_F(AdsToolTest, RemoteDocumentsWellFormedPartialAndMalformed) {
    const std::string file = WriteFile("ads_remote.json", R"({
      "ad_banner": "{\"br\": \"u,f1,a2\"}",
      "ad_inter": "not json",
      "ad_retry": {"fr": "u"},
      "ad_inter_country": "{\"5|30\": [\"br\"], \"2|60\": [\"default\"]}"
    })");
    ASSERT_EQ(Tool({"--country", "br", "--remote", file, "--all-networks"}), 0) << err.str();
    const std::string o = out.str();
    EXPECT_NE(o.find("Banner: \"u,f1,a2\" -> UnityAd_0,FBAd_0,AdMob_1\n  from remote document \"ad_banner\""),
              std::string::npos)
        << o;
    EXPECT_NE(
        o.find(
            "Interstitial: \"a1,a2,f1,f2,u\" -> AdMob_0,FBAd_0,FBAd_1,UnityAd_0  [fallback: the document is "
            "not a JSON object]"),
        std::string::npos)
        << o;
    EXPECT_NE(o.find("RewardedVideo<Retry>: \"a1,a2,f1,f2,u\" -> AdMob_0,FBAd_0,FBAd_1,UnityAd_0  [fallback: "
                     "no member"),
              std::string::npos)
        << o;
    EXPECT_NE(
        o.find("Interstitial rule: from level 5, more than 30 s after the last one\n  from remote document "
               "\"ad_inter_country\""),
        std::string::npos)
        << o;
}

TEST_F(AdsToolTest, OlderRuleFromTheSwitchesCarriesNoFallbackOfTheOrderLookups) {
    // From a file: the tool loads the shipped settings when none were loaded from one.
    auto s = ads_test::TestSettings();
    s["enable_new_interstitial_ruler"] = false;
    const std::string settings = WriteFile("ads_old_rule_settings.json", nlohmann::json{{"ads", s}}.dump());
    ASSERT_EQ(engine::BuildSettings::Current().Load(settings), "");
    const std::string file = WriteFile("ads_remote_old_rule.json", R"({"ad_retry": "not json"})");
    ASSERT_EQ(Tool({"--country", "br", "--remote", file}), 0) << err.str();
    const std::string o = out.str();
    EXPECT_NE(o.find("RewardedVideo<Retry>: \"a1,a2,f1,f2,u\" -> AdMob_0  [fallback:"), std::string::npos)
        << o;
    EXPECT_NE(
        o.find("Interstitial rule: from level 3, more than 15 s after the last one\n  from the analytics "
               "remote switches"),
        std::string::npos)
        << o;
}

TEST_F(AdsToolTest, BadArgumentsAndFilesAreErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--country", "B1"}, "two-letter"},
        {{"--country"}, "needs a value"},
        {{"--frobnicate"}, "unknown argument"},
        {{"--remote", "/nonexistent/ads.json"}, "cannot read"},
        {{"--remote", WriteFile("ads_array.json", "[1, 2]")}, "is not a JSON object"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tool(c.args), 2);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

}  // namespace
