/*
 * Loads, shows and reloads the ads of each format through the AdMob SDK and turns the SDK's events
 * into outcomes for the waiting tasks. InitSdkParams has to fill the unit ids before Init creates
 * the big banner and starts the loads. A full-screen show records the ad with its task in a
 * showing list; the closing or failing event takes that entry out, settles the task and requests a
 * new ad. Banners differ: one pending task waits in m_bannerTask until a banner event settles it.
 * A slot with nothing to show passes its task on and does not wait for a load.
 */
#include "ads/AdMob.h"

#include <algorithm>
#include <cmath>

#include "ads/Ads.h"
#include "ads/AdsAnalytics.h"
#include "ads/AdsSettings.h"
#include "ads/Logger.h"
#include "ads/UIBanner.h"
#include "analytics/GAWrapper.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "foundation/CUtils.h"

namespace {

bool IsAndroid() {
    return engine::DeviceProfile::Current().platform == engine::PlatformKind::Android;
}

// Rekeys a settings map from placement names to AdPlacement values. A name that is not a placement
// costs only its own entry, and if two names led to the same placement, the one later in string
// order would win.
template <class T>
std::map<AdPlacement, T> ByPlacement(const std::map<std::string, T>& in) {
    std::map<AdPlacement, T> out;
    for (auto& [name, v] : in)
        if (auto p = AdPlacementFromName(name))
            out[*p] = v;
        else
            engine::Log::Warning("ad settings: \"" + name + "\" is no ad placement; ignored");
    return out;
}

// Builds the label of a slot for the log: the network name, an underscore and the index, so index
// 2 ends in "_2".
std::string Slot(Advertiser a, int idx) {
    return std::string(AdvertiserName(a)) + "_" + std::to_string(idx);
}

}  // namespace

// Gives an empty string when the SDK has no response info, so the analytics calls can use the
// result without a check.
std::string AdMob::AdapterClass(const std::optional<admob::ResponseInfo>& info) {
    return info ? info->GetMediationAdapterClassName() : std::string();
}

void AdMob::InitSdkParams() {
    // The settings are read on Android alone; on other platforms the id members keep what they
    // already held.
    if (!IsAndroid()) return;
    appid = AdsSettings::GetString("admob.app_id");
    unitid_banners = AdsSettings::GetStringList("admob.banner_ids");
    interstitialIds = AdsSettings::GetStringList("admob.interstitial_ids");
    unitid_big_banner = AdsSettings::GetString("admob.big_banner_id");
    rewardUnitIds = ByPlacement(AdsSettings::GetStringListMap("admob.reward_ids"));
    rewardedInterstitialUnitIds = ByPlacement(AdsSettings::GetStringMap("admob.rewarded_interstitial_ids"));
}

// Overwrites the unit ids in place with the SDK's test units. The loops touch existing entries
// only, so the number of slots and the set of placements stay as configured: three interstitial
// ids become three copies of the test id, and an empty list stays empty.
void AdMob::SetSdkParamsDebug() {
    const bool android = IsAndroid();
    using T = admob::TestUnits;
    const std::string banner = android ? T::AndroidBanner : T::IOSBanner;
    const std::string inter = android ? T::AndroidInterstitial : T::IOSInterstitial;
    const std::string reward = android ? T::AndroidRewarded : T::IOSRewarded;
    const std::string rewardInter = android ? T::AndroidRewardedInterstitial : T::IOSRewardedInterstitial;
    unitid_big_banner = banner;
    // The big banner has an id member of its own, so changing the adapter's field is not enough
    // once that object exists.
    if (m_bigBanner) m_bigBanner->unitid_banner = banner;
    for (auto& id : unitid_banners) id = banner;
    for (auto& id : interstitialIds) id = inter;
    for (auto& [p, ids] : rewardUnitIds)
        for (auto& id : ids) id = reward;
    for (auto& [p, id] : rewardedInterstitialUnitIds) id = rewardInter;
}

