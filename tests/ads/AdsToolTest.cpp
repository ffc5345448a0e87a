/*
 * Checks the report of RunAdsTool, which names for each ad format the order chosen for a country,
 * the waterfall of network units it turns into and the document it came from. AdsToolTest writes a
 * remote file where one is needed, runs the tool into two string streams and compares blocks of
 * the output word for word. A report is expected with exit code 0, an unusable remote file with
 * code 2 and a message on the error stream. Two further tests compare the report with the manager
 * of the running game and run the tool while no world exists.
 */
#include <fstream>
#include <map>
#include <sstream>

#include "ads/AdsRemoteConfig.h"
#include "ads/AdsTool.h"
#include "tests/ads/AdsFixture.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TestFiles.h"

namespace {

class AdsToolTest : public ads_test::AdsFixture {
protected:
    // Remote documents are used only if the build settings switch the service on, so that is the
    // starting point here; one test switches it off again.
    AdsToolTest() { UseSettings(true); }

    void UseSettings(bool firebase) {
        auto s = ads_test::TestSettings();
        s["enable_firebase"] = firebase;
        AdsSettings::SetSection(s);
    }
    // Without allNetworks only AdMob takes part, so "a1,a2,f1,f2,u" gives AdMob_0,AdMob_1. With it
    // the same order gives all five entries, up to UnityAd_0.
    int Tool(const std::string& country, std::optional<std::string> remote = {}, bool allNetworks = false) {
        // Some tests run the tool several times. Emptying both streams first keeps each check to
        // the output of the latest run.
        out.str({});
        err.str({});
        AdsToolOptions o;
        o.country = country;
        if (remote) o.remoteFile = *remote;
        o.allNetworks = allNetworks;
        return RunAdsTool(o, out, err);
    }
    std::string WriteFile(const std::string& name, const std::string& text) {
        // Tests run side by side in processes of their own; the test's name keeps their files apart.
        std::string path = std::string(POSEWALL_TEST_BINARY_DIR) + "/" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name;
        // The stream is a temporary, so the file is written out and closed by the end of this
        // statement, before the tool opens it. Using the same name again within a test overwrites
        // the file.
        std::ofstream(path) << text;
        return path;
    }
    // The output's block (a line and its "from" line) that starts with head.
    std::string Block(const std::string& head) const {
        const std::string o = out.str();
        size_t at = o.find(head);
        // A missing block comes back as a text with the whole output in it, so the failed
        // comparison shows what was printed.
        if (at == std::string::npos) return "no " + head + " in:\n" + o;
        // The inner search finds the end of the first line and the outer one the end of the "from"
        // line. The result has no line break at its end.
        size_t end = o.find('\n', o.find('\n', at) + 1);
        return o.substr(at, end - at);
    }
    std::ostringstream out, err;
};

TEST_F(AdsToolTest, BuiltInDocumentsForACountry) {
    ASSERT_EQ(Tool("BR"), 0) << err.str();
    const std::string o = out.str();
    // Country names are given in upper case and reported in lower case, the form in which the
    // documents name them.
    EXPECT_NE(o.find("country: br\ndocuments: built-in only\nnetworks: AdMob\n"), std::string::npos) << o;
    EXPECT_EQ(Block("Banner:"),
              "Banner: \"a1,a2,f1,f2,u\" -> AdMob_0,AdMob_1\n  from built-in document (default of "
              "\"ad_banner\")");
    // The order names two AdMob slots, a2 and a1, but the waterfall lists AdMob_0 once; the slots
    // of the other networks drop out because only AdMob takes part.
    EXPECT_EQ(
        Block("Interstitial:"),
        "Interstitial: \"a2,a1,u,f2,f1\" -> AdMob_0\n  from built-in document (default of \"ad_inter\")");
    EXPECT_EQ(
        Block("RewardedVideo<Retry>:"),
        "RewardedVideo<Retry>: \"f2,u,f1,a1,a2,a3,f3\" -> AdMob_0\n  from built-in document (default of "
        "\"ad_retry\")");
    EXPECT_EQ(Block("RewardedVideo<Coin>:"),
              "RewardedVideo<Coin>: \"f2,u,f1,a1,a2,a3,f3\" -> AdMob_0\n  from built-in document (default of "
              "\"ad_mcoin\")");
    EXPECT_EQ(o.find("no waterfall of its own"), std::string::npos) << o;
    EXPECT_EQ(
        Block("Interstitial rule:"),
        "Interstitial rule: from level 3, more than 15 s after the last one\n  from the built-in defaults "
        "(remote configuration not ready)");
}

// Every kind of remote banner document, and what the game's manager does with it: the waterfall
// the tool shows is the one a show call would use.
TEST_F(AdsToolTest, RemoteBannerDocumentsAsTheGameAppliesThem) {
    // A member found for the country settles the choice, even if its text is blank: {"br": " ",
    // "default": "u"} reports " " and never looks at "u". A blank order leaves the waterfall as it
    // was, while a document that cannot be used falls back to the default order. In "u,f1,a2" the
    // slots become UnityAd_0, FBAd_0 and AdMob_1, so slot numbers count from 1 and units from 0.
    struct Case {
        const char* document;
        std::string block;
    } cases[] = {
        {R"({"br": "u,f1,a2"})",
         "Banner: \"u,f1,a2\" -> UnityAd_0,FBAd_0,AdMob_1\n  from remote document \"ad_banner\""},
        // An empty order leaves the waterfall the manager was built with.
        {R"({"br": ""})",
         "Banner: \"\" -> AdMob_0,AdMob_1,FBAd_0,FBAd_1,UnityAd_0  [blank order: the previous waterfall "
         "stays]\n  "
         "from remote document \"ad_banner\""},
        {R"({"br": " ", "default": "u"})",
         "Banner: \" \" -> AdMob_0,AdMob_1,FBAd_0,FBAd_1,UnityAd_0  [blank order: the previous waterfall "
         "stays]\n  "
         "from remote document \"ad_banner\""},
        {R"({"default": "u", "local": ""})",
         "Banner: \"u\" -> UnityAd_0\n  from remote document \"ad_banner\" (marked \"local\")"},
        {"not json",
         "Banner: \"a1,a2,f1,f2,u\" -> AdMob_0,AdMob_1,FBAd_0,FBAd_1,UnityAd_0  [fallback: the document is "
         "not valid JSON (parse error at line 1, column 2: syntax error while parsing value - invalid "
         "literal; last read: 'no')]\n  from remote document \"ad_banner\" (fell back to the default order)"},
        {"",
         "Banner: \"a1,a2,f1,f2,u\" -> AdMob_0,AdMob_1,FBAd_0,FBAd_1,UnityAd_0  [fallback: the document is "
         "empty]\n  from remote document \"ad_banner\" (fell back to the default order)"},
        {R"({"fr": "u", "local": ""})",
         "Banner: \"a1,a2,f1,f2,u\" -> AdMob_0,AdMob_1,FBAd_0,FBAd_1,UnityAd_0  [fallback: no member for the "
         "country and no \"default\"]\n  from remote document \"ad_banner\" (fell back to the default "
         "order)"},
        {R"({"br": 5})",
         "Banner: \"a1,a2,f1,f2,u\" -> AdMob_0,AdMob_1,FBAd_0,FBAd_1,UnityAd_0  [fallback: member \"br\" is "
         "not a "
         "string]\n  from remote document \"ad_banner\" (fell back to the default order)"},
    };
    for (const Case& c : cases) {
        // The document goes in as a text value and dump() escapes its quotes. The outer file is
        // therefore valid JSON even for "not json", and the error is met only when the document
        // itself is read.
        const std::string file = WriteFile("banner.json", nlohmann::json{{"ad_banner", c.document}}.dump());
        ASSERT_EQ(Tool("br", file, /*allNetworks=*/true), 0) << err.str();
        EXPECT_NE(out.str().find("documents: remote configuration\n"), std::string::npos) << out.str();
        EXPECT_EQ(Block("Banner:"), c.block) << c.document;
        // The other formats keep their built-in documents.
        EXPECT_NE(Block("Interstitial:").find("from built-in document (default of \"ad_inter\")"),
                  std::string::npos)
            << out.str();
    }
}

TEST_F(AdsToolTest, RemoteOrdersOfTheOtherFormatsAndTheRule) {
    const std::string file = WriteFile("ads_remote.json", R"({
      "ad_inter": "{\"default\": \"u,a1\"}",
      "ad_retry": "{\"br\": \"\"}",
      "ad_inter_country": "{\"5|30\": [\"br\"], \"2|60\": [\"default\"]}"
    })");
    ASSERT_EQ(Tool("br", file, /*allNetworks=*/true), 0) << err.str();
    EXPECT_EQ(Block("Interstitial:"),
              "Interstitial: \"u,a1\" -> UnityAd_0,AdMob_0\n  from remote document \"ad_inter\"");
    // The waterfall that stays is the one the built-in order for BR comes to: f2,u,f1,a1,a2,a3,f3
    // has seven slots, but a1, a2 and a3 share the single entry AdMob_0, which leaves five.
    EXPECT_EQ(
        Block("RewardedVideo<Retry>:"),
        "RewardedVideo<Retry>: \"\" -> FBAd_1,UnityAd_0,FBAd_0,AdMob_0,FBAd_2  [blank order: the previous "
        "waterfall stays]\n  from remote document \"ad_retry\"");
    EXPECT_EQ(Block("Interstitial rule:"),
              "Interstitial rule: from level 5, more than 30 s after the last one\n  from remote document "
              "\"ad_inter_country\"");

