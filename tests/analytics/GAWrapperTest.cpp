#include "analytics/GAWrapper.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "tests/analytics/AnalyticsFixture.h"

namespace {

using sdk::analytics::Analytics;
using sdk::analytics::RecordedEvent;

class GAWrapperTest : public testing_support::AnalyticsFixture {};

// One operation and the event it must produce. A row that gives no score or value still checks
// them: the event must then carry none.
struct EventRow {
    const char* operation;
    std::function<void(GAWrapper&)> send;
    const char* category;
    const char* eventId;
    std::optional<int32_t> score = std::nullopt;
    std::optional<double> value = std::nullopt;
};

// The ids are what reports are keyed on, so a changed letter would split one series of events into
// two. The table pins the full text of each.
TEST_F(GAWrapperTest, EveryEventOperationSendsItsFixedText) {
    GAWrapper* ga = MakeFacade();
    // For most operations the level is the last part of the id. In the four rewardVideo rows of
    // the progression category it travels as the score instead, and the id ends in "people".
    // Static operations ignore the facade they are handed.
    const std::vector<EventRow> table = {
        {"OnProgressionStart", [](GAWrapper& g) { g.OnProgressionStart(12); }, "progression",
         "Start:game:level:12"},
        {"PE_StartGameTimes", [](GAWrapper& g) { g.PE_StartGameTimes(12); }, "progression",
         "Start:game:times:12"},
        {"PE_StartMiniGameTimes", [](GAWrapper& g) { g.PE_StartMiniGameTimes(12, "F"); }, "progression",
         "Start:game:F:12"},
        {"PE_StartGamePeople", [](GAWrapper& g) { g.PE_StartGamePeople(12); }, "progression",
         "Start:game:people:12"},
        {"PE_CompleteGamePeople", [](GAWrapper& g) { g.PE_CompleteGamePeople(12); }, "progression",
         "Complete:game:people:12"},
        {"OnProgressionComplete", [](GAWrapper& g) { g.OnProgressionComplete(12); }, "progression",
         "Complete:game:level:12"},
        {"PE_ResetClickCount", [](GAWrapper& g) { g.PE_ResetClickCount(5, 0); }, "progression",
         "Complete:continuePage2:0:5"},
        {"PE_FailGameTimes", [](GAWrapper& g) { g.PE_FailGameTimes(12); }, "progression",
         "Fail:game:times:12"},
        {"PE_FailGamePeople", [](GAWrapper& g) { g.PE_FailGamePeople(12); }, "progression",
         "Fail:game:people:12"},
        {"OnProgressionFailScore", [](GAWrapper& g) { g.OnProgressionFailScore(12); }, "progression",
         "Fail:game:level:12"},
        {"PE_ResetClick", [](GAWrapper& g) { g.PE_ResetClick(12); }, "progression",
         "Complete:continuePage:replay:12"},
        {"PE_CompleteReplaypageTimes", [](GAWrapper& g) { g.PE_CompleteReplaypageTimes(12); }, "progression",
         "Complete:replaypage:times:12"},
        {"PE_ClickShop", [](GAWrapper& g) { g.PE_ClickShop(12); }, "progression", "Start:shop_click:12"},
        {"PE_ShowReviveScreen_Times", [](GAWrapper& g) { g.PE_ShowReviveScreen_Times(12); }, "progression",
         "Fail:show_revive_screen:times:12"},
        {"PE_ShowReviveScreen_People", [](GAWrapper& g) { g.PE_ShowReviveScreen_People(12); }, "progression",
         "Fail:show_revive_screen:people:12"},
        {"PE_FailScreen_Retry", [](GAWrapper& g) { g.PE_FailScreen_Retry(12); }, "progression",
         "Fail:click_retry:times:12"},
        {"PE_FailScreen_RetryPeople", [](GAWrapper& g) { g.PE_FailScreen_RetryPeople(12); }, "progression",
         "Fail:click_retry:people:12"},
        {"PE_FailScreen_Skip", [](GAWrapper& g) { g.PE_FailScreen_Skip(12); }, "progression",
         "Fail:ad_skip:times:12"},
        {"PE_VideoReviveClick(true)", [](GAWrapper& g) { g.PE_VideoReviveClick(true, 12); }, "progression",
         "Fail:Continue_get:video:12"},
        {"PE_VideoReviveClick(false)", [](GAWrapper& g) { g.PE_VideoReviveClick(false, 12); }, "progression",
         "Fail:Continue_get:no:12"},
        {"PE_VideoRevive", [](GAWrapper& g) { g.PE_VideoRevive(12); }, "progression",
         "Fail:revival_get:rewardVideo:people", 12},
        {"PE_SkipClick", [](GAWrapper& g) { g.PE_SkipClick(12); }, "progression",
         "Complete:skip_get:rewardVideo:people", 12},
        {"PE_CarSkinClick", [](GAWrapper& g) { g.PE_CarSkinClick(12); }, "progression",
         "Complete:carskin_get:rewardVideo:people", 12},
        {"PE_GoldClick", [](GAWrapper& g) { g.PE_GoldClick(12); }, "progression",
         "Complete:mcoin_get:rewardVideo:people", 12},
        {"PE_SuccessPageInterstitialOnClickNext",
         [](GAWrapper& g) { g.PE_SuccessPageInterstitialOnClickNext(12); }, "progression",
         "Complete:ReplayPage:carry:12"},
        {"PE_ShopGetCar", [](GAWrapper& g) { g.PE_ShopGetCar(3); }, "progression", "Start:shop_car:car_3"},
        {"PE_ShopGetControl", [](GAWrapper& g) { g.PE_ShopGetControl(2); }, "progression",
         "Start:shop_steer:steer_2"},
        {"PE_ShopGetColor", [](GAWrapper& g) { g.PE_ShopGetColor(3, 7); }, "progression",
         "Start:shop_color:color_3_7"},

        {"DE_Enter", [](GAWrapper& g) { g.DE_Enter(); }, "design", "homepage:enter"},
        {"DE_Sound", [](GAWrapper& g) { g.DE_Sound(); }, "design", "homepage:set:sound"},
        {"DE_Vibrate", [](GAWrapper& g) { g.DE_Vibrate(); }, "design", "homepage:set:vibrate"},
        {"DE_Shop", [](GAWrapper& g) { g.DE_Shop(); }, "design", "homepage:shop"},
        {"DE_PushEnter", [](GAWrapper& g) { g.DE_PushEnter(); }, "design", "push:enter"},
        {"DE_Tenjin", [](GAWrapper& g) { g.DE_Tenjin("tiktok"); }, "design", "tenjin:tiktok"},
        {"Ad_Banner_Req_Times", [](GAWrapper&) { GAWrapper::Ad_Banner_Req_Times(); }, "design",
         "banner:request"},
        {"Ad_Banner_Loaded_Times", [](GAWrapper&) { GAWrapper::Ad_Banner_Loaded_Times("AdMobAdapter"); },
         "design", "banner:filling:AdMobAdapter"},
        {"Ad_Banner_Show_Times", [](GAWrapper&) { GAWrapper::Ad_Banner_Show_Times("AdMobAdapter"); },
         "design", "banner:show:AdMobAdapter"},
        {"Ad_Banner_Click_Times", [](GAWrapper&) { GAWrapper::Ad_Banner_Click_Times("AdMobAdapter"); },
         "design", "banner:click:AdMobAdapter"},
        {"Ad_Inter_Req_Times", [](GAWrapper&) { GAWrapper::Ad_Inter_Req_Times(); }, "design",
         "inter:request"},
        {"Ad_Inter_Loaded_Times", [](GAWrapper&) { GAWrapper::Ad_Inter_Loaded_Times("FbAdapter"); }, "design",
         "inter:filling:FbAdapter"},
        {"Ad_Inter_Show_Times", [](GAWrapper&) { GAWrapper::Ad_Inter_Show_Times("FbAdapter"); }, "design",
         "inter:show:FbAdapter"},
        {"Ad_Reward_Req_Times", [](GAWrapper&) { GAWrapper::Ad_Reward_Req_Times(); }, "design",
         "reward:request"},
        {"Ad_Reward_Loaded_Times", [](GAWrapper&) { GAWrapper::Ad_Reward_Loaded_Times("UnityAdapter"); },
         "design", "reward:filling:UnityAdapter"},
        {"Ad_Reward_Show_Times", [](GAWrapper&) { GAWrapper::Ad_Reward_Show_Times("UnityAdapter"); },
         "design", "reward:show:UnityAdapter"},

        {"RE_VideRevive", [](GAWrapper& g) { g.RE_VideRevive(); }, "resource", "Source:life:Continue:videoAd",
         std::nullopt, 1.0},
        {"RE_ShopGoldBuySteerWheel", [](GAWrapper& g) { g.RE_ShopGoldBuySteerWheel(2, 150); }, "resource",
         "Sink:gold:steer_get:steer_2", std::nullopt, 150.0},
        {"RE_ShopVideoGotSteerWheel", [](GAWrapper& g) { g.RE_ShopVideoGotSteerWheel(2); }, "resource",
         "Sink:videoAd:steer_get:steer_2", std::nullopt, 1.0},
        {"RE_ShopVideoGotCar", [](GAWrapper& g) { g.RE_ShopVideoGotCar(3); }, "resource",
         "Sink:videoAd:car_get:car_3", std::nullopt, 1.0},
        {"RE_ShopVideoGotColor", [](GAWrapper& g) { g.RE_ShopVideoGotColor(3, 7); }, "resource",
         "Sink:videoAd:color_get:color_3_7", std::nullopt, 1.0},
    };
    for (const EventRow& row : table) {
        SCOPED_TRACE(row.operation);
        // Creating the facade already sends events of its own, and the row before left one too.
        // Without clearing, the count of one below could not hold.
        Analytics::ClearEvents();
        row.send(*ga);
        // Fatal on purpose: front() on an empty list would be undefined behaviour.
        ASSERT_EQ(Analytics::Events().size(), 1u);
        const RecordedEvent& e = Analytics::Events().front();
        EXPECT_EQ(e.Category, row.category);
        EXPECT_EQ(e.EventId, row.eventId);
        EXPECT_EQ(e.Score, row.score);
        EXPECT_EQ(e.Value, row.value);
        // The shipped settings configure every currency, item type and group the game uses.
        EXPECT_TRUE(e.Warnings.empty()) << (e.Warnings.empty() ? "" : e.Warnings.front());
        // rfind with position 0 looks only at the start of the string, so this asks for the
        // prefix. What follows depends on the group drawn, "level-a" or "level-b".
        EXPECT_EQ(e.Custom01.rfind("level-", 0), 0u);
    }
}

// The joined id does not show how its parts were passed: "game" and "F" sent as one part "game:F"
// would read the same. Here the separate fields are checked.
TEST_F(GAWrapperTest, ProgressionPartsAndResourceFieldsKeepTheirPlaces) {
    GAWrapper* ga = MakeFacade();
    Analytics::ClearEvents();
    ga->PE_StartMiniGameTimes(12, "F");
    ga->PE_ClickShop(4);
    ga->RE_ShopVideoGotColor(3, 7);
    const auto& ev = Analytics::Events();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].Status, sdk::analytics::ProgressionStatus::Start);
    EXPECT_EQ(ev[0].Progression, (std::vector<std::string>{"game", "F", "12"}));
    // Two parts, not three with an empty one at the end.
    EXPECT_EQ(ev[1].Progression, (std::vector<std::string>{"shop_click", "4"}));
    EXPECT_EQ(ev[2].Flow, sdk::analytics::ResourceFlowType::Sink);
    EXPECT_EQ(ev[2].Currency, "videoAd");
    EXPECT_EQ(ev[2].ItemType, "color_get");
    EXPECT_EQ(ev[2].ItemId, "color_3_7");
}

