/*
 * Runs TenjinScript in a simulated world against an attribution service whose answer is scripted,
 * and judges it by the calls the service recorded, the stored TenjinHasConnected flag, the log and
 * the analytics events. StartApp sets the answer, adds the component and lets time pass, so a test
 * can read the results at once. Stored preferences outlive NextRun while the recorded calls start
 * over, so a test that wants a fresh installation must also delete the flag. The last two tests
 * create the component themselves, because they need control over the time before the answer or
 * call the callback directly.
 */
#include <gtest/gtest.h>

#include "analytics/TenjinScript.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/WallClock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/attribution/AttributionService.h"
#include "tests/analytics/AnalyticsFixture.h"
#include "tests/support/WorldFixture.h"

using attribution::AttributionService;
using attribution::DeeplinkData;

namespace {
class TenjinScriptTest : public testing_support::AnalyticsFixture {
protected:
    TenjinScriptTest() { MakeFacade(); }
    // A new run of the program on the same device.
    void NextRun() {
        Relaunch();
        MakeFacade();
    }
    // The profile is set before the component exists, because the component may ask as soon as it
    // starts. The simulated second afterwards leaves room for the answer to arrive; nullopt stands
    // for a service that stays silent.
    TenjinScript* StartApp(std::optional<DeeplinkData> answer) {
        AttributionService::SetProfile({std::move(answer), 0.5});
        auto* t = engine::GameObject::Create("Tenjin")->AddComponent<TenjinScript>();
        RunSeconds(1.0);
        return t;
    }
    int Connects() const { return AttributionService::Recorded().connects; }
};
}  // namespace

// Both conditions must hold: the clicked flag is true and the network is one of the two accepted
// names, in either letter case. "TRUE" with "tiktok" connects, while "true" with "Facebook" does
// not, nor does a link with either entry absent.
TEST_F(TenjinScriptTest, ConnectsOnlyForAttributedTikTokOrKwaiLinks) {
    struct Case {
        const char* what;
        DeeplinkData data;
        bool connects;
    } cases[] = {
        {"TRUE, tiktok", {{"clicked_tenjin_link", "TRUE"}, {"ad_network", "tiktok"}}, true},
        {"true, Kwai For Business",
         {{"clicked_tenjin_link", "true"}, {"ad_network", "Kwai For Business"}},
         true},
        {"false, TikTok", {{"clicked_tenjin_link", "false"}, {"ad_network", "TikTok"}}, false},
        {"true, Facebook", {{"clicked_tenjin_link", "true"}, {"ad_network", "Facebook"}}, false},
        {"no clicked flag", {{"ad_network", "TikTok"}}, false},
        {"clicked, no network", {{"clicked_tenjin_link", "true"}}, false},
    };
    for (const Case& c : cases) {
        NextRun();
        // The flag of the case before is still stored on the device; left there, it would suppress
        // the request and every later case would count 0 connects.
        engine::PlayerPrefs::DeleteKey("TenjinHasConnected");
        log().Clear();
        StartApp(c.data);
        EXPECT_EQ(Connects(), c.connects ? 1 : 0) << c.what;
        if (c.connects) {
            // Asserted, not expected, since back() on an empty list is undefined. With Connect as
            // the last call, finding the store type anywhere in the list proves it was set before
            // connecting.
            ASSERT_FALSE(AttributionService::Recorded().calls.empty());
            EXPECT_EQ(AttributionService::Recorded().calls.back(), "Connect");
            EXPECT_NE(std::find(AttributionService::Recorded().calls.begin(),
                                AttributionService::Recorded().calls.end(), "SetAppStoreType GooglePlay"),
                      AttributionService::Recorded().calls.end());
        }
        // Looks at the first entry only, so a new case that carries the clicked flag has to list
        // it first.
        bool hasClicked = c.data.front().first == "clicked_tenjin_link";
        EXPECT_EQ(log().Contains("===> DeferredDeeplinkCallback ---> clicked_tenjin_link: "), hasClicked)
            << c.what;
    }
}

