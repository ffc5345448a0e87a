#pragma once
// The adapter of the third network, which addresses ads by placement name (the slot's unit index
// plays no part) and decides interstitial and rewarded tasks by its show-finished report.
#include <map>
#include <string>

#include "ads/AdBase.h"
#include "sdk/unityads/Advertisement.h"

class UnityAd : public AdBase, public unityads::IUnityAdsListener {
public:
    UnityAd();
    ~UnityAd() override;

    std::string gameId;
    std::string placementId_banner = "banner";
    std::string placementId_video = "video";
    std::map<AdPlacement, std::string> rewardIds;

    ::Advertiser Advertiser() const override { return ::Advertiser::UnityAd; }
    std::string Name() const override { return "Unity Ads"; }
    void InitSdkParams() override;
    engine::Routine Init() override;
    bool ShowBanner(AdTaskPtr task, int idIdx) override;
    void HideBanner() override;
    bool ShowInterstitial(AdTaskPtr task, int idIdx) override;
    bool ShowRewardedVideo(AdTaskPtr task, int idIdx) override;
    bool IsRewardedVideoReady(AdPlacement placement) override;
    std::string GetPlacementId(AdPlacement placement, int idx) const override;
    std::string GetPlacementId(AdPlacement placement) const;
    bool IsRewardPlacementId(const std::string& placementId) const;

    void OnUnityAdsReady(const std::string&) override {}
    void OnUnityAdsDidError(const std::string&) override {}
    void OnUnityAdsDidStart(const std::string&) override {}
    void OnUnityAdsDidFinish(const std::string& placementId, unityads::ShowResult showResult) override;

    const AdTaskPtr& BannerTask() const { return m_bannerTask; }

private:
    // A placement still on screen for one request is not shown for another, even when the SDK
    // calls it ready again: its finish report answers the first request, which is never dropped.
    bool OnScreen(const std::string& placementId) const;
    AdTaskPtr m_bannerTask, m_interstitialTask, m_rewardedTask;
    // The task each shown placement was shown for; its finish report decides that task only.
    std::map<std::string, AdTaskPtr> m_showing;
    bool m_listening = false;
};
