/*
 * Runs a banner cycle on timers: Start schedules Require, Require asks the Ads manager for a
 * banner, and Callback picks the next timer from the answer. Awake keeps a single instance across
 * scene loads; a duplicate destroys itself and, with m_live still false, starts no timer.
 */
#include "ads/BannerAd.h"

#include "ads/Ads.h"
#include "ads/AdsAnalytics.h"
#include "analytics/GAWrapper.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

void BannerAd::Awake() {
    if (BannerAd* live = Instance.get(); live && live != this) {
        engine::Destroy(gameObject);
        return;
    }
    m_live = true;
    engine::DontDestroyOnLoad(gameObject);
    Instance = this;
}

void BannerAd::Start() {
    if (m_live && GAWrapper::ShowAd()) Invoke("Require", 3.f, [this] { Require(); });
}

void BannerAd::OnDestroy() {
    // A duplicate being destroyed must not clear Instance, which still refers to the first widget.
    if (m_live && Instance.get() == this) Instance.reset();
}

void BannerAd::Require() {
    Ads* ads = Ads::Instance.get();
    if (!ads) return;
    engine::Ref<BannerAd> self = this;
    ads->ShowBanner([self](bool succ, bool reward, Advertiser ad) {
        // The widget may be gone by the time a late banner answers.
        if (BannerAd* b = self.get()) b->Callback(succ, reward, ad);
    });
}

void BannerAd::Callback(bool succ, bool, Advertiser ad) {
    if (!succ) {
        // Cancelling first leaves one pending retry even when several failures arrive.
        CancelInvoke("Require");
        Invoke("Require", 1.f, [this] { Require(); });
        return;
    }
    if (ad == Advertiser::UnityAd) Invoke("RefreshUnityBanner", 40.f, [this] { RefreshUnityBanner(); });
}

void BannerAd::RefreshUnityBanner() {
    // While showing is off this checks again each second and leaves the current banner alone.
    if (!m_canShow) {
        Invoke("RefreshUnityBanner", 1.f, [this] { RefreshUnityBanner(); });
        return;
    }
    if (Ads* ads = Ads::Instance.get()) ads->HideBanner();
    Invoke("Require", 0.5f, [this] { Require(); });
}
