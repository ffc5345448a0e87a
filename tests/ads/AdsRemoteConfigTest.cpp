/*
 * Checks how an ad order and an interstitial rule are chosen by country from built-in or remote
 * JSON documents, and what stays in force when the remote service is not ready, fails or is
 * switched off. Tests set the country through the current device profile, start a simulated
 * service with StartRemote where they need one, and then call the static getters of
 * AdsRemoteConfig. Results are judged by the returned values and by two shared records, the log
 * and the list of analytics events, so several tests clear the log or subtract earlier counts. The
 * last fixture fetches a template over HTTP from a local server instead, and undoes its shared
 * transport and endpoint afterwards.
 */
#include "ads/AdsRemoteConfig.h"
#include "engine/net/Http.h"
#include "sdk/remoteconfig/RemoteConfig.h"
#include "sdk/server/ServiceServer.h"
#include "tests/ads/AdsFixture.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/TestFiles.h"

using namespace ads_test;

namespace {

class AdsRemoteConfigTest : public AdsFixture {
protected:
    // Works on a copy of the "desktop" profile, so only the region and the platform change; an
    // Android case keeps all the other desktop values.
    void SetCountry(const char* region, engine::PlatformKind platform = engine::PlatformKind::Desktop) {
        auto d = *engine::DeviceProfile::Named("desktop");
        d.platform = platform;
        d.region = region;
        engine::DeviceProfile::SetCurrent(d);
    }
    // Runs the start-up against a simulated service with the given behaviour.
    void StartRemote(remoteconfig::ServiceProfile p) {
        // The switch and the service profile have to be in place before Init, which starts the
        // service only if the settings allow it. The simulated seconds after it give the fetch
        // time to finish.
        auto s = TestSettings();
        s["enable_firebase"] = true;
        AdsSettings::SetSection(s);
        remoteconfig::SetProfile(std::move(p));
        AdsRemoteConfig::Init();
        // The world is looked up at the time of the call, so a test that has just made a fresh
        // World, as StartUpOutcomes does, runs that one.
        engine::World::Current().RunSeconds(3);
    }
    // Counts the entries equal to the whole name since the record began. Nothing here empties the
    // list, so a caller that wants the effect of one call takes the count before and after it.
    size_t FirebaseEvents(const std::string& name) {
        auto& e = remoteconfig::Analytics::Events();
        return std::count(e.begin(), e.end(), name);
    }
};

// StartRemote is not called, so the getters have only the built-in documents. A country without a
// member of its own gets the "default" one: the banner document has no "cn", so CN reads the same
// banner order as the empty country.
TEST_F(AdsRemoteConfigTest, BuiltInOrdersBeforeTheRemoteConfigurationIsReady) {
    struct Case {
        const char* country;
        const char* banner;
        const char* inter;
        const char* rewarded;
    } cases[] = {
        {"BR", "a1,a2,f1,f2,u", "a2,a1,u,f2,f1", "f2,u,f1,a1,a2,a3,f3"},
        {"US", "a2,a1,f1,f2,u", "a2,a1,f1,f2,u", "f2,u,f1,a1,a2"},
        {"CN", "a1,a2,f1,f2,u", "u,f2,a1,a2,f1", "u,f2,a1,a2,f1"},
        {"", "a1,a2,f1,f2,u", "a2,a1,f1,f2,u", "f2,u,f1,a1,a2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.country);
        SetCountry(c.country);
        // Each row starts with an empty log, which makes the count of 3 below exactly one line for
        // each of the three getters called.
        log().Clear();
        EXPECT_EQ(AdsRemoteConfig::GetBannerOrder(), c.banner);
        EXPECT_EQ(AdsRemoteConfig::GetInterstitialOrder(), c.inter);
        EXPECT_EQ(AdsRemoteConfig::GetRewardedVideoOrder(AdPlacement::Coin), c.rewarded);
        EXPECT_EQ(log().Count("[ads]got local config"), 3u);
    }
    // Reads what the last row left in the log, as every row clears it first. The row with the
    // empty country must therefore stay at the end of the table.
    EXPECT_TRUE(log().Contains("[ads]country: unknown"));
    EXPECT_TRUE(remoteconfig::Analytics::Events().empty());
}

TEST_F(AdsRemoteConfigTest, BuiltInDocumentsAreLaidOutForPeopleToEdit) {
    // One member per line, two blanks of indent, values aligned one blank after the longest name.
    for (const std::string* doc :
         {&AdsRemoteConfig::local_banner_order_str, &AdsRemoteConfig::local_interstitial_order_str,
          &AdsRemoteConfig::local_rewarded_video_order_str, &AdsRemoteConfig::local_interstitial_ruler_str}) {
        // Splits the document at line breaks. The text after the last break is added separately,
        // so a document that ended in a line break would give an empty last line and fail the
        // check for "}".
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t nl; (nl = doc->find('\n', start)) != std::string::npos; start = nl + 1)
            lines.push_back(doc->substr(start, nl - start));
        lines.push_back(doc->substr(start));
        // Two braces and at least two members. It is an ASSERT because the checks below read the
        // first and last line and count from the end.
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines.front(), "{");
        EXPECT_EQ(lines.back(), "}");
        size_t valueColumn = std::string::npos;
        for (size_t i = 1; i + 1 < lines.size(); ++i) {
            const std::string& l = lines[i];
            EXPECT_EQ(l.rfind("  \"", 0), 0u) << l;
            size_t colon = l.find("\":");
            // The search starts two characters on, behind the quote and the colon, and gives the
            // column where the value begins. The first member sets the column that the others must
            // share.
            size_t value = l.find_first_not_of(' ', colon + 2);
            if (valueColumn == std::string::npos) valueColumn = value;
            EXPECT_EQ(value, valueColumn) << l;
            EXPECT_EQ(l.back() == ',', i + 2 < lines.size()) << l;
        }
        auto parsed = nlohmann::ordered_json::parse(*doc);
        EXPECT_EQ(parsed.back(), parsed["local"]);  // "local" is the last member
    }
    // The ordered type keeps the members as they were written. The plain json type sorts its keys
    // and would give br, default, local, tr, us, which says nothing about the layout.
    auto banner = nlohmann::ordered_json::parse(AdsRemoteConfig::local_banner_order_str);
    std::vector<std::string> names;
    for (auto& [k, v] : banner.items()) names.push_back(k);
    EXPECT_EQ(names, (std::vector<std::string>{"default", "tr", "br", "us", "local"}));
}

