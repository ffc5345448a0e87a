/*
 * Serves banner, interstitial and rewarded requests through a listener-based ads SDK. Init starts
 * the SDK, registers this object as listener and loads the ads. Each Show method either passes the
 * task to HandOn and returns false, or shows the ad and returns true. For interstitials and
 * rewarded videos m_showing links the placement name to its task until OnUnityAdsDidFinish removes
 * the entry, settles the task and loads the placement again.
 */
#include "ads/UnityAd.h"

#include "ads/Ads.h"
#include "ads/AdsAnalytics.h"
#include "ads/AdsSettings.h"
#include "ads/Logger.h"
#include "ads/UIBanner.h"
#include "engine/core/Random.h"

using unityads::Advertisement;
using unityads::ShowResult;

namespace {
const char* TF(bool b) {
    return b ? "True" : "False";
}
std::string Slot(int idx) {
    return "UnityAd_" + std::to_string(idx);
}
}  // namespace

UnityAd::UnityAd() {
    gameId = AdsSettings::GetString("unityads.game_id");
    // Names that match no AdPlacement are dropped, so rewardIds holds known placements only.
    for (auto& [name, id] : AdsSettings::GetStringMap("unityads.reward_ids"))
        if (auto p = AdPlacementFromName(name)) rewardIds[*p] = id;
}

UnityAd::~UnityAd() {
    // The SDK holds a raw pointer to this object, which must be withdrawn before the object goes
    // away; m_listening is true only if Init got as far as registering.
    if (m_listening) Advertisement::RemoveListener(this);
}

void UnityAd::InitSdkParams() {
    // Replaces the defaults from the header. It has to run before Init, which loads the video
    // placement by the name it finds then.
    placementId_banner = "Banner_Android";
    placementId_video = "Interstitial_Android";
}

engine::Routine UnityAd::Init() {
    const bool supported = Advertisement::isSupported();
    Logger::Log(std::string("Advertisement.isSupported: ") + TF(supported));
    if (supported) {
        Logger::Log(gameId);
        Advertisement::Initialize(gameId);
        Advertisement::AddListener(this);
        m_listening = true;
        Advertisement::Load(placementId_video);
        // Puts 1 to 2.5 seconds between the interstitial load and the rewarded loads, so rewarded
        // videos cannot be ready right after Init starts.
        co_await engine::WaitForSeconds(engine::Random::Range(1.f, 2.5f));
        for (auto& [p, id] : rewardIds) Advertisement::Load(id);
        Logger::Log(TF(Advertisement::isInitialized()));
    }
    // Reached on unsupported devices too, so the routine takes at least one frame either way.
    co_await engine::NextFrame();
}

// Exact lookup: a placement without a rewarded id gives an empty string, and the index is ignored.
std::string UnityAd::GetPlacementId(AdPlacement placement, int) const {
    if (placement == AdPlacement::Interstitial) return placementId_video;
    if (placement == AdPlacement::Banner) return placementId_banner;
    auto it = rewardIds.find(placement);
    return it == rewardIds.end() ? std::string() : it->second;
}

// Lookup with a fallback: an unlisted placement gets the id of the lowest AdPlacement key in the
// map, and the result is empty only if that id is empty or the map has no entries. With just Retry
// mapped to "r", SkipReward also yields "r".
std::string UnityAd::GetPlacementId(AdPlacement placement) const {
    if (auto it = rewardIds.find(placement); it != rewardIds.end()) return it->second;
    return rewardIds.empty() ? std::string() : rewardIds.begin()->second;
}

bool UnityAd::IsRewardPlacementId(const std::string& placementId) const {
    for (auto& [p, id] : rewardIds)
        if (id == placementId) return true;
    return false;
}

bool UnityAd::ShowBanner(AdTaskPtr task, int idIdx) {
    if (m_bannerTask) return true;
    // Held until a finish report for the banner takes it out or the not-ready branch below clears
    // it.
    m_bannerTask = task;
    if (!Advertisement::IsReady(placementId_banner)) {
        if (Ads::DEBUG)
            AdsAnalytics::AdEvent(GAAdAction::FailedShow, GAAdType::Banner, Name(), placementId_banner);
        HandOn(m_bannerTask, task);
        // Without this the check at the top would answer the next request with true although no
        // banner was shown.
        m_bannerTask.reset();
        return false;
    }
    Advertisement::Banner::SetPosition(unityads::BannerPosition::BOTTOM_CENTER);
    Advertisement::Banner::Show(placementId_banner);
    AdsAnalytics::AdEvent(GAAdAction::Show, GAAdType::Banner, Name(), placementId_banner);
    if (UIBanner* ui = UIBanner::Instance.get()) ui->ResetSize(35);
    Logger::Log("ShowBanner-done:" + Slot(idIdx));
    return true;
}

void UnityAd::HideBanner() {
    Advertisement::Banner::Hide(false);
}