TEST_F(GAWrapperTest, SwitchesGiveTheirDefaultsBeforeTheRemoteConfigsArrive) {
    // Each value differs from the default of its switch, so the checks before and after the
    // arrival cannot both pass by chance: ads go from on to off, the start level from 3 to 9, the
    // banner from off to on.
    ServeRemoteConfigs(5.0, {{"show_ad", "0"}, {"in_startlv", "9"}, {"banner", "1"}});
    MakeFacade();
    RunSeconds(1.0);
    EXPECT_TRUE(GAWrapper::ShowAd());
    EXPECT_EQ(GAWrapper::InterstitialRuler(), 0);
    EXPECT_EQ(GAWrapper::InterstitialStartLevel(), 3);
    EXPECT_EQ(GAWrapper::InterstitialInterval(), 15);
    EXPECT_EQ(GAWrapper::InterstitialLevel(), 1);
    EXPECT_FALSE(GAWrapper::IsShowUIBanner());
    EXPECT_EQ(GAWrapper::InterstitialOrderRuler(), 0);
    EXPECT_EQ(GAWrapper::revive_ruler(), 0);
    // The text switch falls back to the caller's default as well, even though a value for its key
    // is on its way.
    EXPECT_EQ(GAWrapper::GetRemoteString("show_ad", "none"), "none");
    EXPECT_TRUE(log().Contains("IsCommandCenterReady false"));

    // 1.0 s have passed already, so this ends at 5.1 s, just after the configs arrive at 5.0 s.
    RunSeconds(4.1);
    EXPECT_FALSE(GAWrapper::ShowAd());
    EXPECT_EQ(GAWrapper::InterstitialStartLevel(), 9);
    EXPECT_TRUE(GAWrapper::IsShowUIBanner());
    EXPECT_EQ(GAWrapper::GetRemoteString("show_ad", "none"), "0");
}