struct DocCase {
    const char* what;
    const char* doc;
    const char* order;
    // Events that a single GetConfigStr call adds. An object without a "local" member counts one
    // remote event and an object with it one local event; falling back to the built-in order adds
    // one more local event. So {"fr": "u"} gives 1 and 1 for DE, and the same with "local" gives 0
    // and 2.
    size_t remoteEvents, localEvents;
};

TEST_F(AdsRemoteConfigTest, RemoteOrderDocuments) {
    // Held in a named string because the table stores only the pointer from c_str(), which is
    // valid as long as this string lives.
    const std::string deep = R"({"de": )" + testing_support::Nested(100000, true) + "}";
    const DocCase cases[] = {
        {"country member of a remote document", R"({"de": "u,a1", "default": "a2"})", "u,a1", 1, 0},
        {"default member", R"({"fr": "u", "default": "f1,a1"})", "f1,a1", 1, 0},
        {"neither country nor default", R"({"fr": "u"})", "a1,a2,f1,f2,u", 1, 1},
        {"built-in marker, no match", R"({"fr": "u", "local": ""})", "a1,a2,f1,f2,u", 0, 2},
        {"not JSON", "a1,a2", "a1,a2,f1,f2,u", 0, 1},
        {"JSON but not an object", R"(["a1"])", "a1,a2,f1,f2,u", 0, 1},
        {"value not a string", R"({"de": 5})", "a1,a2,f1,f2,u", 1, 1},
        {"empty order string is returned as it is", R"({"de": ""})", "", 1, 0},
        {"nested far too deep", deep.c_str(), "a1,a2,f1,f2,u", 0, 1},
    };
    SetCountry("DE");
    StartRemote({});
    // No analytics events are recorded before the service has started, so without this the counts
    // below would fail for a reason unrelated to the documents.
    ASSERT_TRUE(AdsRemoteConfig::isFirebaseInitialized());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The events pile up over all rows and the start-up, so each row compares differences, not
        // totals.
        const size_t r0 = FirebaseEvents("remote ad config"), l0 = FirebaseEvents("local ad config");
        EXPECT_EQ(AdsRemoteConfig::GetConfigStr(c.doc, AdPlacement::Banner), c.order);
        EXPECT_EQ(FirebaseEvents("remote ad config") - r0, c.remoteEvents);
        EXPECT_EQ(FirebaseEvents("local ad config") - l0, c.localEvents);
    }
}

