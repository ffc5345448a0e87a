/*
 * Serves interstitials, rewarded videos and banners from the audience SDK, with one full-screen ad
 * object per configured unit id. InitSdkParams has to fill the id lists before Init creates and
 * loads the ads. A full-screen show records the ad with its task, and the ad's callbacks later
 * find that task to report the result; a show that cannot start passes the task to HandOn and
 * returns false. Banners work differently: the view is created on request, and m_bannerTask holds
 * the one task waiting for its load.
 */
#include "ads/FBAd.h"

#include <algorithm>
#include <utility>

#include "ads/Ads.h"
#include "ads/AdsAnalytics.h"
#include "ads/AdsSettings.h"
#include "ads/Logger.h"
#include "ads/UIBanner.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {
std::string Slot(int idx) {
    return "FBAd_" + std::to_string(idx);
}
}  // namespace

engine::GameObject* FBAd::ManagerObject() const {
    Ads* ads = Ads::Instance.get();
    return ads ? ads->gameObject : nullptr;
}

void FBAd::InitSdkParams() {
    // On other platforms the id lists stay empty, so Init creates no ads and ShowBanner refuses at
    // its empty check.
    if (engine::DeviceProfile::Current().platform != engine::PlatformKind::Android) return;
    id_banners = AdsSettings::GetStringList("audience.banner_ids");
    id_interstitials = AdsSettings::GetStringList("audience.interstitial_ids");
    for (auto& [name, ids] : AdsSettings::GetStringListMap("audience.reward_ids"))
        if (auto p = AdPlacementFromName(name)) rewardIds[*p] = ids;
}

// Placements other than Interstitial and Banner are looked up among the rewarded ids. An unlisted
// placement or an index outside its list gives an empty string: with two ids, 0 and 1 are found,
// while -1 and 2 give "".
std::string FBAd::GetPlacementId(AdPlacement placement, int idx) const {
    const std::vector<std::string>* list = nullptr;
    if (placement == AdPlacement::Interstitial)
        list = &id_interstitials;
    else if (placement == AdPlacement::Banner)
        list = &id_banners;
    else if (auto it = rewardIds.find(placement); it != rewardIds.end())
        list = &it->second;
    if (!list || idx < 0 || idx >= static_cast<int>(list->size())) return {};
    return (*list)[idx];
}

// Spreads the loading out: interstitials at once, then a random pause of 1 to 2.5 s before the
// first rewarded placement and after each one that has ids. Three such placements make four
// pauses, 4 to 10 s in all.
engine::Routine FBAd::Init() {
    InitInterstitial();
    LoadInterstitial();
    co_await engine::WaitForSeconds(engine::Random::Range(1.f, 2.5f));
    std::vector<AdPlacement> placements;
    // Copied because the routine is suspended between placements; iterating over the manager's own
    // list would break if the manager went away or the list changed meanwhile.
    if (Ads* ads = Ads::Instance.get()) placements = ads->rewardedVideoPlacements;
    for (AdPlacement p : placements) {
        auto it = rewardIds.find(p);
        // Without ids the placement gets no entry in rewards, which is what makes
        // ShowRewardedVideo and IsRewardedVideoReady turn it down.
        if (it == rewardIds.end()) continue;
        rewards[p] = InitRewardedVideoOne(p, it->second);
        co_await engine::WaitForSeconds(engine::Random::Range(1.f, 2.5f));
    }
    co_await engine::NextFrame();
}

// ---- interstitials