// One remote value and what its switch must make of it. The result is 64 bits wide so that flags
// and the full int32_t range fit one column.
struct SwitchRow {
    const char* key;
    const char* remote;
    std::function<int64_t()> read;
    int64_t expected;
};

// The accepted form is white space around at most one sign and decimal digits, with a result that
// fits int32_t. Anything else gives the switch's default and not a partly read number: "7 8" gives
// 15, not 7.
TEST_F(GAWrapperTest, RemoteSwitchesParseWholeNumbersOnly) {
    auto startLevel = [] { return int64_t{GAWrapper::InterstitialStartLevel()}; };
    auto interval = [] { return int64_t{GAWrapper::InterstitialInterval()}; };
    // The limits are tried on both sides: 2147483647 is taken, while 2147483648, one more, falls
    // back to 3. The two flags read numbers differently: the banner shows only for 1, so 2 leaves
    // it off, whereas ads stop only for 0, so 2 leaves them on. "-0" parses to 0 and stops them,
    // but "off" is no number and gives the default, on.
    const std::vector<SwitchRow> table = {
        {"banner", "2", [] { return int64_t{GAWrapper::IsShowUIBanner()}; }, 0},
        {"banner", "1", [] { return int64_t{GAWrapper::IsShowUIBanner()}; }, 1},
        {"banner", " 1 ", [] { return int64_t{GAWrapper::IsShowUIBanner()}; }, 1},
        {"show_ad", "2", [] { return int64_t{GAWrapper::ShowAd()}; }, 1},
        {"show_ad", "0", [] { return int64_t{GAWrapper::ShowAd()}; }, 0},
        {"show_ad", "-0", [] { return int64_t{GAWrapper::ShowAd()}; }, 0},
        {"show_ad", "off", [] { return int64_t{GAWrapper::ShowAd()}; }, 1},
        {"in_startlv", "abc", startLevel, 3},
        {"in_startlv", "1.5", startLevel, 3},
        {"in_startlv", "", startLevel, 3},
        {"in_startlv", "   ", startLevel, 3},
        {"in_startlv", "2147483647", startLevel, INT32_MAX},
        {"in_startlv", "-2147483648", startLevel, INT32_MIN},
        {"in_startlv", "2147483648", startLevel, 3},
        {"in_startlv", "-2147483649", startLevel, 3},
        {"in_startlv", "99999999999999999999", startLevel, 3},
        {"in_interval", " 7 ", interval, 7},
        {"in_interval", "\t7\n", interval, 7},
        {"in_interval", "+7", interval, 7},
        {"in_interval", "-7", interval, -7},
        {"in_interval", "007", interval, 7},
        {"in_interval", "+-7", interval, 15},
        {"in_interval", "++7", interval, 15},
        {"in_interval", "+", interval, 15},
        {"in_interval", "-", interval, 15},
        {"in_interval", "+ 7", interval, 15},
        {"in_interval", "7 8", interval, 15},
        {"in_interval", "1,000", interval, 15},
        {"in_interval", "0x10", interval, 15},
        {"in_interval", "1e3", interval, 15},
        {"in_played", "4", [] { return int64_t{GAWrapper::InterstitialLevel()}; }, 4},
        {"in_ruler", "1", [] { return int64_t{GAWrapper::InterstitialRuler()}; }, 1},
        {"in_order", "2", [] { return int64_t{GAWrapper::InterstitialOrderRuler()}; }, 2},
        {"revive_ruler", "3", [] { return int64_t{GAWrapper::revive_ruler()}; }, 3},
    };
    for (const SwitchRow& row : table) {
        SCOPED_TRACE(std::string(row.key) + " = '" + row.remote + "'");
        // Each row needs a launch of its own, since the configs of the row before would otherwise
        // still be in force.
        Relaunch();
        ServeRemoteConfigs(0.0, {{row.key, row.remote}});
        // The service is initialised directly, without a facade, because the switches are static
        // and need only the configs.
        Analytics::Initialize(sdk::analytics::InitOptions::FromSettings(engine::BuildSettings::Current()));
        // Even a delay of zero seconds needs a frame to deliver the configs.
        RunFrames(1);
        // Without this check, a row that expects a default would pass just because the configs had
        // not come.
        ASSERT_TRUE(Analytics::IsRemoteConfigsReady());
        EXPECT_EQ(row.read(), row.expected);
    }
}