// One key is answered through the country's member, one through "default", and one has no server
// value at all. The three getters show that a key is replaced on its own, without touching the
// others.
TEST_F(AdsRemoteConfigTest, ServerDocumentsReplaceTheDefaultsOnceActivated) {
    SetCountry("DE");
    remoteconfig::ServiceProfile p;
    p.serverValues["ad_banner"] = R"({"de": "u,a1"})";
    p.serverValues["ad_retry"] = R"({"default": "a2"})";
    StartRemote(p);
    EXPECT_EQ(AdsRemoteConfig::GetBannerOrder(), "u,a1");
    EXPECT_EQ(AdsRemoteConfig::GetRewardedVideoOrder(AdPlacement::Retry), "a2");
    // Keys without a server value answer with the built-in document.
    EXPECT_EQ(AdsRemoteConfig::GetRewardedVideoOrder(AdPlacement::Coin), "f2,u,f1,a1,a2");
    EXPECT_EQ(FirebaseEvents("[quorra]init ads"), 1u);
    EXPECT_TRUE(log().Contains("[ads]RemoteConfig configured and ready!"));
    EXPECT_TRUE(log().Contains("[ads]Fetch completed successfully!"));
    // The expected time stops before the last digit of the seconds, so the fetch may finish at any
    // second from 12:00:00 to 12:00:09. The throttled case in StartUpOutcomes cuts its time in the
    // same way.
    EXPECT_TRUE(log().Contains("[ads]Remote data loaded and ready (last fetch time 2026-03-01 12:00:0"));
}

struct RuleCase {
    const char* what;
    const char* country;
    const char* doc;
    // Expected pair, taken from a member name of the form "start|interval" whose list holds the
    // country. 3 and 15 are the values used when no rule can be applied.
    int start, interval;
    // A text the log must contain, or null for a row that makes no demand on the log.
    const char* logged;
};