bool UnityAd::ShowInterstitial(AdTaskPtr task, int idIdx) {
    m_interstitialTask = task;
    const bool ready = Advertisement::IsReady(placementId_video);
    Logger::Log(std::string("[ShowInterstitial] Advertisement.IsReady: ") + TF(ready));
    // A placement that is ready but still in m_showing is refused as well; otherwise the
    // assignment below would overwrite the first request's task.
    if (!ready || OnScreen(placementId_video)) {
        AdsAnalytics::AdEvent(GAAdAction::FailedShow, GAAdType::Interstitial, Name(), placementId_video);
        HandOn(m_interstitialTask, task);
        return false;
    }
    // Recorded before Show, so that a finish report finds its task however early it arrives.
    m_showing[placementId_video] = task;
    Advertisement::Show(placementId_video);
    Logger::Log("videoId show ----------------------- ");
    AdsAnalytics::AdEvent(GAAdAction::Show, GAAdType::Interstitial, Name(), placementId_video);
    Logger::Log("ShowInterstitial-done:" + Slot(idIdx));
    return true;
}

bool UnityAd::ShowRewardedVideo(AdTaskPtr task, int idIdx) {
    m_rewardedTask = task;
    // A request without a task is treated as one for Retry.
    const AdPlacement placement = task ? task->Placement : AdPlacement::Retry;
    const std::string id = GetPlacementId(placement);
    const bool ready = !id.empty() && Advertisement::IsReady(id);
    Logger::Log(std::string("[ShowRewardedVideo] Advertisement.IsReady: ") + TF(ready));
    // The check uses the resolved id, not the placement, so two placements that fall back to the
    // same id cannot be on screen together.
    if (!ready || OnScreen(id)) {
        AdsAnalytics::AdEvent(GAAdAction::FailedShow, GAAdType::RewardedVideo, Name(),
                              GetPlacementId(placement, idIdx));
        HandOn(m_rewardedTask, task);
        return false;
    }
    m_showing[id] = task;
    Advertisement::Show(id);
    Logger::Log("-------------------------------Show_UnityAd");
    AdsAnalytics::AdEvent(GAAdAction::Show, GAAdType::RewardedVideo, Name(),
                          GetPlacementId(placement, idIdx));
    Logger::Log("ShowRewardedVideo-done:" + Slot(idIdx));
    return true;
}

bool UnityAd::OnScreen(const std::string& placementId) const {
    return m_showing.contains(placementId);
}

bool UnityAd::IsRewardedVideoReady(AdPlacement placement) {
    const std::string id = GetPlacementId(placement);
    return !id.empty() && Advertisement::IsReady(id);
}

void UnityAd::OnUnityAdsDidFinish(const std::string& placementId, ShowResult showResult) {
    if (placementId == placementId_banner) {
        // Empties the member before the task is called, so a banner request made from inside that
        // call is not blocked by the old task.
        AdTaskPtr t = std::exchange(m_bannerTask, nullptr);
        if (t) {
            if (showResult == ShowResult::Failed)
                t->ReqNextAd();
            else
                t->OnAdCompletedSuccess(::Advertiser::UnityAd);
        }
        return;
    }
    if (IsRewardPlacementId(placementId)) {
        // Only the show this adapter started for its task decides that task, once.
        AdTaskPtr t;
        if (auto it = m_showing.find(placementId); it != m_showing.end()) {
            t = it->second;
            // Erased before the task is called: a follow-up show of the same placement from within
            // that call would otherwise be refused by OnScreen.
            m_showing.erase(it);
        }
        switch (showResult) {
            case ShowResult::Failed:
                Logger::LogError("Video failed to show");
                // Only a failure asks for another ad; a skipped video ends the task below with
                // false, meaning no reward.
                if (t) t->ReqNextAd();
                break;
            case ShowResult::Skipped:
                Logger::LogWarning("Video was skipped - Do NOT reward the player");
                if (t) t->OnAdCompletedSuccess(false, ::Advertiser::UnityAd);
                break;
            case ShowResult::Finished:
                Logger::Log("Video completed - Offer a reward to the player");
                if (t) t->OnAdCompletedSuccess(true, ::Advertiser::UnityAd);
                AdsAnalytics::AdEvent(GAAdAction::RewardReceived, GAAdType::RewardedVideo, Name(),
                                      placementId);
                break;
        }
        // Runs after every outcome, and also when no task was found, so that the placement can
        // become ready again.
        Advertisement::Load(placementId);
        return;
    }
    if (placementId == placementId_video) {
        AdTaskPtr t;
        if (auto it = m_showing.find(placementId); it != m_showing.end()) {
            t = it->second;
            m_showing.erase(it);
        }
        if (t) {
            // An interstitial has no reward to withhold, so skipped and finished both count as
            // completed.
            if (showResult == ShowResult::Failed)
                t->ReqNextAd();
            else
                t->OnAdCompletedSuccess(::Advertiser::UnityAd);
        }
        Advertisement::Load(placementId);
    }
}
