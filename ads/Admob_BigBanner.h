#pragma once
// The mediation network's medium-rectangle "big banner": one view, loaded at start-up and hidden
// until a request wants it on screen. Owned and reached through the AdMob adapter.
#include <memory>
#include <string>

#include "ads/AdTask.h"
#include "sdk/admob/MobileAds.h"

class AdMob;

class Admob_BigBanner {
public:
    AdMob* admob = nullptr;
    std::string unitid_banner;
    std::shared_ptr<::admob::BannerView> bannerView;

    void Init(AdMob* ad, std::string id);
    void RequestBanner();
    bool ShowBanner(AdTaskPtr task);
    void HideBanner();
    bool IsReady();
    void OnDestroy();
    bool loaded() const { return m_loaded; }
    bool wanted() const { return m_show; }

private:
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const ::admob::AdError& error);
    void HandleAdOpened();
    void HandleAdClosed();
    bool m_loaded = false;
    bool m_show = false;
};