// The rows pin down a walk through the members in order. A later match replaces an earlier one,
// and a member that cannot be read ends the walk with the match found so far. The "default" pair
// is used only if the walk reaches the end: {"9|9": ["de"], "x": 5} keeps 9 and 9 for DE, but
// {"2|2": ["default"], "x": 5} ends at 3 and 15.
TEST_F(AdsRemoteConfigTest, InterstitialRuleDocuments) {
    const std::string deep = R"({"5|30": [)" + testing_support::Nested(100000) + "]}";
    const RuleCase cases[] = {
        {"country match", "DE", R"({"5|30": ["de"], "2|60": ["default"]})", 5, 30, nullptr},
        {"fallback", "FR", R"({"5|30": ["de"], "2|60": ["default"]})", 2, 60, nullptr},
        {"last match wins", "DE", R"({"5|30": ["de"], "6|40": ["it", "de"]})", 6, 40, nullptr},
        {"blanks around numbers", "DE", R"({" 7 | 8 ": ["de"]})", 7, 8, nullptr},
        {"no bar", "DE", R"({"4": ["de"]})", 3, 15, "[ads]GetInterstitialRuler"},
        {"no match, no default", "DE", R"({"4|4": ["it"]})", 3, 15, "[ads]ruler:null"},
        {"not JSON", "DE", "3|15", 3, 15, "[ads]GetInterstitialRuler"},
        {"error after a match keeps the match", "DE", R"({"9|9": ["de"], "x": 5})", 9, 9, nullptr},
        {"error before a match drops the fallback", "DE", R"({"2|2": ["default"], "x": 5})", 3, 15,
         "[ads]ruler:null"},
        {"built-in document", "DE", AdsRemoteConfig::local_interstitial_ruler_str.c_str(), 3, 15, nullptr},
        // Once a stack overflow: each element that is not a text is read as its JSON text.
        {"nested far too deep", "DE", deep.c_str(), 3, 15,
         "[ads]GetInterstitialRuler: the rule document is over the size limit of 65536 bytes"},
    };
    // The service is started once for all rows. Each row then changes the profile and does its own
    // fetch, so the rows also show that a newly activated document takes the place of the one
    // before.
    StartRemote({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetCountry(c.country);
        remoteconfig::ServiceProfile p;
        p.serverValues["ad_inter_country"] = c.doc;
        p.fetchDelay = 0;
        remoteconfig::SetProfile(p);
        // Fetched values come into force only when they are activated, so the activation is
        // chained to the end of the fetch. Without it the getter would still read the document of
        // the row before.
        remoteconfig::RemoteConfig::FetchAsync(
            0, [](remoteconfig::Task) { remoteconfig::RemoteConfig::ActivateAsync(); });
        // Lets the fetch and the activation finish first. The log is cleared only after that, so
        // the text looked for below must come from the rule call itself.
        RunSeconds(0.5);
        log().Clear();
        // Neither value occurs in the table, so a path that returned without writing its outputs
        // would be noticed.
        int start = -1, interval = -1;
        AdsRemoteConfig::GetInterstitialRuler(start, interval);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(interval, c.interval);
        if (c.logged) {
            EXPECT_TRUE(log().Contains(c.logged));
        }
    }
}

// The outputs start at 0 to prove that the getter fills in the default pair itself, even though it
// has no service to ask.
TEST_F(AdsRemoteConfigTest, RuleBeforeTheRemoteConfigurationIsReadyIsTheDefaultPair) {
    int start = 0, interval = 0;
    AdsRemoteConfig::GetInterstitialRuler(start, interval);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(interval, 15);
    EXPECT_TRUE(log().Contains("[ads]isFirebaseInitialized: no"));
}

struct StartCase {
    const char* what;
    remoteconfig::DependencyStatus dependency;
    const char* fetch;
    const char* logged;
    // False only for missing dependencies. A fetch that is throttled, fails, hangs or is canceled
    // still leaves the service initialized, just without server values.
    bool initialized;
};

TEST_F(AdsRemoteConfigTest, StartUpOutcomes) {
    const StartCase cases[] = {
        {"dependencies missing", remoteconfig::DependencyStatus::UnavailableMissing, "success",
         "[ads]Could not resolve all Firebase dependencies: UnavailableMissing", false},
        {"throttled", remoteconfig::DependencyStatus::Available, "throttled",
         "[ads]Fetch throttled until 2026-03-01 13:00:0", true},
        {"error", remoteconfig::DependencyStatus::Available, "error", "[ads]Fetch failed for unknown reason",
         true},
        {"pending", remoteconfig::DependencyStatus::Available, "pending",
         "[ads]Latest Fetch call still pending.", true},
        {"canceled", remoteconfig::DependencyStatus::Available, "canceled", "[ads]Fetch canceled.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World fresh;  // the remote configuration's state belongs to the world
        remoteconfig::ServiceProfile p;
        p.dependency = c.dependency;
        p.fetch = c.fetch;
        // A value the service holds but must not deliver in any of these rows. If it came through,
        // the banner order below would be "u".
        p.serverValues["ad_banner"] = R"({"default": "u"})";
        StartRemote(p);
        EXPECT_TRUE(log().Contains(c.logged));
        EXPECT_EQ(AdsRemoteConfig::isFirebaseInitialized(), c.initialized);
        // Whatever went wrong, the built-in documents stay in force.
        EXPECT_EQ(AdsRemoteConfig::GetBannerOrder(), "a2,a1,f1,f2,u");
    }
}

TEST_F(AdsRemoteConfigTest, FirebaseSwitchedOffNeverStartsTheService) {
    AdsRemoteConfig::Init();
    // The same three seconds that StartRemote allows, which are enough for a start in the other
    // tests, so the missing start is not just a wait that was too short.
    RunSeconds(3);
    EXPECT_FALSE(AdsRemoteConfig::isFirebaseInitialized());
    EXPECT_TRUE(remoteconfig::Analytics::Events().empty());
}

TEST_F(AdsRemoteConfigTest, DebugModeSendsTheConfigDesignEvent) {
    Ads::DEBUG = true;
    ServeSwitches({});
    // The event goes through GAWrapper, so the count below means something only once that is up.
    // The service was not started, which is why the event names "local" as the source.
    ASSERT_TRUE(GAWrapper::Inited);
    AdsRemoteConfig::GetRewardedVideoOrder(AdPlacement::Revive);
    EXPECT_EQ(DesignEvents("ads:config:local:Revive"), 1u);
}

TEST_F(AdsRemoteConfigTest, AndroidCountryComesFromTheDeviceLocale) {
    // Only the region is set to TR, and the log line then shows the locale en_TR: the country is
    // taken from its second part, while the language stays that of the desktop profile.
    SetCountry("TR", engine::PlatformKind::Android);
    EXPECT_EQ(AdsRemoteConfig::GetInterstitialOrder(), "f2,f1,u,a1,a2");
    EXPECT_TRUE(log().Contains("Android lang: en_TR"));
}

}  // namespace

namespace {

class AdsRemoteOverHttpTest : public AdsRemoteConfigTest {
protected:
    AdsRemoteOverHttpTest() { engine::net::HttpClient::SetSharedTransport(engine::net::MakeCurlTransport()); }
    // The transport and the endpoint are shared settings that outlive the fixture, so both are
    // taken back here; otherwise the next test in the same process would still use them.
    ~AdsRemoteOverHttpTest() override {
        remoteconfig::ClearEndpoint();
        engine::net::HttpClient::SetSharedTransport(engine::net::MakeNullTransport());
    }
    // Frames until the fetch answered over the network has been taken in (a bounded wait).
    void Settle() {
        // There is no early exit: all 200 rounds run, 1200 frames in total. Each round first waits
        // a moment for an answer from the network and then runs frames in which the game can take
        // it in.
        for (int i = 0; i < 200; ++i) {
            engine::net::HttpClient::Shared().WaitAnswered(0.02);
            engine::World::Current().RunFrames(6);
        }
    }
    engine::test::TempDir game, services;
};

TEST_F(AdsRemoteOverHttpTest, ATemplateFetchedFromTheServerReachesTheWaterfallsAndAResumeFetchesAgain) {
    SetCountry("TR");
    const char* kGameKey = "0123456789abcdef0123456789abcdef";
    const char* kSecret = "fedcba9876543210fedcba9876543210fedcba98";
    // Rewrites the template file that the server hands out. The country is matched by the
    // template's condition, so the document inside needs only a "default" member: for TR,
    // serve("u,a1") delivers {"default": "u,a1"}, while other countries would get "a1".
    auto serve = [&](const char* trOrder) {
        testing_support::WriteTestFile(
            services.Path(), "remote_config.json",
            nlohmann::json{{"conditions", {{{"name", "tr"}, {"expression", "device.country in ['tr']"}}}},
                           {"parameters",
                            {{"ad_banner",
                              {{"defaultValue", {{"value", R"({"default": "a1"})"}}},
                               {"conditionalValues",
                                {{"tr", {{"value", std::string(R"({"default": ")") + trOrder + "\"}"}}}}}}}}}}
                .dump());
    };
    serve("u,a1");
    sdk::server::ServiceServer server;
    // Port 0 lets the system choose a free port, so the real address is known only after the start
    // and is read from the server below. An empty text means success.
    ASSERT_EQ(server.Start({"127.0.0.1", 0, services.Path(), kGameKey, kSecret, {}, true}), "");
    ASSERT_EQ(remoteconfig::UseEndpoint(server.Address() + sdk::server::ServiceServer::kTemplatePath,
                                        game.Path(), 0),
              "");
    // The profile carries no server values, so the order "u,a1" can have come only from the
    // template fetched over HTTP.
    remoteconfig::ServiceProfile p;
    StartRemote(p);
    Settle();
    EXPECT_EQ(AdsRemoteConfig::GetBannerOrder(), "u,a1");

    // The template changes on the server; the next resume fetches and activates it.
    serve("f1,u");
    // Frames run between pause and resume so that the game goes through a paused state; the resume
    // is what sets off the second fetch.
    engine::World::Current().SetApplicationPaused(true);
    engine::World::Current().RunFrames(2);
    engine::World::Current().SetApplicationPaused(false);
    Settle();
    EXPECT_EQ(AdsRemoteConfig::GetBannerOrder(), "f1,u");
}

}  // namespace