void FBAd::InitInterstitial() {
    interstitialAds.clear();
    for (const std::string& id : id_interstitials) {
        auto ad = audience::InterstitialAd::Create(id);
        ad->Register(ManagerObject());
        // The close callback captures the raw pointer as a lookup key. A shared pointer stored in
        // the ad's own callback would keep the ad alive forever.
        audience::InterstitialAd* raw = ad.get();
        ad->InterstitialAdDidLoad = [this, id]() {
            Logger::Log("Interstitial ad loaded.");
            AdsAnalytics::AdEvent(GAAdAction::Loaded, GAAdType::Interstitial, Name(), id);
        };
        ad->InterstitialAdDidFailWithError = [](const std::string& e) {
            Logger::Log("Interstitial ad failed to load with error: " + e);
        };
        ad->InterstitialAdWillLogImpression = []() { Logger::Log("Interstitial ad logged impression."); };
        ad->InterstitialAdDidClick = [this, id]() {
            Logger::Log("Interstitial ad clicked.");
            AdsAnalytics::AdEvent(GAAdAction::Clicked, GAAdType::Interstitial, Name(), id);
        };
        ad->InterstitialAdDidClose = [this, raw]() {
            Logger::Log("Interstitial ad closed.");
            // The task is completed at close, not when Show succeeds. It is taken from the record
            // of this ad because m_interstitialTask may already hold the task of a later show.
            if (AdTaskPtr task = TakeShowing(m_showingInterstitials, raw))
                task->OnAdCompletedSuccess(::Advertiser::FBAd);
            LoadInterstitial();
        };
        interstitialAds.push_back(ad);
    }
}

void FBAd::LoadInterstitial() {
    for (size_t i = 0; i < interstitialAds.size(); ++i) {
        auto& ad = interstitialAds[i];
        // Ads that are ready are left as they are, so the same method does for the first load, the
        // reload after a close and the retry after a failed show.
        if (ad->IsValid()) continue;
        AdsAnalytics::AdEvent(GAAdAction::Request, GAAdType::Interstitial, Name(),
                              GetPlacementId(AdPlacement::Interstitial, static_cast<int>(i)));
        ad->LoadAd();
    }
}

bool FBAd::ShowInterstitial(AdTaskPtr task, int idIdx) {
    m_interstitialTask = task;
    // Fetched before the index is checked, since the failure event below carries it too; an index
    // out of range simply gives an empty id.
    const std::string id = GetPlacementId(AdPlacement::Interstitial, idIdx);
    // The network refuses a show only through Show's answer; a refused show never closes, so it
    // is treated as a show that found nothing to show.
    if (idIdx >= 0 && idIdx < static_cast<int>(interstitialAds.size()) && interstitialAds[idIdx]->IsValid() &&
        !OnScreen(m_showingInterstitials, interstitialAds[idIdx].get()) && interstitialAds[idIdx]->Show()) {
        PutShowing(m_showingInterstitials, {interstitialAds[idIdx].get(), task, interstitialAds[idIdx]});
        AdsAnalytics::AdEvent(GAAdAction::Show, GAAdType::Interstitial, Name(), id);
        Logger::Log("ShowInterstitial-done:" + Slot(idIdx));
        return true;
    }
    // Reached for a bad index, an ad that is not valid or is already on screen, and a refused
    // show. The reload covers every interstitial that is not valid, not just the one asked for.
    LoadInterstitial();
    AdsAnalytics::AdEvent(GAAdAction::FailedShow, GAAdType::Interstitial, Name(), id);
    HandOn(m_interstitialTask, task);
    return false;
}

// ---- rewarded videos

