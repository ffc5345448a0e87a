/*
 * Declares an ad adapter that holds everything it needs for three ad formats: the id lists, the
 * SDK objects, and the tasks. The overrides take a task and an index, so the caller picks the slot
 * and the adapter answers with a bool. SDK objects are held through shared_ptr, so one taken out
 * of a list stays alive for as long as another holder keeps it.
 */
#pragma once
// The adapter of the second network: banners (ad views re-created at every show), interstitials
// and rewarded videos by placement id. Created only when the network is enabled.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdBase.h"
#include "sdk/audience/AudienceNetwork.h"

class FBAd : public AdBase {
public:
    std::vector<std::string> id_banners;
    std::vector<std::string> id_interstitials;
    // One placement can have several ids, so a rewarded id is addressed by placement and then by
    // position; banners and interstitials need the position alone.
    std::map<AdPlacement, std::vector<std::string>> rewardIds;

    std::vector<std::shared_ptr<audience::AdView>> banners;
    std::vector<std::shared_ptr<audience::InterstitialAd>> interstitialAds;
    std::map<AdPlacement, std::vector<std::shared_ptr<audience::RewardedVideoAd>>> rewards;

    ::Advertiser Advertiser() const override { return ::Advertiser::FBAd; }
    std::string Name() const override { return "fb ad"; }
    void InitSdkParams() override;
    engine::Routine Init() override;
    bool ShowBanner(AdTaskPtr task, int idIdx) override;
    void HideBanner() override;
    bool ShowInterstitial(AdTaskPtr task, int idIdx) override;
    bool ShowRewardedVideo(AdTaskPtr task, int idIdx) override;
    bool IsRewardedVideoReady(AdPlacement placement) override;
    void OnDestroy() override;
    std::string GetPlacementId(AdPlacement placement, int idx) const override;

    void InitInterstitial();
    void LoadInterstitial();
    std::vector<std::shared_ptr<audience::RewardedVideoAd>> InitRewardedVideoOne(
        AdPlacement adsPos, const std::vector<std::string>& rewardedvideo_placement_ids);

    // Returns a reference to the member, so what the caller sees changes with it; copy the pointer
    // to keep the task.
    const AdTaskPtr& BannerTask() const { return m_bannerTask; }

private:
    engine::GameObject* ManagerObject() const;
    void DisposeBanners();
    AdTaskPtr m_bannerTask, m_interstitialTask, m_rewardedTask;
    std::vector<Showing<audience::InterstitialAd>> m_showingInterstitials;
    std::vector<Showing<audience::RewardedVideoAd>> m_showingRewards;
};