// Start-up coroutine. Interstitials and the big banner are requested at once. The rewarded formats
// follow one placement at a time, with a random pause of 1 to 2.5 seconds before the first and
// after each, which spreads the load requests out. A placement without configured ids is skipped
// without a pause.
engine::Routine AdMob::Init() {
    m_bigBanner = std::make_unique<Admob_BigBanner>();
    m_bigBanner->Init(this, unitid_big_banner);
    // Has to come before the requests below, because they read the ids, and after the big banner
    // is created, so that its id is replaced too.
    if (Ads::DEBUG) SetSdkParamsDebug();
    // The lambda gets a weak reference on purpose: a shared copy would itself keep the token
    // alive, and the expiry check could never succeed.
    std::weak_ptr<bool> alive = m_alive;
    admob::MobileAds::Initialize([this, alive](const admob::InitializationStatus& s) {
        if (!alive.expired()) OnInitComplete(s);
    });
    RequestInterstitial();
    m_bigBanner->RequestBanner();
    co_await engine::WaitForSeconds(engine::Random::Range(1.f, 2.5f));
    // A copy of the manager's list, because the loops suspend between placements and the list
    // could change or disappear meanwhile. Without a manager it stays empty and no rewarded ad is
    // requested here.
    std::vector<AdPlacement> placements;
    if (Ads* ads = Ads::Instance.get()) placements = ads->rewardedVideoPlacements;
    for (AdPlacement p : placements) {
        if (!rewardedInterstitialUnitIds.contains(p)) continue;
        RequestRewardedInterstitialAd(p);
        co_await engine::WaitForSeconds(engine::Random::Range(1.f, 2.5f));
    }
    for (AdPlacement p : placements) {
        if (!rewardUnitIds.contains(p)) continue;
        RequestRewardAd(p);
        co_await engine::WaitForSeconds(engine::Random::Range(1.f, 2.5f));
    }
    co_await engine::NextFrame();
}

// Only logs the state of each mediation adapter. No request depends on it: Init sends the first
// loads right after starting the SDK, without waiting for this call.
void AdMob::OnInitComplete(const admob::InitializationStatus& status) {
    Logger::Log("admob OnInitComplete" + status.ToString());
    for (auto& [name, st] : status.getAdapterStatusMap())
        engine::Log::Info(
            "Adapter: " + name +
            (st.InitializationState == admob::AdapterState::NotReady ? " not ready." : " is initialized."));
}

// Interstitial and Banner have lists of their own; any other placement is looked up among the
// reward ids. A placement without a list or an index outside it gives an empty string, so the
// failure paths can pass an index they have not checked. With two ids, indexes 0 and 1 are valid
// and 2 gives the empty string.
std::string AdMob::GetPlacementId(AdPlacement placement, int idx) const {
    const std::vector<std::string>* list = nullptr;
    if (placement == AdPlacement::Interstitial)
        list = &interstitialIds;
    else if (placement == AdPlacement::Banner)
        list = &unitid_banners;
    else if (auto it = rewardUnitIds.find(placement); it != rewardUnitIds.end())
        list = &it->second;
    if (!list || idx < 0 || idx >= static_cast<int>(list->size())) return {};
    return (*list)[idx];
}

// ---- banner

bool AdMob::ShowBanner(AdTaskPtr task, int idIdx) {
    if (m_bannerTask) return true;
    // Hides the views first, so that a view shown earlier does not stay visible next to the one
    // chosen now.
    HideBanner();
    // Once a banner has loaded, later requests show that same view again. idIdx plays no part
    // then, and the task is reported at once because no load event will follow.
    if (m_currentBannerView) {
        m_currentBannerView->Show();
        if (task) task->OnAdCompletedSuccess(::Advertiser::AdMob);
        m_bannerTask.reset();
        return true;
    }
    if (unitid_banners.empty()) {
        HandOn(m_bannerTask, task);
        return false;
    }
    m_bannerTask = task;
    // Keeps the index inside the id list: with three ids, 5 becomes 2 and -1 becomes 0. The empty
    // list was handled above, so the upper bound is at least 0, as std::clamp requires.
    const int index = std::clamp(idIdx, 0, static_cast<int>(unitid_banners.size()) - 1);
    // Views are created in order up to the wanted index, which keeps banners[k] tied to
    // unitid_banners[k]. With one view present and index 2 wanted, views 1 and 2 are created, but
    // only view 2 is loaded.
    while (static_cast<int>(banners.size()) < index + 1) {
        const int k = static_cast<int>(banners.size());
        admob::AdSize size = CUtils::IsIpad()
                                 ? admob::AdSize::Banner()
                                 : admob::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
                                       admob::AdSize::FullWidth);
        auto view = admob::BannerView::Create(unitid_banners[k], size, admob::AdPosition::Bottom);
        banners.push_back(view);
        // Attached once, when the view is created and before its first LoadAd, so the load events
        // find their handlers in place.
        AttachBannerHandlers(view.get(), k);
    }
    banners[index]->LoadAd(admob::AdRequest{});
    GAWrapper::Ad_Banner_Req_Times();
    return true;
}