// Configs that are ready but lack the key must act like configs that have not arrived. The
// negative default shows that the caller's number comes back unchanged.
TEST_F(GAWrapperTest, AKeyMissingFromTheRemoteConfigsGivesTheDefault) {
    ServeRemoteConfigs(0.0, {{"other", "5"}});
    MakeFacade();
    RunFrames(1);
    ASSERT_TRUE(Analytics::IsRemoteConfigsReady());
    EXPECT_EQ(GAWrapper::InterstitialInterval(), 15);
    EXPECT_EQ(GAWrapper::GetRemoteInt("missing", -4), -4);
}

TEST_F(GAWrapperTest, WakeInitialisesTheServiceListensAndIsThenInited) {
    ServeRemoteConfigs(2.0, {{"show_ad", "1"}});
    GAWrapper* ga = MakeFacade();
    EXPECT_TRUE(GAWrapper::Inited);
    EXPECT_EQ(GAWrapper::Instance.get(), ga);
    EXPECT_TRUE(Analytics::IsInitialized());
    // The first call is made directly at wake, before the configs exist. The second, counted
    // below, comes from the listener when they arrive at 2.0 s.
    EXPECT_EQ(log().Count("onCommandCenterUpdate"), 1u);
    RunSeconds(2.1);
    EXPECT_EQ(log().Count("onCommandCenterUpdate"), 2u);
    // Only the direct call at wake found the configs missing.
    EXPECT_EQ(log().Count("IsCommandCenterReady false"), 1u);
}

