/*
 * Keeps one banner frame alive across scenes and fits it to the banner. ResetSize(pd) stores the
 * scaled height in Ads::BannerHeight, then a coroutine applies it one frame later through
 * UpdateSize.
 */
#include "ads/UIBanner.h"

#include <cmath>

#include "ads/Ads.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "sdk/admob/MobileAds.h"

namespace {
engine::Routine ResizeCo(UIBanner* self) {
    co_await engine::NextFrame();
    self->UpdateSize();
}
}  // namespace

float UIBanner::GetDeviceScale() {
    return admob::MobileAds::GetDeviceScale();
}

void UIBanner::Awake() {
    if (Instance) {
        // A duplicate removes its own canvas and leaves m_live false, so its Start and OnDestroy
        // do nothing to the kept instance.
        if (BannerCanvas) engine::Destroy(BannerCanvas.get());
        return;
    }
    m_live = true;
    Instance = this;
    if (BannerCanvas) engine::DontDestroyOnLoad(BannerCanvas.get());
}

void UIBanner::Start() {
    if (m_live) ResetSize(35);
}

void UIBanner::OnDestroy() {
    if (m_live && Instance.get() == this) Instance.reset();
}

void UIBanner::Show() {
    if (Banner) Banner->SetActive(true);
}

void UIBanner::Hide() {
    if (Banner) Banner->SetActive(false);
}

void UIBanner::ResetSize(int pd) {
    float s = GetDeviceScale();
    // A scale near zero counts as 1: 35 gives 70 at scale 2, and 35 at scale 0.
    Ads::BannerHeight = std::fabs(s) < 0.0001f ? static_cast<float>(pd) : pd * s;
    ResetSize();
}

void UIBanner::ResetSize() {
    if (!Banner || !Banner->activeInHierarchy()) return;
    // A newer request replaces the pending one, so at most one resize is waiting.
    if (m_resize.IsRunning()) StopCoroutine(m_resize);
    m_resize = StartCoroutine(ResizeCo(this));
}

void UIBanner::UpdateSize() {
    float s = GetDeviceScale();
    if (std::fabs(s) < 0.0001f) s = 1.f;
    // BannerHeight is already scaled, so only the margins are multiplied here: height 70, scale 2
    // and margins totalling 10 give 90.
    float h = Ads::BannerHeight + s * (Ads::BannerTopMargin + Ads::BannerBottomMargin);
    if (!Banner) return;
    if (auto* rt = dynamic_cast<engine::RectTransform*>(Banner->transform)) {
        rt->sizeDelta.y = h;
        rt->anchoredPosition = {0.f, h / 2.f};
    }
}