// The handlers capture the view as a raw pointer, since a shared one stored inside the view's own
// handlers would form a cycle and keep it alive. They settle whichever task m_bannerTask holds
// when the event arrives.
void AdMob::AttachBannerHandlers(admob::BannerView* view, int index) {
    const std::string unit = view->unitId();
    view->OnAdFailedToLoad = [this, view, unit](const admob::AdError& error) {
        if (!Ads::LimitBannerEvent)
            AdsAnalytics::AdEvent(GAAdAction::FailedShow, GAAdType::Banner, Name(), unit);
        view->Hide();
        // The member is cleared before the task is called, so a repeated event finds it empty and
        // cannot advance the same task twice.
        AdTaskPtr task = m_bannerTask;
        m_bannerTask.reset();
        if (task) task->ReqNextAd();
        engine::Log::Info("HandleFailedToReceiveAd event received with message: " + error.ToString());
    };
    view->OnAdLoaded = [this, view, unit, index]() {
        float scale = admob::MobileAds::GetDeviceScale();
        // Takes 15 units, scaled by the device scale, off the height in pixels: 150 pixels at
        // scale 2 gives 150 - 30 = 120. A scale of practically zero is treated as 1, so 15 is
        // taken off.
        Ads::BannerHeight = view->GetHeightInPixels() - (std::fabs(scale) < 0.0001f ? 15.f : 15.f * scale);
        if (GAWrapper::IsShowUIBanner() && UIBanner::Instance) UIBanner::Instance->Show();
        if (UIBanner* ui = UIBanner::Instance.get()) {
            ui->ResetSize();
            ui->UpdateSize();
        }
        const int screenH = engine::DeviceProfile::Current().screenHeight;
        Logger::Log(std::to_string(screenH) + "," +
                    std::to_string(static_cast<int>(Ads::BannerBottomMargin)) + "," +
                    std::to_string(static_cast<int>(screenH - Ads::BannerHeight - Ads::BannerBottomMargin)));
        // The handler has only the raw pointer; this finds the shared pointer that owns the view,
        // so that ShowBanner can use it again later.
        for (auto& b : banners)
            if (b.get() == view) m_currentBannerView = b;
        // A banner may arrive after banners have been disallowed. It then stays hidden but remains
        // the current view, and the task is settled in either case.
        if (Ads::CanShowBanner)
            view->Show();
        else
            view->Hide();
        AdTaskPtr task = m_bannerTask;
        m_bannerTask.reset();
        if (task) task->OnAdCompletedSuccess(::Advertiser::AdMob);
        Logger::Log("ShowBanner-done:" + Slot(::Advertiser::AdMob, index));
        Logger::Log("admob-showbanner");
        engine::Log::Info("HandleAdLoaded event received");
        engine::Log::Info("Ad Height: " + Logger::Number(view->GetHeightInPixels()) +
                          ", width: " + Logger::Number(view->GetWidthInPixels()));
        AdsAnalytics::AdEvent(GAAdAction::Loaded, GAAdType::Banner, Name(), unit);
        AdsAnalytics::AdEvent(GAAdAction::Show, GAAdType::Banner, Name(), unit);
        GAWrapper::Ad_Banner_Loaded_Times(AdapterClass(view->GetResponseInfo()));
        GAWrapper::Ad_Banner_Show_Times(AdapterClass(view->GetResponseInfo()));
    };
    view->OnAdOpening = [this, view, unit]() {
        AdsAnalytics::AdEvent(GAAdAction::Clicked, GAAdType::Banner, Name(), unit);
        GAWrapper::Ad_Banner_Click_Times(AdapterClass(view->GetResponseInfo()));
        // After a handled load the member is already empty, so this settles a task only if one is
        // still pending when the banner is opened.
        AdTaskPtr task = m_bannerTask;
        m_bannerTask.reset();
        if (task) task->OnAdCompletedSuccess(::Advertiser::AdMob);
    };
    view->OnAdClosed = []() {};
}