TEST_F(TenjinScriptTest, LogsEveryEntryAndTheKnownKeys) {
    StartApp(DeeplinkData{{"clicked_tenjin_link", "True"},
                          {"is_first_session", "false"},
                          {"campaign_id", "c-9"},
                          {"ad_network", "TikTok"},
                          {"deferred_deeplink_url", "posewall://x"}});
    EXPECT_TRUE(log().Contains("DeferredDeeplinkCallback"));
    EXPECT_TRUE(log().Contains("campaign_id| c-9"));
    EXPECT_TRUE(log().Contains("===> DeferredDeeplinkCallback ---> clicked_tenjin_link: True"));
    // Delivered as "false" and logged as "False": the value is parsed and printed again, unlike
    // the campaign id, which appears as it came.
    EXPECT_TRUE(log().Contains("===> DeferredDeeplinkCallback ---> is_first_session: False"));
    EXPECT_TRUE(log().Contains("===> DeferredDeeplinkCallback ---> campaignId: c-9"));
    EXPECT_TRUE(log().Contains("===> DeferredDeeplinkCallback ---> adNetwork: TikTok"));
    EXPECT_TRUE(log().Contains("===> DeferredDeeplinkCallback ---> deferredDeeplink: posewall://x"));
    EXPECT_FALSE(log().Contains("advertisingId"));
    // The API key comes from the build settings and never reaches the log.
    const std::string& key = AttributionService::Recorded().lastApiKey;
    // The length is asserted first so that the search below is for a whole key that really reached
    // the service.
    ASSERT_EQ(key.size(), 32u);
    EXPECT_FALSE(log().Contains(key));
}

