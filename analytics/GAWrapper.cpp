/*
 * Turns game calls into events of the analytics service and reads that service's remote configs
 * back as numbers, flags and text. Awake has to run first: it claims Instance, starts the service,
 * hooks the config listener, sets the A/B dimension and only then raises Inited. The event methods
 * keep no state; they turn numbers into text, join them with fixed parts and hand the result on
 * through Progress, Design or a direct call. The switches go through GetRemoteInt and cache
 * nothing here. The reward timer shares currentRewardedVideoPlacement with OnApplicationPause.
 */
#include "analytics/GAWrapper.h"

#include <cctype>
#include <charconv>

#include "engine/core/BuildSettings.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "sdk/analytics/Analytics.h"

using sdk::analytics::Analytics;
using sdk::analytics::ProgressionStatus;
using sdk::analytics::ResourceFlowType;

namespace {

constexpr auto kStart = ProgressionStatus::Start;
constexpr auto kComplete = ProgressionStatus::Complete;
constexpr auto kFail = ProgressionStatus::Fail;

// Returns an owned string; passed directly as a string_view argument, the temporary lives until
// the end of the calling statement, so the helpers can read it without a named copy.
std::string Text(int32_t n) {
    return std::to_string(n);
}

// The third part may be left out, as the shop events do; it then reaches the service as an empty
// view, and the level or item id sits in the second part.
void Progress(ProgressionStatus status, std::string_view p1, std::string_view p2, std::string_view p3 = {}) {
    Analytics::AddProgressionEvent(status, p1, p2, p3);
}

void Design(std::string_view eventId) {
    Analytics::AddDesignEvent(eventId);
}

// The id is joined in a local string because the service takes a single text: "banner:show:" with
// the suffix "abc" gives "banner:show:abc". An empty suffix leaves the id ending in its colon.
void Design(std::string_view prefix, std::string_view suffix) {
    std::string id(prefix);
    id += suffix;
    Analytics::AddDesignEvent(id);
}

// Handle of the config listener, kept from Awake to OnDestroy so that the same registration can be
// removed; 0 while none is held.
sdk::analytics::RemoteConfigsListenerId g_listener = 0;

}  // namespace

// ---- remote switches ----

bool GAWrapper::ShowAd() {
    // Ads are on by default, and any number other than 0 keeps them on, even a negative one.
    return GetRemoteInt("show_ad", 1) != 0;
}
int32_t GAWrapper::InterstitialRuler() {
    return GetRemoteInt("in_ruler", 0);
}
int32_t GAWrapper::InterstitialStartLevel() {
    return GetRemoteInt("in_startlv", 3);
}
int32_t GAWrapper::InterstitialInterval() {
    return GetRemoteInt("in_interval", 15);
}
int32_t GAWrapper::InterstitialLevel() {
    return GetRemoteInt("in_played", 1);
}
bool GAWrapper::IsShowUIBanner() {
    return GetRemoteInt("banner", 0) == 1;
}
int32_t GAWrapper::InterstitialOrderRuler() {
    return GetRemoteInt("in_order", 0);
}
int32_t GAWrapper::revive_ruler() {
    return GetRemoteInt("revive_ruler", 0);
}

int32_t GAWrapper::GetRemoteInt(std::string_view key, int32_t defaultValue) {
    // Until the configs arrive the service is not asked for the value, so an early caller gets the
    // default and a later call with the same key may answer differently.
    if (!Analytics::IsRemoteConfigsReady()) return defaultValue;
    // The default travels as text, so if the service hands it back it passes through the same
    // parsing and comes out as the same number.
    std::string text = Analytics::GetRemoteConfigsValueAsString(key, Text(defaultValue));
    // A view into text: trimming only moves the ends of the view, so text must outlive v and stay
    // unchanged.
    std::string_view v = text;
    // The cast is needed because isspace is undefined for negative values other than EOF, which a
    // signed char can hold.
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!v.empty() && space(v.front())) v.remove_prefix(1);
    while (!v.empty() && space(v.back())) v.remove_suffix(1);
    // The number parser takes a minus but not a plus; a plus followed by another sign stays invalid.
    if (v.size() > 1 && v.front() == '+' && v[1] != '-') v.remove_prefix(1);
    int32_t value = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The whole text must be used up: " +7 " gives 7, while "12.5" stops at the point and
    // 3000000000 is out of range, so both give the default. "+-5" keeps its plus and fails as
    // well.
    if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return defaultValue;
    return value;
}

std::string GAWrapper::GetRemoteString(std::string_view key, std::string_view defaultValue) {
    // Unlike the numeric read, the text is returned as the service gives it, with no trimming or
    // check of its content.
    if (!Analytics::IsRemoteConfigsReady()) return std::string(defaultValue);
    return Analytics::GetRemoteConfigsValueAsString(key, defaultValue);
}

// Runs as the service's listener and once directly from Awake, which logs the state at start-up.
// Being static, it can be registered without a pointer to the facade.
void GAWrapper::onCommandCenterUpdate() {
    engine::Log::Info("onCommandCenterUpdate");
    if (!Analytics::IsRemoteConfigsReady()) engine::Log::Info("IsCommandCenterReady false");
}