// Hides the views without destroying them and leaves the pending task alone. A banner still
// loading will therefore show itself on arrival if Ads::CanShowBanner allows it.
void AdMob::HideBanner() {
    for (auto& b : banners)
        if (b) b->Hide();
}

// ---- interstitials

void AdMob::RequestInterstitial() {
    // Gives each configured slot a fresh ad, destroying the one it replaces. Slots are overwritten
    // or appended in index order, so interstitials[i] belongs to interstitialIds[i].
    for (size_t i = 0; i < interstitialIds.size(); ++i) {
        auto ad = admob::InterstitialAd::Create(interstitialIds[i]);
        if (i < interstitials.size()) {
            if (interstitials[i]) interstitials[i]->Destroy();
            interstitials[i] = ad;
        } else {
            interstitials.push_back(ad);
        }
        // Raw for the handlers, because an ad that owned a shared pointer to itself through them
        // would never be freed.
        admob::InterstitialAd* raw = ad.get();
        ad->OnAdClosed = [this, raw]() {
            // The ad on screen decides the task it was shown for, and only once.
            if (AdTaskPtr task = TakeShowing(m_showingInterstitials, raw))
                task->OnAdCompletedSuccess(::Advertiser::AdMob);
            Logger::Log("HandleAdClosed event received. sender: " + raw->ToString() + ", args: EventArgs");
            RequestInterstitial();
        };
        ad->OnAdOpening = [this, raw]() {
            AdsAnalytics::AdEvent(GAAdAction::Show, GAAdType::Interstitial, Name(), raw->unitId());
            GAWrapper::Ad_Inter_Show_Times(AdapterClass(raw->GetResponseInfo()));
        };
        ad->OnAdLoaded = [raw]() { GAWrapper::Ad_Inter_Loaded_Times(AdapterClass(raw->GetResponseInfo())); };
        // A show the network could not start never closes: without this its requester would wait
        // for good, so the task goes on down the waterfall as at a show that found nothing loaded.
        ad->OnAdFailedToShow = [this, raw](const admob::AdError&) {
            if (AdTaskPtr task = TakeShowing(m_showingInterstitials, raw)) HandOn(m_interstitialTask, task);
            RequestInterstitial();
        };
        ad->LoadAd(admob::AdRequest{});
        if (GAWrapper::Inited) GAWrapper::Ad_Inter_Req_Times();
    }
}

// Returns true only when a show was started. Otherwise it requests new ads for later, records the
// failed show and hands the task on, so the waterfall does not wait for the load. An index out of
// range takes the same path as an ad that is not loaded.
bool AdMob::ShowInterstitial(AdTaskPtr task, int idIdx) {
    m_interstitialTask = task;
    if (idIdx >= 0 && idIdx < static_cast<int>(interstitials.size()) && interstitials[idIdx] &&
        interstitials[idIdx]->IsLoaded() && !OnScreen(m_showingInterstitials, interstitials[idIdx].get())) {
        // Recorded before Show, so that an event raised during the call already finds its entry.
        // The shared pointer in the entry keeps the object alive even if RequestInterstitial
        // replaces the slot meanwhile.
        PutShowing(m_showingInterstitials, {interstitials[idIdx].get(), task, interstitials[idIdx]});
        interstitials[idIdx]->Show();
        Logger::Log("ShowInterstitial-done:" + Slot(::Advertiser::AdMob, idIdx));
        if (idIdx < static_cast<int>(interstitialIds.size())) Logger::Log(interstitialIds[idIdx]);
        return true;
    }
    RequestInterstitial();
    AdsAnalytics::AdEvent(GAAdAction::FailedShow, GAAdType::Interstitial, Name(),
                          GetPlacementId(AdPlacement::Interstitial, idIdx));
    HandOn(m_interstitialTask, task);
    return false;
}

