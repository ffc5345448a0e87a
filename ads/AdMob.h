/*
 * Keeps, for each format, the configured unit ids beside the ads made from them, matched by index
 * or placement, together with the records that tie an ad on screen to its task. InitSdkParams runs
 * before Init, which starts the loads; from then on the Show methods use up ads and the SDK's
 * events request new ones.
 */
#pragma once
// The adapter of the mediation network, the only one the shipped settings create.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdBase.h"
#include "ads/Admob_BigBanner.h"
#include "sdk/admob/MobileAds.h"

class AdMob : public AdBase {
public:
    // Settings of the build.
    std::string appid;
    std::vector<std::string> unitid_banners;
    std::string unitid_big_banner;
    std::vector<std::string> interstitialIds;
    std::map<AdPlacement, std::vector<std::string>> rewardUnitIds;
    std::map<AdPlacement, std::string> rewardedInterstitialUnitIds;

    // Run-time state.
    std::vector<std::shared_ptr<admob::BannerView>> banners;
    std::vector<std::shared_ptr<admob::InterstitialAd>> interstitials;
    // Slot k is made from id k of the list used for the placement. A slot is null after its video
    // has closed until the next request, so test it before use.
    std::map<AdPlacement, std::vector<std::shared_ptr<admob::RewardedAd>>> rewards;
    // At most one ad per placement, present from a successful load until it is dismissed or fails
    // to present.
    std::map<AdPlacement, std::shared_ptr<admob::RewardedInterstitialAd>> rewardedInterstitialAds;

    ::Advertiser Advertiser() const override { return ::Advertiser::AdMob; }
    std::string Name() const override { return "admob"; }
    void InitSdkParams() override;
    engine::Routine Init() override;
    void ResetInterstitialIds(int param) override;
    bool IsBigBannerReady() override;
    bool ShowBigBanner(AdTaskPtr task) override;
    void HideBigBanner() override;
    bool ShowBanner(AdTaskPtr task, int idIdx) override;
    void HideBanner() override;
    bool ShowInterstitial(AdTaskPtr task, int idIdx) override;
    bool ShowRewardedVideo(AdTaskPtr task, int idIdx) override;
    bool IsRewardedVideoReady(AdPlacement placement) override;
    void RequestRewardedVideo(AdPlacement placement) override;
    bool ShowRewardedInterstitialAd(AdTaskPtr task, int idIdx) override;
    bool IsRewardedInterstitialReady(AdPlacement placement) override;
    void OnDestroy() override;
    std::string GetPlacementId(AdPlacement placement, int idx) const override;

    void SetSdkParamsDebug();
    void OnInitComplete(const admob::InitializationStatus& status);
    void RequestInterstitial();
    void RequestRewardAd(AdPlacement placement);
    void RequestRewardedInterstitialAd(AdPlacement placement);

    const AdTaskPtr& BannerTask() const { return m_bannerTask; }
    const std::shared_ptr<admob::BannerView>& CurrentBannerView() const { return m_currentBannerView; }
    // Null until Init has created it; the adapter keeps ownership.
    Admob_BigBanner* BigBanner() const { return m_bigBanner.get(); }

private:
    void AttachBannerHandlers(admob::BannerView* view, int index);
    void AttachRewardHandlers(AdPlacement placement, int k, const std::shared_ptr<admob::RewardedAd>& ad);
    static std::string AdapterClass(const std::optional<admob::ResponseInfo>& info);

    // Banner events settle m_bannerTask. The other three only note the latest request of their
    // format; closing events find their task in the showing lists.
    AdTaskPtr m_bannerTask, m_interstitialTask, m_rewardedTask, m_rewardedInterstitialTask;
    std::unique_ptr<Admob_BigBanner> m_bigBanner;
    // The banner view that loaded last; once set, ShowBanner reuses it.
    std::shared_ptr<admob::BannerView> m_currentBannerView;
    // One entry per ad on screen, added just before Show and removed by its closing or failing
    // event.
    std::vector<Showing<admob::InterstitialAd>> m_showingInterstitials;
    std::vector<Showing<admob::RewardedAd>> m_showingRewards;
    std::vector<Showing<admob::RewardedInterstitialAd>> m_showingRewardedInterstitials;
    // The SDK keeps its start-up and rewarded-interstitial completions past the adapter's life;
    // they check this token before they touch the adapter.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
