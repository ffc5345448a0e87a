/*
 * Runs nextLevel exactly once per decision: at once when no ad can be shown, otherwise from the
 * ad's callback, whether or not the request succeeded.
 */
#include "ui/NextLevelInterstitial.h"

#include "ads/Ads.h"
#include "analytics/GAWrapper.h"
#include "engine/core/Log.h"
#include "game/GamePlay.h"

void ShowInterstitialThenNextLevel(std::function<void()> nextLevel, std::string_view logLine) {
    GamePlay* gp = GamePlay::Instance.get();
    Ads* ads = Ads::Instance.get();
    const int32_t level = gp ? gp->CurrentLevel : 0;
    if (!ads || !ads->CanPlayInterstitial(level)) {
        if (nextLevel) nextLevel();
        return;
    }
    if (!logLine.empty()) engine::Log::Info(logLine);
    // The level is captured by value, so booking and report name the run that led here.
    ads->ShowInterstitial([level, nextLevel = std::move(nextLevel)](bool isReqSucc, bool, Advertiser) {
        if (isReqSucc) {
            if (Ads* live = Ads::Instance.get()) live->PlayedInterstitialAds(level);
            if (GAWrapper* ga = GAWrapper::Instance.get()) ga->PE_SuccessPageInterstitialOnClickNext(level);
        }
        if (nextLevel) nextLevel();
    });
}
