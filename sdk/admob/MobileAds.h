#pragma once
// Local stand-in for the first ad network's SDK (the one with mediation): initialisation with a
// status per mediation adapter, banner views, interstitials, rewarded ads and rewarded
// interstitials. Loads and shows complete later on the main thread, as the seeded simulation
// profile "admob" decides. Ads are shared objects; an answer for an ad that was destroyed or
// released is dropped.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "sdk/adsim/Plans.h"

namespace admob {

struct AdRequest {};

struct AdError {
    std::string message;
    const std::string& ToString() const { return message; }
};

struct ResponseInfo {
    std::string mediationAdapterClassName;
    const std::string& GetMediationAdapterClassName() const { return mediationAdapterClassName; }
};

struct Reward {
    std::string Type;
    double Amount = 0.0;
};

enum class AdPosition : int { Top = 0, Bottom = 1 };

// Sizes in density-independent points.
struct AdSize {
    int width = 320;
    int height = 50;
    bool adaptive = false;
    static constexpr int FullWidth = -1;
    static AdSize Banner() { return {320, 50, false}; }
    static AdSize MediumRectangle() { return {300, 250, false}; }
    // The anchored adaptive size for the current orientation; FullWidth means the screen width.
    static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);
};

enum class AdapterState : int { NotReady = 0, Ready = 1 };

struct AdapterStatus {
    AdapterState InitializationState = AdapterState::NotReady;
    std::string Description;
};

struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;
    const std::map<std::string, AdapterStatus>& getAdapterStatusMap() const { return adapters; }
    std::string ToString() const;
};

class MobileAds {
public:
    // Completes on the main thread after the profile's start-up delay.
    static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    // Pixels per point of the device.
    static float GetDeviceScale();
};

// The network's published test units.
struct TestUnits {
    static constexpr const char* AndroidBanner = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* AndroidInterstitial = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* AndroidRewarded = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* AndroidRewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";
    static constexpr const char* IOSBanner = "ca-app-pub-3940256099942544/2934735716";
    static constexpr const char* IOSInterstitial = "ca-app-pub-3940256099942544/4411468910";
    static constexpr const char* IOSRewarded = "ca-app-pub-3940256099942544/1712485313";
    static constexpr const char* IOSRewardedInterstitial = "ca-app-pub-3940256099942544/6978759866";
};

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> Create(std::string unitId, AdSize size, AdPosition position);

    void LoadAd(const AdRequest& request);
    void Show() { m_visible = !m_destroyed; }
    void Hide() { m_visible = false; }
    void Destroy();
    float GetHeightInPixels() const;
    float GetWidthInPixels() const;
    const std::string& unitId() const { return m_unitId; }
    bool visible() const { return m_visible; }
    bool loading() const { return m_loading; }
    int loadCount() const { return m_loads; }
    std::optional<ResponseInfo> GetResponseInfo() const { return m_response; }
    std::string ToString() const { return "BannerView(" + m_unitId + ")"; }

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;

    explicit BannerView(std::string unitId, AdSize size, AdPosition position);

private:
    std::string m_unitId;
    AdSize m_size;
    AdPosition m_position;
    bool m_visible = false, m_loading = false, m_destroyed = false;
    int m_loads = 0;
    std::optional<ResponseInfo> m_response;
};

// What interstitials and rewarded ads share: one unit, a load at a time, and the show events.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return m_loaded && !m_destroyed; }
    void Destroy() {
        m_destroyed = true;
        m_loaded = false;
    }
    const std::string& unitId() const { return m_unitId; }
    std::optional<ResponseInfo> GetResponseInfo() const { return m_response; }
    bool showing() const { return m_showing; }
    bool loading() const { return m_loading && !m_destroyed; }

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;
    std::function<void(const AdError&)> OnAdFailedToShow;

protected:
    FullScreenAd(std::string unitId, const char* format) : m_unitId(std::move(unitId)), m_format(format) {}
    // Starts a show of the loaded ad: the plan of a show that goes on, none when it does not
    // (nothing loaded, no answer, or a failure already on its way).
    std::optional<adsim::ShowPlan> BeginShow();
    // Ends the show with its close (twice when the plan repeats it).
    void PostClose(const adsim::ShowPlan& p, double at);

    std::string m_unitId;
    const char* m_format;
    bool m_loaded = false, m_loading = false, m_destroyed = false, m_showing = false;
    std::optional<ResponseInfo> m_response;
};

class InterstitialAd : public FullScreenAd {
public:
    static std::shared_ptr<InterstitialAd> Create(std::string unitId);
    explicit InterstitialAd(std::string unitId) : FullScreenAd(std::move(unitId), "interstitial") {}

    void Show();
    std::string ToString() const { return "InterstitialAd(" + m_unitId + ")"; }
};

class RewardedAd : public FullScreenAd {
public:
    static std::shared_ptr<RewardedAd> Create(std::string unitId);
    explicit RewardedAd(std::string unitId) : FullScreenAd(std::move(unitId), "rewarded") {}

    void Show();

    std::function<void(const Reward&)> OnUserEarnedReward;
};

class RewardedInterstitialAd : public std::enable_shared_from_this<RewardedInterstitialAd> {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::optional<AdError>)>;
    static void LoadAd(std::string unitId, const AdRequest& request, LoadCallback onDone);
    explicit RewardedInterstitialAd(std::string unitId) : m_unitId(std::move(unitId)) {}

    void Show(std::function<void(const Reward&)> onEarned);
    void Destroy() { m_destroyed = true; }
    const std::string& unitId() const { return m_unitId; }

    std::function<void(const AdError&)> OnAdFailedToPresentFullScreenContent;
    std::function<void()> OnAdDidPresentFullScreenContent;
    std::function<void()> OnAdDidDismissFullScreenContent;
    std::function<void()> OnPaidEvent;

private:
    std::string m_unitId;
    bool m_destroyed = false, m_shown = false;
};

}  // namespace admob