std::vector<std::shared_ptr<audience::RewardedVideoAd>> FBAd::InitRewardedVideoOne(
    AdPlacement, const std::vector<std::string>& ids) {
    std::vector<std::shared_ptr<audience::RewardedVideoAd>> out;
    for (const std::string& id : ids) {
        auto ad = audience::RewardedVideoAd::Create(id);
        ad->Register(ManagerObject());
        audience::RewardedVideoAd* raw = ad.get();
        // Reports a result to the task this ad was shown for. With last false the record stays, so
        // a later callback still finds the task; with last true it is taken out. A video watched
        // to its end thus reports true, possibly twice, before the close reports false, while one
        // closed early reports only false.
        auto decide = [this, raw](bool rewarded, bool last) {
            AdTaskPtr task = last ? TakeShowing(m_showingRewards, raw) : FindShowing(m_showingRewards, raw);
            if (task) task->OnAdCompletedSuccess(rewarded, ::Advertiser::FBAd);
        };
        ad->RewardedVideoAdDidLoad = [this, id]() {
            Logger::Log("RewardedVideo ad loaded.");
            AdsAnalytics::AdEvent(GAAdAction::Loaded, GAAdType::RewardedVideo, Name(), id);
        };
        ad->RewardedVideoAdDidFailWithError = [](const std::string& e) {
            Logger::Log("RewardedVideo ad failed to load with error: " + e);
        };
        ad->RewardedVideoAdWillLogImpression = []() { Logger::Log("RewardedVideo ad logged impression."); };
        ad->RewardedVideoAdDidClick = [this, id]() {
            Logger::Log("RewardedVideo ad clicked.");
            AdsAnalytics::AdEvent(GAAdAction::Clicked, GAAdType::RewardedVideo, Name(), id);
        };
        ad->RewardedVideoAdComplete = [decide]() {
            decide(true, false);
            Logger::Log("RewardedVideo ad complete.");
        };
        ad->RewardedVideoAdDidSucceed = [this, decide, id]() {
            decide(true, false);
            AdsAnalytics::AdEvent(GAAdAction::RewardReceived, GAAdType::RewardedVideo, Name(), id);
            Logger::Log("RewardedVideo ad Succeed.");
        };
        ad->RewardedVideoAdDidClose = [this, decide, raw, id]() {
            // Comes before the reload so that the finished show is off the record by the time this
            // ad can be shown again.
            decide(false, true);
            Logger::Log("RewardedVideo ad closed.");
            raw->LoadAd();
            AdsAnalytics::AdEvent(GAAdAction::Request, GAAdType::RewardedVideo, Name(), id);
        };
        ad->LoadAd();
        AdsAnalytics::AdEvent(GAAdAction::Request, GAAdType::RewardedVideo, Name(), id);
        out.push_back(ad);
    }
    return out;
}

bool FBAd::ShowRewardedVideo(AdTaskPtr task, int idIdx) {
    m_rewardedTask = task;
    // A null task is accepted and uses the ads of the Retry placement.
    const AdPlacement placement = task ? task->Placement : AdPlacement::Retry;
    const std::string id = GetPlacementId(placement, idIdx);
    if (auto it = rewards.find(placement);
        it != rewards.end() && idIdx >= 0 && idIdx < static_cast<int>(it->second.size())) {
        auto& ad = it->second[idIdx];
        // A refused show falls through, as at an invalid ad.
        if (ad->IsValid() && !OnScreen(m_showingRewards, ad.get()) && ad->Show()) {
            PutShowing(m_showingRewards, {ad.get(), task, ad});
            AdsAnalytics::AdEvent(GAAdAction::Show, GAAdType::RewardedVideo, Name(), id);
            Logger::Log("ShowRewardedVideo-done:" + Slot(idIdx));
            return true;
        }
        // Only the requested ad is reloaded, unlike the interstitials. For an unknown placement or
        // a bad index this is skipped and just the failure is reported.
        ad->LoadAd();
        AdsAnalytics::AdEvent(GAAdAction::Request, GAAdType::RewardedVideo, Name(), id);
    }
    AdsAnalytics::AdEvent(GAAdAction::FailedShow, GAAdType::RewardedVideo, Name(), id);
    HandOn(m_rewardedTask, task);
    return false;
}

bool FBAd::IsRewardedVideoReady(AdPlacement placement) {
    auto it = rewards.find(placement);
    if (it == rewards.end()) return false;
    // One valid ad among the placement's ids is enough, whatever its index, so a show with a
    // particular idIdx can still fail after this returned true.
    return std::any_of(it->second.begin(), it->second.end(), [](auto& ad) { return ad && ad->IsValid(); });
}

