/*
 * Keeps one medium-rectangle view loaded but hidden and reveals it when a task asks. m_loaded says
 * whether the view holds an ad, m_show whether it is meant to be on screen. ShowBanner either
 * shows the loaded view and reports success to the task, or starts a new load and sends the task
 * on to its next slot. Init must come first, because RequestBanner does nothing while the unit id
 * is empty.
 */
#include "ads/Admob_BigBanner.h"

#include <utility>

#include "ads/Ads.h"
#include "ads/AdsAnalytics.h"
#include "ads/Logger.h"
#include "engine/core/Log.h"

void Admob_BigBanner::Init(AdMob* ad, std::string id) {
    m_loaded = m_show = false;
    admob = ad;
    unitid_banner = std::move(id);
}

void Admob_BigBanner::RequestBanner() {
    if (unitid_banner.empty()) return;
    engine::Log::Info("RequestBanner Big");
    bannerView = ::admob::BannerView::Create(unitid_banner, ::admob::AdSize::MediumRectangle(),
                                             ::admob::AdPosition::Bottom);
    ::admob::BannerView* raw = bannerView.get();
    // Answers of a replaced view are not this banner's any more.
    bannerView->OnAdLoaded = [this, raw]() {
        // raw is only compared, never dereferenced, so it may outlive its view. Capturing the
        // shared_ptr instead would let the view keep itself alive through its own handler.
        if (bannerView.get() == raw) HandleAdLoaded();
    };
    bannerView->OnAdFailedToLoad = [this, raw](const ::admob::AdError& e) {
        if (bannerView.get() == raw) HandleAdFailedToLoad(e);
    };
    bannerView->OnAdOpening = [this, raw]() {
        if (bannerView.get() == raw) HandleAdOpened();
    };
    bannerView->OnAdClosed = [this, raw]() {
        if (bannerView.get() == raw) HandleAdClosed();
    };
    // Loading starts after the handlers are set, so that no early answer is lost.
    bannerView->LoadAd(::admob::AdRequest{});
    bannerView->Hide();
}

void Admob_BigBanner::HandleAdLoaded() {
    m_loaded = true;
    engine::Log::Info("HandleAdLoaded event received");
    Logger::Log("ShowBanner-done:BigBanner");
    // A view already on screen that reports another load stays visible; a first load stays hidden.
    if (!m_show) bannerView->Hide();
    Logger::Log("admob-showbanner");
    AdsAnalytics::AdEvent(GAAdAction::Loaded, GAAdType::Banner, "admob", "BigBanner");
    AdsAnalytics::AdEvent(GAAdAction::Show, GAAdType::Banner, "admob", "BigBanner");
}

void Admob_BigBanner::HandleAdFailedToLoad(const ::admob::AdError& error) {
    engine::Log::Info("HandleFailedToReceiveAd event received with message: " + error.ToString());
    if (!Ads::LimitBannerEvent)
        AdsAnalytics::AdEvent(GAAdAction::FailedShow, GAAdType::Banner, "admob", "BigBanner");
    m_loaded = false;
}

void Admob_BigBanner::HandleAdOpened() {
    engine::Log::Info("HandleAdOpened event received");
    AdsAnalytics::AdEvent(GAAdAction::Clicked, GAAdType::Banner, "admob", "BigBanner");
}

void Admob_BigBanner::HandleAdClosed() {
    engine::Log::Info("HandleAdClosed event received");
}

bool Admob_BigBanner::IsReady() {
    engine::Log::Info((bannerView ? bannerView->ToString() : std::string("null")) + "   " +
                      (m_loaded ? "True" : "False"));
    return bannerView && m_loaded;
}

bool Admob_BigBanner::ShowBanner(AdTaskPtr task) {
    engine::Log::Info("ShowBanner Big");
    // Cleared first, so that a load started below stays hidden when it finishes: by then the task
    // has moved on.
    m_show = false;
    if (bannerView) {
        bannerView->Hide();
        if (m_loaded) {
            m_show = true;
            bannerView->Show();
            if (task) task->OnAdCompletedSuccess(::Advertiser::AdMob);
            return true;
        }
    }
    RequestBanner();
    // The load just started serves a later request; this task doesn't wait for it.
    if (task) task->ReqNextAd();
    return false;
}

void Admob_BigBanner::HideBanner() {
    m_show = false;
    if (bannerView) bannerView->Hide();
}

void Admob_BigBanner::OnDestroy() {
    if (bannerView) bannerView->Destroy();
}