// The flag is stored when the request goes out, not when the answer comes, so even an unanswered
// request uses up the single try. There is no NextRun in between: the count of 1 covers both
// components and the return from the background.
TEST_F(TenjinScriptTest, AsksOncePerInstallation) {
    StartApp(std::nullopt);  // never answered
    EXPECT_EQ(AttributionService::Recorded().deeplinkRequests, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TenjinHasConnected"), 1);
    // This answer would lead to a connect if it were delivered, so zero connects shows that the
    // second component did not ask.
    auto* second = StartApp(DeeplinkData{{"clicked_tenjin_link", "true"}, {"ad_network", "TikTok"}});
    world().SetApplicationPaused(true);
    world().SetApplicationPaused(false);
    RunSeconds(1.0);
    EXPECT_EQ(AttributionService::Recorded().deeplinkRequests, 1);
    EXPECT_EQ(Connects(), 0);
    (void)second;
}

TEST_F(TenjinScriptTest, WithoutAKeyTheOneRequestIsKeptUntilAKeyIsConfigured) {
    // Read before LoadText replaces the settings, to compare with the key used once they are
    // loaded again.
    const std::string shipped = engine::BuildSettings::Current().GetString("attribution.api_key");
    for (const char* settings : {R"({"attribution": {}})", R"({"attribution": {"api_key": ""}})"}) {
        SCOPED_TRACE(settings);
        NextRun();
        engine::PlayerPrefs::DeleteKey("TenjinHasConnected");
        log().Clear();
        ASSERT_EQ(engine::BuildSettings::Current().LoadText(settings, "test"), "");
        auto* t = StartApp(DeeplinkData{{"clicked_tenjin_link", "true"}, {"ad_network", "TikTok"}});
        EXPECT_FALSE(t->TenjinHasConnected.Value());
        EXPECT_EQ(engine::PlayerPrefs::GetInt("TenjinHasConnected"), 0);
        EXPECT_EQ(AttributionService::Recorded().deeplinkRequests, 0);
        EXPECT_TRUE(log().Contains("no attribution API key in the build settings", engine::LogLevel::Error));

        // The key arrives with the next build's settings; the return from the background asks.
        ASSERT_EQ(engine::BuildSettings::Current().Load(engine::BuildSettings::DefaultPath()), "");
        world().SetApplicationPaused(true);
        world().SetApplicationPaused(false);
        RunSeconds(1.0);
        EXPECT_EQ(AttributionService::Recorded().deeplinkRequests, 1);
        EXPECT_EQ(AttributionService::Recorded().lastApiKey, shipped);
        EXPECT_TRUE(t->TenjinHasConnected.Value());
        EXPECT_EQ(Connects(), 1);
        engine::Destroy(t->gameObject);
        RunFrames(1);
    }
}

TEST_F(TenjinScriptTest, ReturnFromBackgroundChecksAgainOnAFreshInstall) {
    auto* t = StartApp(std::nullopt);
    ASSERT_EQ(AttributionService::Recorded().deeplinkRequests, 1);
    // The stored flag is lost (a cleared store under a running game); only a return asks again.
    t->TenjinHasConnected.SetValue(false);
    world().SetApplicationPaused(true);
    // Going to the background must not ask. The count is read without running a frame, so the
    // request has to be made inside the pause notification itself.
    EXPECT_EQ(AttributionService::Recorded().deeplinkRequests, 1);
    world().SetApplicationPaused(false);
    EXPECT_EQ(AttributionService::Recorded().deeplinkRequests, 2);
}

TEST_F(TenjinScriptTest, AnswerAfterTheComponentIsGoneIsDropped) {
    AttributionService::SetProfile(
        {DeeplinkData{{"clicked_tenjin_link", "true"}, {"ad_network", "TikTok"}}, 0.5});
    auto* t = engine::GameObject::Create("Tenjin")->AddComponent<TenjinScript>();
    // Two frames let the component make its request but end before the answer is due. StartApp
    // would not do here, as it returns only after the answer has had time to arrive.
    RunFrames(2);
    engine::Destroy(t->gameObject);
    RunSeconds(1.0);
    EXPECT_EQ(Connects(), 0);
}

// No single cut-off date fits the rows: 30 January 2019 is sent, the later 1 December 2020 and 31
// August 2021 are not, and 15 September 2021 is again. With offsets, 22:00 on 30 September at -300
// minutes is already 1 October in UTC yet is sent, and 01:00 on 1 October at 480 is still 30
// September in UTC yet is not.
TEST_F(TenjinScriptTest, DesignEventOnlyInsideTheDateWindow) {
    // The device's local date decides, not the UTC one.
    struct Case {
        engine::DateTime date;
        int offsetMinutes;
        bool sent;
    } cases[] = {
        {{2021, 9, 15, 10, 0, 0}, 0, true},   {{2021, 10, 1, 10, 0, 0}, 0, false},
        {{2020, 12, 1, 10, 0, 0}, 0, false},  {{2021, 8, 31, 10, 0, 0}, 0, false},
        {{2019, 1, 30, 10, 0, 0}, 0, true},   {{2021, 9, 30, 22, 0, 0}, -300, true},
        {{2021, 10, 1, 1, 0, 0}, 480, false}, {{2021, 8, 31, 20, 0, 0}, -300, false},
    };
    for (const Case& c : cases) {
        // Events pile up across the cases, so the list is emptied to make the count of one belong
        // to this date alone.
        sdk::analytics::Analytics::ClearEvents();
        engine::WallClock::SetFixedLocal(c.date, c.offsetMinutes);
        auto* t = engine::GameObject::Create("Tenjin")->AddComponent<TenjinScript>();
        t->DeferredDeeplinkCallback({{"campaign_id", "7"}, {"is_first_session", "true"}});
        std::vector<std::string> ids;
        for (const auto& e : EventsOf("design"))
            if (e.EventId.rfind("tenjin:", 0) == 0) ids.push_back(e.EventId);
        if (c.sent) {
            ASSERT_EQ(ids.size(), 1u) << c.date.ToString();
            // The event text keeps what the service delivered, key|value|| per entry.
            EXPECT_NE(ids[0].find("campaign_id|7||"), std::string::npos) << ids[0];
        } else {
            EXPECT_TRUE(ids.empty()) << c.date.ToString();
        }
        engine::Destroy(t->gameObject);
        RunFrames(1);
    }
}