    // The name "4" has no bar, so it cannot be split into a start and an interval, and the rule
    // falls back to 3 and 15 although the country matches.
    ASSERT_EQ(Tool("de", WriteFile("rule.json", R"({"ad_inter_country": "{\"4\": [\"de\"]}"})")), 0);
    EXPECT_EQ(
        Block("Interstitial rule:"),
        "Interstitial rule: from level 3, more than 15 s after the last one  [fallback: rule \"4\" is not "
        "start|interval]\n  from remote document \"ad_inter_country\" (fell back to start level 3, interval "
        "15)");
}

TEST_F(AdsToolTest, ATemplateOfTheServiceGivesEachCountryItsConditionalValue) {
    const std::string file = WriteFile("template.json", R"({
      "conditions": [{"name": "tr_de", "expression": "device.country in ['tr', 'de']"}],
      "parameters": {"ad_inter": {"defaultValue": {"value": "{\"default\": \"a1\"}"},
                                  "conditionalValues": {"tr_de": {"value": "{\"default\": \"u,a1\"}"}}}}
    })");
    // The same file serves both runs. TR meets the condition and gets "u,a1", while BR is not in
    // its list and gets the parameter's default value "a1".
    ASSERT_EQ(Tool("tr", file, /*allNetworks=*/true), 0) << err.str();
    EXPECT_EQ(Block("Interstitial:"),
              "Interstitial: \"u,a1\" -> UnityAd_0,AdMob_0\n  from remote document \"ad_inter\"");
    ASSERT_EQ(Tool("br", file, /*allNetworks=*/true), 0) << err.str();
    EXPECT_EQ(Block("Interstitial:"), "Interstitial: \"a1\" -> AdMob_0\n  from remote document \"ad_inter\"");
}

TEST_F(AdsToolTest, WithTheRemoteConfigurationSwitchedOffRemoteDocumentsAreNotUsed) {
    UseSettings(false);
    const std::string file = WriteFile("remote.json", R"({"ad_banner": "{\"br\": \"u\"}"})");
    // The file is readable and has an order for BR, so only the switch in the settings can explain
    // why the built-in order is reported.
    ASSERT_EQ(Tool("br", file), 0) << err.str();
    EXPECT_NE(
        out.str().find("documents: built-in only (the build settings switch the remote configuration off)"),
        std::string::npos)
        << out.str();
    EXPECT_EQ(
        Block("Banner:"),
        "Banner: \"a1,a2,f1,f2,u\" -> AdMob_0,AdMob_1\n  from built-in document (default of \"ad_banner\")");
}

// All the files are written while the table is being set up, before the first run of the tool, so
// each row needs a file name of its own or a later row would overwrite an earlier one. One bad
// value is enough to refuse a file: object.json also holds a proper text for "ad_banner".
TEST_F(AdsToolTest, UnusableRemoteFilesAreRefused) {
    struct Case {
        std::string file;
        std::string message;
    } cases[] = {
        {"/nonexistent/ads.json", "/nonexistent/ads.json: file not found\n"},
        {WriteFile("array.json", "[1, 2]"), "is not a JSON object of remote key -> document text\n"},
        {WriteFile("object.json", R"({"ad_banner": "{}", "ad_retry": {"fr": "u"}})"),
         ": the value of \"ad_retry\" is not a text (the remote configuration serves text only)\n"},
        {WriteFile("number.json", R"({"ad_inter_country": 3})"),
         ": the value of \"ad_inter_country\" is not a text (the remote configuration serves text only)\n"},
        // Once a stack overflow and a read until memory ran out.
        {WriteFile("ads_deep.json", R"({"ad_banner": )" + testing_support::Nested(100000) + "}"),
         "nested deeper than 64 levels\n"},
        {"/dev/zero", "/dev/zero: over the size limit of 1048576 bytes\n"},
        {WriteFile("ads_huge.json", R"({"ad_banner": 1e309})"),
         "a number out of range (number overflow parsing '1e309')\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tool("br", c.file), 2);
        // Only the end is compared, because most messages begin with the path of a file in the
        // build directory.
        EXPECT_TRUE(err.str().ends_with(c.message)) << err.str();
        // A refused file must leave no partial report behind.
        EXPECT_EQ(out.str(), "");
    }
}

// What the tool prints against the manager of the running game, built by the main scene with the
// same build settings: the same networks, and for the banner, the interstitial and every rewarded
// placement the same order and waterfall.
class AdsToolAgainstTheGame : public testing_support::GameFixture {};

// Runs the tool first and keeps its lines in a map, then starts the main scene and builds a second
// map from the live manager. Comparing the maps as a whole also catches a format or placement that
// only one side has.
TEST_F(AdsToolAgainstTheGame, PrintsTheRunningGamesWaterfalls) {
    std::ostringstream out, err;
    AdsToolOptions o;
    // The tool is asked about the country of the current device profile, so that both sides choose
    // from the documents for the same one.
    o.country = engine::DeviceProfile::Current().region;
    ASSERT_EQ(RunAdsTool(o, out, err), 0) << err.str();
    // "<head>: <rest>" of every line of the tool that names a waterfall.
    std::map<std::string, std::string> tool;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(": ");
        // Lines that start with a blank are the "from" lines, which name a source and have no
        // counterpart on the game's side.
        if (colon == std::string::npos || line.starts_with(" ")) continue;
        const std::string head = line.substr(0, colon);
        // The names are compared in full, so "Interstitial rule" is not taken for "Interstitial"
        // and stays out of the map.
        if (head == "Banner" || head == "Interstitial" || head == "networks" ||
            head.starts_with("RewardedVideo<"))
            tool[head] = line.substr(colon + 2);
    }

    StartMain();
    const Ads* ads = Ads::Instance.get();
    ASSERT_NE(ads, nullptr);
    std::map<std::string, std::string> game;
    auto waterfall = [](const std::string& order, const AdList& list) {
        return "\"" + order + "\" -> " + ListText(list);
    };
    // Joins the adapters in the manager's own order, so the tool must list the networks in that
    // order too.
    for (size_t i = 0; i < ads->Adapters().size(); ++i)
        game["networks"] += (i ? "," : "") + std::string(AdvertiserName(ads->Adapters()[i]->Advertiser()));
    game["Banner"] = waterfall(AdsRemoteConfig::GetBannerOrder(), ads->BannerAds());
    game["Interstitial"] = waterfall(AdsRemoteConfig::GetInterstitialOrder(), ads->InterstitialAds());
    for (const auto& [placement, list] : ads->RewardedVideoAds())
        game["RewardedVideo<" + std::string(AdPlacementName(placement)) + ">"] =
            waterfall(AdsRemoteConfig::GetRewardedVideoOrder(placement), *list);
    EXPECT_EQ(tool, game);
    EXPECT_EQ(ads->RewardedVideoAds().size(), 6u) << "every rewarded placement has a waterfall of its own";
}

}  // namespace

// The program runs the tool before any world exists: the tool makes its own, and nothing it sets
// may need one outside it.
TEST(AdsToolOutsideAWorld, GivesTheReportAsTheProgramRunsIt) {
    // A world left over from an earlier test would hide a tool that relies on one, so the test
    // stops here if it finds any.
    ASSERT_EQ(engine::World::CurrentOrNull(), nullptr);
    AdsToolOptions o;
    o.country = "TR";
    std::ostringstream out, err;
    EXPECT_EQ(RunAdsTool(o, out, err), 0) << err.str();
    EXPECT_EQ(out.str().rfind("country: tr\n", 0), 0u) << out.str();
    // The world the tool makes for itself must be gone when it returns.
    EXPECT_EQ(engine::World::CurrentOrNull(), nullptr);
}
