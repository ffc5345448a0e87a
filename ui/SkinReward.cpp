/*
 * Offers one car skin for a rewarded video and leaves through GamePlay::CloseSkinReward on either
 * button. Start stores the skin index in m_skinId, and the callback of OnClickGet grants that
 * stored index, so Start must have run before a reward can name the right car. The no-thanks
 * button appears at once when no video is enabled, otherwise by a delayed call.
 */
#include "ui/SkinReward.h"

#include "ads/Ads.h"
#include "analytics/GAWrapper.h"
#include "engine/core/Log.h"
#include "foundation/TransformExtension.h"
#include "game/GamePlay.h"
#include "model/Game.h"
#include "services/AudioManager.h"
#include "shop/ShopCatalogues.h"
#include "ui/ScreenHelpers.h"

using screen_steps::ButtonSound;
using screen_steps::Show;

void SkinReward::Start() {
    Show(TouchMask, false);
    Show(BtnNoThank, false);
    GamePlay* gp = GamePlay::Instance.get();
    m_skinId = gp ? gp->LevelData.RewardCarSkin : 0;
    if (engine::Transform* parent = CarSkinParent.get()) TransformExtension::DestroyChildren(parent);
    ::VideoButton* video = VideoButton.get();
    if (!video || !video->IsEnable()) ShowNoThank();
    // Runs even when the button is already up, where it just shows it again. The name is the
    // handle by which OnClickGet's callback cancels it.
    Invoke("ShowNoThank", kNoThankAfter, [this] { ShowNoThank(); });
}

void SkinReward::ShowNoThank() {
    Show(BtnNoThank, true);
}

void SkinReward::OnClickGet() {
    ButtonSound();
    Ads* ads = Ads::Instance.get();
    if (!ads) return;
    engine::Ref<SkinReward> self = this;
    ads->ShowRewardedVideo(
        [self](bool isReqSucc, bool isRewarded, Advertiser) {
            // A screen gone with its scene grants nothing.
            SkinReward* s = self.get();
            // A failed or unfinished video leaves the buttons and the mask as they were, so the
            // player can try again.
            if (!s || !isReqSucc || !isRewarded) return;
            GamePlay* gp = GamePlay::Instance.get();
            const int32_t level = gp ? gp->CurrentLevel : 0;
            if (Ads* live = Ads::Instance.get()) live->LastRewardVideoLevel = level;
            if (GAWrapper* ga = GAWrapper::Instance.get()) ga->PE_CarSkinClick(level);
            // If the video ends within the 2 s, the pending call would otherwise bring the button
            // back after it is hidden here.
            s->CancelInvoke("ShowNoThank");
            Show(s->BtnNoThank, false);
            Show(s->TouchMask, true);
            // The skin is the shop's car of that index: owned and current there too, or the next
            // catalogue load would set the profile back to the catalogue's current car.
            const std::shared_ptr<ShopCars>& cars = ShopCatalogues::Cars();
            if (!cars || !cars->Reward(s->m_skinId)) {
                engine::Log::Warning("SkinReward: the shop has no car " + std::to_string(s->m_skinId) +
                                     "; only the profile's car skin is set");
                GGame::Game::User().CarSkin.SetValue(s->m_skinId);
            }
            s->NextLevel();
        },
        AdPlacement::CarSkin);
}

void SkinReward::OnClickNoThank() {
    ButtonSound();
    Show(TouchMask, true);
    NextLevel();
}

void SkinReward::NextLevel() {
    if (GamePlay* gp = GamePlay::Instance.get()) gp->CloseSkinReward();
}
