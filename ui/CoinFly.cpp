/*
 * Pays out an amount of coins while their images fly to a counter. FlyCoin stores the amount and
 * plays the gathering animation. Its end calls OnCoinFlyAnimEnd, which splits the amount into
 * shares and launches a tween per coin. Each landing runs OnOneCoinFlyEnd, which takes one entry
 * off both m_coinGets and m_coins, and the last one schedules onCoinFlyEnd.
 */
#include "ui/CoinFly.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UITweens.h"
#include "model/Game.h"
#include "services/AudioManager.h"
#include "ui/SuccScreen.h"

namespace {

// The fly set: the children of the animator's object (of the effect's own without an animator).
engine::Transform* FlySet(const CoinFly& fly) {
    engine::Animator* anim = fly.FlyCoinsAnim.get();
    return anim ? anim->transform : fly.transform;
}

void AddCoins(int32_t amount) {
    GGame::Game::User().Coins.Add(amount);
}

}  // namespace

std::vector<int32_t> CoinFly::Shares(int32_t amount, int32_t coinCount) {
    std::vector<int32_t> shares;
    if (coinCount <= 0) return shares;
    const int32_t share = std::max(1, amount / coinCount);
    int32_t remaining = amount;
    for (int32_t i = 0; i < coinCount && remaining >= 1; ++i) {
        // Holding back one share keeps something for the last coin, which takes the whole rest.
        // 305 over 10 coins gives nine times 30 and then 35; 3 over 5 coins gives 1, 1, 0, 0, 1.
        const int32_t s = i == coinCount - 1 ? remaining : std::min(share, remaining - share);
        remaining -= s;
        shares.push_back(s);
    }
    return shares;
}

void CoinFly::FlyCoin(int32_t coinNum) {
    m_coins.clear();
    m_num = coinNum;
    SetCoinVisible(true);
    if (engine::Animator* anim = FlyCoinsAnim.get()) {
        // The previous flight left the animator disabled, see OnCoinFlyAnimEnd.
        anim->SetEnabled(true);
        anim->Play("CoinFly", 0, 0.f);
    }
}

void CoinFly::SetCoinVisible(bool b) {
    engine::Transform* set = FlySet(*this);
    for (int i = 0; i < set->childCount(); ++i) set->GetChild(i)->gameObject->SetActive(b);
}

void CoinFly::OnCoinFlyAnimEnd() {
    engine::Transform* set = FlySet(*this);
    const int n = set->childCount();
    m_coins.clear();
    m_coinGets = Shares(m_num, n);
    engine::GameObject* counter = m_coinui.get();
    const engine::Vector3 target = counter ? counter->transform->position() : transform->position();
    engine::Ref<CoinFly> self = this;
    for (int i = 0; i < n; ++i) {
        engine::Transform* coin = set->GetChild(i);
        m_coins.push_back(coin);
        const float start = static_cast<float>(i) * 0.05f;
        // Starts are 0.05 s apart and the flights equally long, so the coins land in launch order:
        // with ten, the last leaves at 0.45 s and lands at 0.75 s.
        engine::TweenMove(coin, target, 0.3f).SetDelay(start).OnComplete([self] {
            if (CoinFly* fly = self.get()) fly->OnOneCoinFlyEnd();
        });
        // The fade runs from 0.2 to 0.3 s of the coin's flight and so ends as it lands.
        if (auto* image = coin->gameObject->GetComponent<engine::Image>())
            engine::TweenFade(image, 0.f, 0.1f).SetDelay(start + 0.2f).SetEase(engine::Ease::Linear);
    }
    // From here the tweens move the coins, not the animation.
    if (engine::Animator* anim = FlyCoinsAnim.get()) anim->SetEnabled(false);
}

void CoinFly::OnOneCoinFlyEnd() {
    co += 1;
    if (SuccScreen* screen = succScreen.get()) {
        num1 += static_cast<float>(num / 10);
        IntAttrValue& coins = GGame::Game::User().Coins;
        // Sets an absolute value, the starting coins plus the count-up, summed in 64 bits before
        // Within gets it.
        coins.SetValue(coins.Within(static_cast<int64_t>(num1) + num2));
        // The test is for exactly ten, so later landings do not hand over again.
        if (co == 10) screen->OnCoinFlyEndNext();
    }
    // Empty when the flight's amount was below 1: the coins still fly but pay nothing.
    if (!m_coinGets.empty()) {
        // The last share completes the grant and reaches the device, the earlier ones with it.
        engine::PrefsChangeGroup grant(engine::PlayerPrefs::Store(), m_coinGets.size() == 1
                                                                         ? engine::PrefsCommit::PowerSafe
                                                                         : engine::PrefsCommit::Normal);
        AddCoins(m_coinGets.front());
        m_coinGets.erase(m_coinGets.begin());
    }
    if (!m_coins.empty()) m_coins.erase(m_coins.begin());
    if (m_coins.empty()) {
        if (AudioManager* audio = AudioManager::Instance.get()) audio->PlaySound("coin_reward_open", 1.f);
        Invoke("OnCoinFlyEnd", 0.1f, [this] { OnCoinFlyEnd(); });
    }
}

void CoinFly::OnCoinFlyEnd() {
    onCoinFlyEnd.Invoke();
}
