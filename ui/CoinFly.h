#pragma once
// The flying-coins effect: the coin images of its animator's object fly one after another into a
// coin counter, and each landing pays part of an amount. Attached to a success screen, the landings
// also count the player's coins up towards the screen's bonus and the tenth hands over to it.
#include <cstdint>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "foundation/Multicast.h"

class SuccScreen;

class CoinFly : public engine::Behaviour {
public:
    // The children of its object are the coin images (the fly set).
    engine::Ref<engine::Animator> FlyCoinsAnim;
    // The object of the target coin counter; the coins fly to its world position.
    engine::Ref<engine::GameObject> m_coinui;
    // Raised 0.1 s after the last coin has landed.
    Multicast<> onCoinFlyEnd;
    // The bonus of the attached success screen, and the player's coins when it started.
    int32_t num = 0;
    int32_t num2 = 0;
    // The count-up so far, and the coins landed so far; neither is reset between flights.
    float num1 = 0.f;
    int32_t co = 0;
    engine::Ref<SuccScreen> succScreen;

    // Starts a flight that pays coinNum in shares as the coins land.
    void FlyCoin(int32_t coinNum);
    void SetCoinVisible(bool b);
    // Bound to the end of the animator's "CoinFly" state: launches the coins.
    void OnCoinFlyAnimEnd();
    void OnOneCoinFlyEnd();
    void OnCoinFlyEnd();

    // The share of each coin of a flight of amount over coinCount coins, in launch order: a coin
    // gets amount / coinCount (at least 1) while enough remains for the rest, the last gets what is
    // left, and nothing is handed out once the amount is used up. The shares add up to amount.
    static std::vector<int32_t> Shares(int32_t amount, int32_t coinCount);

    // What is still in flight (tests and the bot watch it).
    size_t CoinsInFlight() const { return m_coins.size(); }

private:
    int32_t m_num = 0;
    std::vector<engine::Ref<engine::Transform>> m_coins;
    std::vector<int32_t> m_coinGets;
};