void AdMob::ResetInterstitialIds(int) {
    for (auto& ad : interstitials)
        if (ad) ad->Destroy();
    // Clearing lets the list shrink with the ids: after going from three ids to one,
    // RequestInterstitial alone would leave slots 1 and 2 behind.
    interstitials.clear();
    RequestInterstitial();
}

// ---- rewarded videos

void AdMob::RequestRewardAd(AdPlacement placement) {
    if (rewardUnitIds.empty()) return;
    auto idsIt = rewardUnitIds.find(placement);
    // A placement without ids of its own borrows those of the first placement in the map. The
    // return above for an empty map is what makes begin() valid here.
    const std::vector<std::string>& ids =
        idsIt != rewardUnitIds.end() ? idsIt->second : rewardUnitIds.begin()->second;
    // try_emplace leaves an existing entry as it is, so the full set of videos is created only at
    // the first request for the placement.
    auto [arrIt, created] = rewards.try_emplace(placement);
    auto& arr = arrIt->second;
    if (created)
        for (auto& id : ids) arr.push_back(admob::RewardedAd::Create(id));
    // Refills the slots that the close handler emptied; a video that has been watched is replaced
    // by a new object.
    for (size_t k = 0; k < arr.size() && k < ids.size(); ++k)
        if (!arr[k]) arr[k] = admob::RewardedAd::Create(ids[k]);
    for (size_t k = 0; k < arr.size(); ++k) {
        auto& ad = arr[k];
        // Loaded and showing videos are left as they are. The others are asked for again, which
        // also retries a slot whose last load failed.
        if (!ad || ad->IsLoaded() || ad->showing()) continue;
        ad->LoadAd(admob::AdRequest{});
        GAWrapper::Ad_Reward_Req_Times();
        AttachRewardHandlers(placement, static_cast<int>(k), ad);
    }
}

void AdMob::AttachRewardHandlers(AdPlacement placement, int k, const std::shared_ptr<admob::RewardedAd>& ad) {
    // Handlers are replaced, not added, when a request attaches them again: each event is handled once.
    admob::RewardedAd* raw = ad.get();
    const std::string unit = GetPlacementId(placement, k);
    ad->OnAdOpening = [raw, unit]() {
        AdsAnalytics::StartRewardTimer(unit);
        GAWrapper::Ad_Reward_Show_Times(AdapterClass(raw->GetResponseInfo()));
    };
    ad->OnUserEarnedReward = [this, raw, unit](const admob::Reward& r) {
        // The reward only marks the task. The close handler reads the mark and reports, so the
        // requester hears of the reward after the ad has closed.
        if (AdTaskPtr task = FindShowing(m_showingRewards, raw)) task->HasReward = true;
        Logger::Log("User rewarded with: " + Logger::Number(r.Amount) + " " + r.Type);
        AdsAnalytics::AdEvent(GAAdAction::RewardReceived, GAAdType::RewardedVideo, Name(), unit);
    };
    ad->OnAdClosed = [this, raw, unit, placement, k]() {
        // The Show event is sent at closing and not at opening because it carries the time
        // measured since OnAdOpening started the timer for this unit.
        int64_t duration = AdsAnalytics::StopRewardTimer(unit);
        AdsAnalytics::AdEvent(GAAdAction::Show, GAAdType::RewardedVideo, Name(), unit, duration);
        Logger::Log("ads Close");
        // The slot is emptied only if it still holds this very ad, so a late event cannot throw
        // away a newer one. The empty slot is what makes RequestRewardAd create a new video.
        if (auto it = rewards.find(placement);
            it != rewards.end() && k < static_cast<int>(it->second.size()) && it->second[k].get() == raw)
            it->second[k].reset();
        // A video closed early still counts as a completed request: if no reward event came,
        // HasReward is false, and the requester gets success without a reward.
        if (AdTaskPtr task = TakeShowing(m_showingRewards, raw))
            task->OnAdCompletedSuccess(task->HasReward, ::Advertiser::AdMob);
        RequestRewardAd(placement);
    };
    ad->OnAdLoaded = [raw]() { GAWrapper::Ad_Reward_Loaded_Times(AdapterClass(raw->GetResponseInfo())); };
    // As with interstitials: a show that could not start hands its task on instead of stranding it.
    ad->OnAdFailedToShow = [this, raw, placement](const admob::AdError&) {
        if (AdTaskPtr task = TakeShowing(m_showingRewards, raw)) HandOn(m_rewardedTask, task);
        RequestRewardAd(placement);
    };
}

