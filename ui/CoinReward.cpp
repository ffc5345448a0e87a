/*
 * Offers a free coin amount or its triple for a video, pays it through the coin effect and moves
 * on to the next run. Both buttons end in Pay, which starts the flight; the effect's end calls
 * CoinFlyEnd, which picks the way out by m_playAds. TouchMask is up from the payment until that
 * point.
 */
#include "ui/CoinReward.h"

#include <string>

#include "ads/Ads.h"
#include "analytics/GAWrapper.h"
#include "game/GamePlay.h"
#include "services/AudioManager.h"
#include "ui/CoinFly.h"
#include "ui/NextLevelInterstitial.h"
#include "ui/ScreenHelpers.h"

using screen_steps::ButtonSound;
using screen_steps::RunLevel;
using screen_steps::Show;

void CoinReward::Start() {
    GamePlay* gp = GamePlay::Instance.get();
    if (engine::Text* t = LevelText.get()) t->text = screen_steps::LevelTitle(RunLevel());
    // No run raises CoinCollected (every reset clears it), so this is the free amount.
    m_coin = kVideoTimes * (gp ? gp->CoinCollected : 0) + kFreeCoins;
    if (engine::Text* t = CoinText.get()) t->text = "+" + std::to_string(m_coin);
    Show(TouchMask, false);
    Show(BtnNoThank, false);
    // Scheduled under a name so that OnClickGet can cancel it.
    Invoke("ShowNoThank", 0.f, [this] { ShowNoThank(); });
}

void CoinReward::ShowNoThank() {
    Show(BtnNoThank, true);
}

void CoinReward::OnOpenAnimFinish() {
    if (engine::Animator* a = ScreenAnim.get()) a->SetEnabled(false);
}

void CoinReward::OnClickGet() {
    ButtonSound();
    Ads* ads = Ads::Instance.get();
    if (!ads) return;
    // The video's answer comes through a callback, so the screen is looked up again through this
    // reference.
    engine::Ref<CoinReward> self = this;
    ads->ShowRewardedVideo(
        [self](bool isReqSucc, bool isRewarded, Advertiser) {
            CoinReward* s = self.get();
            // Without a reward nothing has changed on the screen, and both offers remain open.
            if (!s || !isReqSucc || !isRewarded) return;
            const int32_t level = RunLevel();
            if (Ads* live = Ads::Instance.get()) live->LastRewardVideoLevel = level;
            if (GAWrapper* ga = GAWrapper::Instance.get()) ga->PE_GoldClick(level);
            // A call still pending would bring the free button back during the payment.
            s->CancelInvoke("ShowNoThank");
            Show(s->BtnNoThank, false);
            Show(s->TouchMask, true);
            // With the usual m_coin of 300 this pays 900.
            s->StartCoroutine(Pay(s, kVideoTimes * s->m_coin));
        },
        AdPlacement::Coin);
}

void CoinReward::OnClickNoThank() {
    ButtonSound();
    Show(TouchMask, true);
    // Only the free take sets this, so the video amount goes on without the interstitial decision.
    m_playAds = true;
    StartCoroutine(Pay(this, m_coin));
}

engine::Routine CoinReward::Pay(CoinReward* self, int32_t coin) {
    if (engine::Animator* a = self->Anim.get()) a->Play("Get");
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlaySound("Cash_Appear", 1.f);
    // Lets the "Get" animation and its sound run for 0.45 s before the coins start.
    co_await engine::WaitForSeconds(0.45f);
    // The member CoinFly hides the class of the same name here, hence the leading colons.
    if (::CoinFly* fly = self->CoinFly.get()) fly->FlyCoin(coin);
}

void CoinReward::CoinFlyEnd() {
    Show(TouchMask, false);
    if (m_playAds)
        OnCloseWithAds();
    else
        NextLevel();
}

void CoinReward::OnCloseWithAds() {
    engine::Ref<CoinReward> self = this;
    ShowInterstitialThenNextLevel(
        [self] {
            if (CoinReward* s = self.get()) s->NextLevel();
        },
        "Play ads");
}

void CoinReward::NextLevel() {
    if (GamePlay* gp = GamePlay::Instance.get()) gp->CloseCoinReward();
}