// ---- lifecycle ----

void GAWrapper::Awake() {
    // A second facade leaves here before it touches the service, so it neither starts it again nor
    // adds another listener. When its own OnDestroy runs, Instance holds the first facade and the
    // shared state is left alone.
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject);
        return;
    }
    engine::DontDestroyOnLoad(gameObject);
    Instance = this;
    // The listener and the A/B dimension below both use the service, so it is started before them.
    Analytics::Initialize(sdk::analytics::InitOptions::FromSettings(engine::BuildSettings::Current()));
    g_listener = Analytics::AddRemoteConfigsListener(&GAWrapper::onCommandCenterUpdate);
    onCommandCenterUpdate();
    InitABTest();
    // Raised last, so code that sees it true finds ABTest already created.
    Inited = true;
}

void GAWrapper::OnDestroy() {
    if (Instance.get() != this) return;
    // Ad code reads Inited before it calls the instance, so a facade that is gone must not look ready.
    Inited = false;
    Analytics::RemoveRemoteConfigsListener(g_listener);
    g_listener = 0;
}

void GAWrapper::OnApplicationPause(bool paused) {
    // The optional itself marks whether a timer runs, so a placement with an empty name would
    // still be paused and resumed.
    if (!currentRewardedVideoPlacement) return;
    if (paused)
        Analytics::PauseTimer(*currentRewardedVideoPlacement);
    else
        Analytics::ResumeTimer(*currentRewardedVideoPlacement);
}

void GAWrapper::InitABTest() {
    // The leading :: is required, as inside the class the plain name means the member and not the
    // type.
    ABTest = std::make_unique<::ABTest>();
    ABTest->Init("ABTest");
    Analytics::SetCustomDimension01(ABTest->A() ? "level-a" : "level-b");
}

// ---- reward timer ----

void GAWrapper::StartRewardTimer(std::string_view adid) {
    // An owned copy, because a pause can come long after the caller's text is gone. Only one name
    // is held: a new start replaces it, and pauses then follow the new timer.
    currentRewardedVideoPlacement = std::string(adid);
    Analytics::StartTimer(adid);
}

int64_t GAWrapper::StopRewardTimer(std::string_view adid) {
    // The timer is stopped before the name is cleared, since adid may be a view of that stored
    // name, which the reset would invalidate.
    int64_t elapsed = Analytics::StopTimer(adid);
    currentRewardedVideoPlacement.reset();
    return elapsed;
}

// ---- progression events ----

void GAWrapper::OnProgressionStart(int32_t levelNumber) {
    // Start, complete and fail of a level share the parts "game" and "level" and differ in status
    // alone, so a change of text here belongs in the other two as well.
    Progress(kStart, "game", "level", Text(levelNumber));
}
void GAWrapper::PE_StartGameTimes(int32_t level) {
    Progress(kStart, "game", "times", Text(level));
}
void GAWrapper::PE_StartMiniGameTimes(int32_t level, std::string_view minigame) {
    Progress(kStart, "game", minigame, Text(level));
}
void GAWrapper::PE_StartGamePeople(int32_t level) {
    Progress(kStart, "game", "people", Text(level));
}
void GAWrapper::PE_CompleteGamePeople(int32_t level) {
    Progress(kComplete, "game", "people", Text(level));
}
void GAWrapper::OnProgressionComplete(int32_t levelNumber) {
    Progress(kComplete, "game", "level", Text(levelNumber));
}
void GAWrapper::PE_ResetClickCount(int32_t level, int32_t count) {
    // The count comes before the level, the reverse of the parameters: level 12 with count 3 sends
    // "continuePage2", "3", "12".
    Progress(kComplete, "continuePage2", Text(count), Text(level));
}
void GAWrapper::PE_FailGameTimes(int32_t level) {
    Progress(kFail, "game", "times", Text(level));
}
void GAWrapper::PE_FailGamePeople(int32_t level) {
    Progress(kFail, "game", "people", Text(level));
}
void GAWrapper::OnProgressionFailScore(int32_t levelNumber) {
    Progress(kFail, "game", "level", Text(levelNumber));
}
void GAWrapper::PE_ResetClick(int32_t level) {
    Progress(kComplete, "continuePage", "replay", Text(level));
}
void GAWrapper::PE_CompleteReplaypageTimes(int32_t level) {
    Progress(kComplete, "replaypage", "times", Text(level));
}
void GAWrapper::PE_ClickShop(int32_t level) {
    Progress(kStart, "shop_click", Text(level));
}
void GAWrapper::PE_ShowReviveScreen_Times(int32_t level) {
    Progress(kFail, "show_revive_screen", "times", Text(level));
}
void GAWrapper::PE_ShowReviveScreen_People(int32_t level) {
    Progress(kFail, "show_revive_screen", "people", Text(level));
}
void GAWrapper::PE_FailScreen_Retry(int32_t level) {
    Progress(kFail, "click_retry", "times", Text(level));
}
void GAWrapper::PE_FailScreen_RetryPeople(int32_t level) {
    Progress(kFail, "click_retry", "people", Text(level));
}
void GAWrapper::PE_FailScreen_Skip(int32_t level) {
    Progress(kFail, "ad_skip", "times", Text(level));
}
void GAWrapper::PE_VideoReviveClick(bool b, int32_t level) {
    Progress(kFail, "Continue_get", b ? "video" : "no", Text(level));
}
void GAWrapper::PE_VideoRevive(int32_t level) {
    // Calls the service directly because this event fills all three text parts and passes the
    // level as a separate number, which Progress cannot carry.
    Analytics::AddProgressionEvent(kFail, "revival_get", "rewardVideo", "people", level);
}
void GAWrapper::PE_SkipClick(int32_t level) {
    Analytics::AddProgressionEvent(kComplete, "skip_get", "rewardVideo", "people", level);
}
void GAWrapper::PE_CarSkinClick(int32_t level) {
    Analytics::AddProgressionEvent(kComplete, "carskin_get", "rewardVideo", "people", level);
}
void GAWrapper::PE_GoldClick(int32_t level) {
    Analytics::AddProgressionEvent(kComplete, "mcoin_get", "rewardVideo", "people", level);
}
void GAWrapper::PE_SuccessPageInterstitialOnClickNext(int32_t level) {
    Progress(kComplete, "ReplayPage", "carry", Text(level));
}
void GAWrapper::PE_ShopGetCar(int32_t carId) {
    Progress(kStart, "shop_car", "car_" + Text(carId));
}
void GAWrapper::PE_ShopGetControl(int32_t controlId) {
    Progress(kStart, "shop_steer", "steer_" + Text(controlId));
}
void GAWrapper::PE_ShopGetColor(int32_t carId, int32_t colorId) {
    // Both ids share one part so that a colour stays tied to its car: car 2 with colour 5 gives
    // "color_2_5".
    Progress(kStart, "shop_color", "color_" + Text(carId) + "_" + Text(colorId));
}