TEST_F(GAWrapperTest, ASecondFacadeDestroysItselfAndLeavesTheFirstAlone) {
    GAWrapper* first = MakeFacade();
    // Group and dimension are noted before the second component wakes, since a new draw or a new
    // initialisation there could change them.
    const bool groupA = first->ABTest->A();
    const std::string dimension = Analytics::CustomDimension01();
    engine::GameObject* second = engine::GameObject::Create("GAWrapper (2)");
    engine::Ref<engine::GameObject> secondRef(second);
    second->AddComponent<GAWrapper>();
    RunFrames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(GAWrapper::Instance.get(), first);
    EXPECT_EQ(first->ABTest->A(), groupA);
    EXPECT_EQ(Analytics::CustomDimension01(), dimension);
    // The second component must step back before it reaches the service. A repeated initialisation
    // would show in this message or as another "user" event.
    EXPECT_FALSE(log().Contains("already initialised"));
    EXPECT_EQ(EventsOf("user").size(), 1u);
}

TEST_F(GAWrapperTest, TheFacadeSurvivesSceneLoads) {
    // The reference turns false when the component is destroyed, so it can be tested after the
    // load, when a raw pointer might dangle.
    engine::Ref<GAWrapper> ga(MakeFacade());
    engine::SceneManager::RegisterScene("Other", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Other");
    RunFrames(2);
    EXPECT_TRUE(ga);
    EXPECT_EQ(GAWrapper::Instance.get(), ga.get());
}

// The shown time is 1 s before the pause and 1 s after it, 2000 ms. If the timer ran on through
// the pause it would read about 7000 ms, far outside the 50 ms allowed.
TEST_F(GAWrapperTest, RewardTimerPausesWithTheAppAndReportsTheShownTime) {
    GAWrapper* ga = MakeFacade();
    ga->StartRewardTimer("reward-unit");
    EXPECT_EQ(ga->currentRewardedVideoPlacement, "reward-unit");
    RunSeconds(1.0);
    world().SetApplicationPaused(true);
    RunSeconds(5.0);
    world().SetApplicationPaused(false);
    RunSeconds(1.0);
    int64_t elapsed = ga->StopRewardTimer("reward-unit");
    EXPECT_NEAR(static_cast<double>(elapsed), 2000.0, 50.0);
    // Stopping also clears the placement, which marks that no reward timer is running; the next
    // test relies on that state.
    EXPECT_FALSE(ga->currentRewardedVideoPlacement);
}

TEST_F(GAWrapperTest, PausingWithoutARunningRewardTimerTouchesNoTimer) {
    GAWrapper* ga = MakeFacade();
    // A timer the facade does not own keeps running through the pause.
    Analytics::StartTimer("other");
    world().SetApplicationPaused(true);
    RunSeconds(1.0);
    world().SetApplicationPaused(false);
    EXPECT_FALSE(ga->currentRewardedVideoPlacement);
    // The whole second was spent in the pause. Had the facade paused this timer too, it would read
    // close to 0.
    EXPECT_NEAR(static_cast<double>(Analytics::StopTimer("other")), 1000.0, 50.0);
}

// The shared generator reseeded with a millisecond value gives this first draw.
float DrawFor(int millisecond) {
    // A fresh generator with the same seed repeats the same first draw, so a test can work out the
    // group beforehand.
    engine::RandomGenerator rng(static_cast<uint32_t>(millisecond));
    return rng.value();
}

// Finds the lowest millisecond whose draw falls in the wanted group: 0.5 and above is group B,
// below it group A. Returns -1 if none of the 1000 does, which a caller must check before adding
// it to a clock time.
int MillisecondDrawing(bool groupB) {
    for (int ms = 0; ms < 1000; ++ms)
        if ((DrawFor(ms) >= 0.5f) == groupB) return ms;
    return -1;
}

TEST_F(GAWrapperTest, TheGroupIsDrawnOnceAtTheFirstStartAndKeptAfterwards) {
    const int msB = MillisecondDrawing(true), msA = MillisecondDrawing(false);
    ASSERT_GE(msB, 0);
    ASSERT_GE(msA, 0);

    // The clock must be fixed before the facade is created, because the group is drawn while it
    // wakes.
    engine::WallClock::SetFixed(testing_support::kDefaultUtcMs + msB, 0);
    GAWrapper* ga = MakeFacade();
    // The stored number is 1 for group B and 0 for group A. The default of -1 is neither, so a
    // group that was never stored fails the check.
    EXPECT_EQ(prefs().GetInt("ABTest", -1), 1);
    EXPECT_TRUE(ga->ABTest->B());
    EXPECT_FALSE(ga->ABTest->A());
    EXPECT_EQ(Analytics::CustomDimension01(), "level-b");

    // A later start whose draw would give group A keeps the stored group.
    engine::WallClock::SetFixed(testing_support::kDefaultUtcMs + msA, 0);
    // Called again on the same facade to act as a later start. With the clock at msA a new draw
    // would store 0 and set "level-a", so the unchanged values show that the stored group was
    // used.
    ga->InitABTest();
    EXPECT_EQ(prefs().GetInt("ABTest", -1), 1);
    EXPECT_EQ(Analytics::CustomDimension01(), "level-b");
}

// The other half of the draw: a group A start must store 0 explicitly, not leave the key unset.
TEST_F(GAWrapperTest, AFirstStartDrawingBelowOneHalfIsGroupA) {
    engine::WallClock::SetFixed(testing_support::kDefaultUtcMs + MillisecondDrawing(false), 0);
    GAWrapper* ga = MakeFacade();
    EXPECT_EQ(prefs().GetInt("ABTest", -1), 0);
    EXPECT_TRUE(ga->ABTest->A());
    EXPECT_EQ(Analytics::CustomDimension01(), "level-a");
}

}  // namespace
