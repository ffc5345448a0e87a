#pragma once
// The one ad manager: creates the network adapters, keeps a waterfall per format and rewarded
// placement built from the remote order strings, starts one task per request and decides when an
// interstitial may be offered. Screens call only the placement-level operations here.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdBase.h"
#include "ads/AdTask.h"
#include "ads/AdTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/PerWorld.h"
#include "engine/core/WallClock.h"
#include "engine/core/WorldInstance.h"

class Ads : public engine::Behaviour {
public:
    static inline engine::WorldInstance<Ads> Instance;
    struct CanShowBannerFlag;
    static inline engine::WorldValue<bool, CanShowBannerFlag> CanShowBanner{false};
    struct BannerHeightFlag;
    static inline engine::WorldValue<float, BannerHeightFlag> BannerHeight{50.f};
    struct BannerTopMarginFlag;
    static inline engine::WorldValue<float, BannerTopMarginFlag> BannerTopMargin{10.f};
    struct BannerBottomMarginFlag;
    static inline engine::WorldValue<float, BannerBottomMarginFlag> BannerBottomMargin{10.f};
    struct InterBiddingFlag;
    static inline engine::WorldValue<bool, InterBiddingFlag> InterBidding{true};
    struct RewardBiddingFlag;
    static inline engine::WorldValue<bool, RewardBiddingFlag> RewardBidding{true};
    struct LimitBannerEventFlag;
    static inline engine::WorldValue<bool, LimitBannerEventFlag> LimitBannerEvent{true};
    // The ad layer's debug mode; the build setting "ads.debug" at creation of the manager.
    struct DEBUGFlag;
    static inline engine::WorldValue<bool, DEBUGFlag> DEBUG{false};

    static float BannerAreaHeight() { return BannerHeight + BannerTopMargin + BannerBottomMargin; }
    bool IsShowUIBanner() const;
    static bool IsIDFAFinished() { return true; }

    // Configuration lists, fixed when the manager is built (set them inside the build scope).
    std::vector<Advertiser> adDisabled{Advertiser::FBAd, Advertiser::UnityAd};
    std::vector<Advertiser> bannerDisabled{Advertiser::FBAd};
    std::vector<Advertiser> interstitialDisabled;
    std::vector<Advertiser> rewardedVideoDisabled;
    std::vector<AdPlacement> rewardedVideoPlacements{AdPlacement::Retry};

    // The game's manager on go, as the main scene builds it: every rewarded placement the game asks
    // for (the failure screen's, the HUD's skip button's, the reward scenes' and the shop's) has a
    // waterfall of its own, so each button can tell when its video is ready. configure may change
    // the lists further before the manager wakes. The ads tool builds its manager here too, so what
    // it prints is what the game uses.
    static Ads* AddForGame(engine::GameObject* go, const std::function<void(Ads&)>& configure = {});

    engine::DateTime LastInterstitialTime;
    int LastRewardVideoLevel = 0;

    void ShowBanner(AdCallback callback);
    void HideBanner();
    virtual bool IsBigBannerReady();
    virtual bool ShowBigBanner(AdCallback callback);
    virtual void HideBigBanner();
    bool CanPlayInterstitial(int level);
    void GetInterstitialConfig(int& ruler, int& startLevel, int& timeInterval, int& levelInterval);
    void ShowInterstitial(AdCallback callback);
    void PlayedInterstitialAds(int level);
    void ShowRewardedVideo(AdCallback callback, AdPlacement placement);
    bool IsRewardedVideoReady(AdPlacement placement);
    // Has the networks of the placement's waterfall load a video for it where none is loaded or on
    // its way, so that a screen about to offer one (the shop) finds it ready: a video that failed to
    // load is otherwise asked for again only by a show that then fails.
    void RequestRewardedVideo(AdPlacement placement);
    virtual void ShowRewardedInterstitialAd(AdCallback callback, AdPlacement placement);
    virtual bool IsRewardedInterstitialReady(AdPlacement placement);
    void ResetInterstitialIds(int param);
    void OnTaskCompleted(AdTask* task);

    void ParseCfg(const std::string& cs);
    void SortBanner();
    void SortInterstitial();
    void SortRewardedVideo();
    void SortAdmob();
    void InitControl();

    // Read access for the widgets, the tool and the tests.
    const AdList& BannerAds() const { return *m_bannerAds; }
    const AdList& InterstitialAds() const { return *m_interstitialAds; }
    const std::map<AdPlacement, AdListPtr>& RewardedVideoAds() const { return m_rewardedVideoAds; }
    const AdList& AdmobAds() const { return *m_admob; }
    // The slots the last ParseCfg produced.
    const AdList& ParsedSlots() const { return m_tmp; }
    const std::vector<AdTaskPtr>& TasksInFlight() const { return m_tasks; }
    const std::vector<std::unique_ptr<AdBase>>& Adapters() const { return m_ads; }
    AdBase* FindAdapter(Advertiser a) const;
    int LastInterstitialLevel() const { return m_lastInterstitialLevel; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    AdTaskPtr StartTask(AdType type, AdListPtr list, AdCallback callback, AdPlacement placement);
    // The waterfall a rewarded video of the placement walks: its own, else the first one built.
    AdListPtr RewardedListFor(AdPlacement placement);
    // The copy rule of bidding waterfalls: the first AdMob slot survives with unit 0.
    static void CopyBidding(const AdList& from, AdList& to);
    void RemoveDisabled(const std::vector<Advertiser>& disabled);

    bool m_live = false;
    std::vector<std::unique_ptr<AdBase>> m_ads;
    AdListPtr m_bannerAds = std::make_shared<AdList>();
    AdListPtr m_interstitialAds = std::make_shared<AdList>();
    std::map<AdPlacement, AdListPtr> m_rewardedVideoAds;
    std::vector<AdPlacement> m_rewardedOrder;  // placements in the order their lists were added
    AdListPtr m_admob = std::make_shared<AdList>();
    AdList m_tmp;
    std::vector<AdTaskPtr> m_tasks;
    std::string m_lastBannerCfg;
    bool m_hasBannerCfg = false;
    std::string m_lastInterstitialCfg;
    bool m_hasInterstitialCfg = false;
    std::map<AdPlacement, std::string> m_lastRewardedVideoCfg;
    int m_lastInterstitialLevel = -100;
};