// ---- design events ----

void GAWrapper::DE_Enter() {
    Design("homepage:enter");
}
void GAWrapper::DE_Sound() {
    Design("homepage:set:sound");
}
void GAWrapper::DE_Vibrate() {
    Design("homepage:set:vibrate");
}
void GAWrapper::DE_Shop() {
    Design("homepage:shop");
}
void GAWrapper::DE_PushEnter() {
    Design("push:enter");
}
void GAWrapper::DE_Tenjin(std::string_view data) {
    Design("tenjin:", data);
}

void GAWrapper::Ad_Banner_Req_Times() {
    Design("banner:request");
}
void GAWrapper::Ad_Banner_Loaded_Times(std::string_view advertiser) {
    Design("banner:filling:", advertiser);
}
void GAWrapper::Ad_Banner_Show_Times(std::string_view advertiser) {
    Design("banner:show:", advertiser);
}
void GAWrapper::Ad_Banner_Click_Times(std::string_view advertiser) {
    Design("banner:click:", advertiser);
}
void GAWrapper::Ad_Inter_Req_Times() {
    Design("inter:request");
}
void GAWrapper::Ad_Inter_Loaded_Times(std::string_view advertiser) {
    Design("inter:filling:", advertiser);
}
void GAWrapper::Ad_Inter_Show_Times(std::string_view advertiser) {
    Design("inter:show:", advertiser);
}
void GAWrapper::Ad_Reward_Req_Times() {
    Design("reward:request");
}
void GAWrapper::Ad_Reward_Loaded_Times(std::string_view advertiser) {
    Design("reward:filling:", advertiser);
}
void GAWrapper::Ad_Reward_Show_Times(std::string_view advertiser) {
    Design("reward:show:", advertiser);
}

// ---- resource events ----

void GAWrapper::RE_VideRevive() {
    Analytics::AddResourceEvent(ResourceFlowType::Source, "life", 1.f, "Continue", "videoAd");
}
void GAWrapper::RE_ShopGoldBuySteerWheel(int32_t steerId, int32_t coin) {
    // The amount is a float, which holds whole numbers exactly up to 16,777,216; larger prices may
    // be rounded.
    Analytics::AddResourceEvent(ResourceFlowType::Sink, "gold", static_cast<float>(coin), "steer_get",
                                "steer_" + Text(steerId));
}
void GAWrapper::RE_ShopVideoGotSteerWheel(int32_t steerId) {
    // A watched video is booked as a price paid: one unit of "videoAd" flows out for the item,
    // parallel to the gold purchase above.
    Analytics::AddResourceEvent(ResourceFlowType::Sink, "videoAd", 1.f, "steer_get",
                                "steer_" + Text(steerId));
}
void GAWrapper::RE_ShopVideoGotCar(int32_t carId) {
    Analytics::AddResourceEvent(ResourceFlowType::Sink, "videoAd", 1.f, "car_get", "car_" + Text(carId));
}
void GAWrapper::RE_ShopVideoGotColor(int32_t carId, int32_t colorId) {
    Analytics::AddResourceEvent(ResourceFlowType::Sink, "videoAd", 1.f, "color_get",
                                "color_" + Text(carId) + "_" + Text(colorId));
}