// ---- banners

bool FBAd::ShowBanner(AdTaskPtr task, int idIdx) {
    // A load in progress blocks a second one; without this check DisposeBanners below would remove
    // the view that the waiting task depends on.
    if (m_bannerTask) return true;
    if (id_banners.empty()) {
        HandOn(m_bannerTask, task);
        return false;
    }
    m_bannerTask = task;
    DisposeBanners();
    // Unlike the full-screen shows, the index is clamped: with two ids, 5 becomes 1 and -1 becomes
    // 0. The empty check above must stay ahead of this, as clamp is undefined when its upper bound
    // is below its lower one.
    const int index = std::clamp(idIdx, 0, static_cast<int>(id_banners.size()) - 1);
    // Growing the vector can leave null slots before index, which is why the dispose loops test
    // each view.
    if (static_cast<int>(banners.size()) < index + 1) banners.resize(index + 1);
    auto view = audience::AdView::Create(id_banners[index], audience::AdSize::BANNER_HEIGHT_50);
    view->Register(ManagerObject());
    banners[index] = view;
    audience::AdView* raw = view.get();
    const std::string pid = GetPlacementId(AdPlacement::Banner, index);
    view->AdViewDidLoad = [this, raw, pid, index]() {
        Logger::Log("FacebookBannerAd view loaded.");
        if (UIBanner* ui = UIBanner::Instance.get()) ui->ResetSize(35);
        // With CanShowBanner off the view is loaded but not put on screen, and the task is
        // completed all the same.
        if (Ads::CanShowBanner) raw->Show(audience::AdPosition::BOTTOM);
        // The member is cleared before the task is answered: the answer may lead straight to
        // another ShowBanner, which a set m_bannerTask would stop at once.
        AdTaskPtr t = m_bannerTask;
        m_bannerTask.reset();
        if (t) t->OnAdCompletedSuccess(::Advertiser::FBAd);
        AdsAnalytics::AdEvent(GAAdAction::Loaded, GAAdType::Banner, Name(), pid);
        AdsAnalytics::AdEvent(GAAdAction::Show, GAAdType::Banner, Name(), pid);
        Logger::Log("ShowBanner-done:" + Slot(index));
    };
    view->AdViewDidFailWithError = [this, pid](const std::string& e) {
        Logger::Log("Ad view failed to load with error: " + e);
        AdTaskPtr t = m_bannerTask;
        m_bannerTask.reset();
        if (t) t->ReqNextAd();
        if (!Ads::LimitBannerEvent)
            AdsAnalytics::AdEvent(GAAdAction::FailedShow, GAAdType::Banner, Name(), pid);
    };
    view->AdViewWillLogImpression = []() { Logger::Log("Ad view logged impression."); };
    view->AdViewDidClick = [this, pid]() {
        Logger::Log("Ad view clicked.");
        AdsAnalytics::AdEvent(GAAdAction::Clicked, GAAdType::Banner, Name(), pid);
    };
    view->LoadAd();
    return true;
}

// Empties the slots but leaves m_bannerTask alone, because ShowBanner has already stored its new
// task there when it calls this.
void FBAd::DisposeBanners() {
    for (auto& v : banners) {
        if (v) v->Dispose();
        v.reset();
    }
}

void FBAd::HideBanner() {
    DisposeBanners();
    // A disposed view never answers: the task that waited for its load goes on down the waterfall.
    if (AdTaskPtr t = std::exchange(m_bannerTask, nullptr)) t->ReqNextAd();
}

// The callbacks capture this object, so each view and ad is disposed before it goes away.
void FBAd::OnDestroy() {
    for (auto& v : banners)
        if (v) v->Dispose();
    for (auto& a : interstitialAds)
        if (a) a->Dispose();
    for (auto& [p, arr] : rewards)
        for (auto& a : arr)
            if (a) a->Dispose();
    Logger::Log("FBAd was destroyed!");
}