// Tries only slot idIdx of the task's placement, even if another slot is loaded; a call without a
// task is looked up under Retry. If the slot cannot be shown, the placement's videos are requested
// for later and the task is handed on.
bool AdMob::ShowRewardedVideo(AdTaskPtr task, int idIdx) {
    m_rewardedTask = task;
    const AdPlacement placement = task ? task->Placement : AdPlacement::Retry;
    if (auto it = rewards.find(placement); it != rewards.end() && idIdx >= 0 &&
                                           idIdx < static_cast<int>(it->second.size()) && it->second[idIdx] &&
                                           it->second[idIdx]->IsLoaded() &&
                                           !OnScreen(m_showingRewards, it->second[idIdx].get())) {
        // Keep the ad alive while it is on screen, whatever happens to its entry.
        PutShowing(m_showingRewards, {it->second[idIdx].get(), task, it->second[idIdx]});
        it->second[idIdx]->Show();
        Logger::Log("ShowRewardedVideo-done:" + Slot(::Advertiser::AdMob, idIdx));
        return true;
    }
    RequestRewardAd(placement);
    AdsAnalytics::AdEvent(GAAdAction::FailedShow, GAAdType::RewardedVideo, Name(),
                          GetPlacementId(placement, idIdx));
    HandOn(m_rewardedTask, task);
    return false;
}

// True as soon as one slot is loaded, whichever it is. With slot 0 still loading and slot 1 loaded
// the answer is true, yet a show of index 0 hands its task on.
bool AdMob::IsRewardedVideoReady(AdPlacement placement) {
    auto it = rewards.find(placement);
    if (it == rewards.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [](auto& ad) { return ad && ad->IsLoaded(); });
}

void AdMob::RequestRewardedVideo(AdPlacement placement) {
    // A video loads only at start, after a close and at a failed show: one that failed to load is
    // asked for again here, one on its way is left to finish.
    if (auto it = rewards.find(placement); it != rewards.end())
        for (auto& ad : it->second)
            if (ad && (ad->IsLoaded() || ad->loading() || ad->showing())) return;
    // Reached only if no video of the placement is loaded, loading or showing; a single busy slot
    // is enough to skip the request for the whole placement.
    RequestRewardAd(placement);
}

// ---- rewarded interstitials

void AdMob::RequestRewardedInterstitialAd(AdPlacement placement) {
    // An entry appears only when a load is answered, so two calls made before that both start a
    // load. The second check, inside the completion, then drops the later ad.
    if (rewardedInterstitialAds.contains(placement)) return;
    auto unit = rewardedInterstitialUnitIds.find(placement);
    if (unit == rewardedInterstitialUnitIds.end() || unit->second.empty()) return;
    admob::RewardedInterstitialAd::LoadAd(
        unit->second, admob::AdRequest{},
        [this, placement, alive = std::weak_ptr<bool>(m_alive)](
            std::shared_ptr<admob::RewardedInterstitialAd> ad, std::optional<admob::AdError> error) {
            // The token is tested first, before the adapter is touched. A failed load leaves no
            // entry, so the next show attempt for the placement can request again.
            if (alive.expired() || error || !ad) return;
            // A second answer for the same load must not replace an ad already waiting or shown.
            if (rewardedInterstitialAds.contains(placement)) return;
            rewardedInterstitialAds[placement] = ad;
            admob::RewardedInterstitialAd* raw = ad.get();
            ad->OnAdFailedToPresentFullScreenContent = [this, placement, raw](const admob::AdError&) {
                engine::Log::Info("Rewarded interstitial ad has failed to present.");
                // Erases the entry only if it is still this ad. This has to precede the new
                // request, which returns at once while the placement has an entry; the dismissal
                // handler keeps the same order.
                if (auto it = rewardedInterstitialAds.find(placement);
                    it != rewardedInterstitialAds.end() && it->second.get() == raw)
                    rewardedInterstitialAds.erase(it);
                RequestRewardedInterstitialAd(placement);
                if (AdTaskPtr task = TakeShowing(m_showingRewardedInterstitials, raw))
                    task->OnAdCompletedSuccess(false, ::Advertiser::AdMob);
            };
            ad->OnAdDidPresentFullScreenContent = []() {
                engine::Log::Info("Rewarded interstitial ad has presented.");
            };
            ad->OnAdDidDismissFullScreenContent = [this, placement, raw]() {
                engine::Log::Info("Rewarded interstitial ad has dismissed presentation.");
                if (AdTaskPtr task = TakeShowing(m_showingRewardedInterstitials, raw))
                    task->OnAdCompletedSuccess(task->HasReward, ::Advertiser::AdMob);
                if (auto it = rewardedInterstitialAds.find(placement);
                    it != rewardedInterstitialAds.end() && it->second.get() == raw)
                    rewardedInterstitialAds.erase(it);
                RequestRewardedInterstitialAd(placement);
            };
            ad->OnPaidEvent = []() {
                engine::Log::Info("Rewarded interstitial ad has received a paid event.");
            };
        });
}

// The index is ignored, since a placement holds at most one rewarded interstitial. The result is
// true whether the ad is shown or the task is handed on, so it does not tell the two apart.
bool AdMob::ShowRewardedInterstitialAd(AdTaskPtr task, int) {
    m_rewardedInterstitialTask = task;
    const AdPlacement placement = task ? task->Placement : AdPlacement::Banner;
    auto it = rewardedInterstitialAds.find(placement);
    if (it != rewardedInterstitialAds.end() && !OnScreen(m_showingRewardedInterstitials, it->second.get())) {
        PutShowing(m_showingRewardedInterstitials, {it->second.get(), task, it->second});
        // The showing entry owns the task while the ad is up. The reward callback holds it weakly,
        // so it does not prolong the task's life and does nothing once the task is gone.
        std::weak_ptr<AdTask> weak = task;
        it->second->Show([weak](const admob::Reward& r) {
            engine::Log::Info("userEarnedRewardCallback." + r.Type + ", " + Logger::Number(r.Amount));
            float amount = static_cast<float>(r.Amount);
            // Only an amount other than zero counts as a reward: 1 sets the flag, 0 clears it. The
            // dismissal handler reads it later.
            if (auto t = weak.lock()) t->HasReward = std::fabs(static_cast<double>(amount)) > 0.001;
        });
        return true;
    }
    RequestRewardedInterstitialAd(placement);
    HandOn(m_rewardedInterstitialTask, task);
    return true;
}

// Only successful loads are stored, so an entry means a loaded ad. It remains while the ad is on
// screen, until it is dismissed or fails to present.
bool AdMob::IsRewardedInterstitialReady(AdPlacement placement) {
    return rewardedInterstitialAds.contains(placement);
}

// ---- big banner

bool AdMob::IsBigBannerReady() {
    return m_bigBanner && m_bigBanner->IsReady();
}

// The big banner object takes the task over. Before Init has created that object, the task moves
// on to its next slot instead.
bool AdMob::ShowBigBanner(AdTaskPtr task) {
    if (m_bigBanner)
        m_bigBanner->ShowBanner(task);
    else if (task)
        task->ReqNextAd();
    return true;
}

void AdMob::HideBigBanner() {
    if (m_bigBanner) m_bigBanner->HideBanner();
}

// Destroys the SDK objects but leaves the lists and pending tasks as they are. Rewarded ads get no
// explicit call; the adapter's references to them go with its maps.
void AdMob::OnDestroy() {
    for (auto& ad : interstitials)
        if (ad) ad->Destroy();
    for (auto& b : banners)
        if (b) b->Destroy();
    if (m_bigBanner) m_bigBanner->OnDestroy();
}
