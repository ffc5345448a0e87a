/*
 * Picks the screen that follows a failure or a pass from the level number and a count of failures
 * in a row. ShowAfterFailure and AtPass share that count, which a change of level or a pass sets
 * back to zero. AtPass also raises the coin flag that OpenCoinReward later uses up, so it has to
 * run first; a failure in between drops the flag.
 */
#include "ui/ScreenOffers.h"

#include "engine/core/BuildSettings.h"
#include "game/GamePlay.h"
#include "model/Game.h"
#include "ui/GameScreen.h"
#include "ui/ScreensView.h"
#include "ui/UIManager.h"

bool ScreenOffers::EnabledByBuild() {
    return engine::BuildSettings::Current().GetBool("offers", true);
}

void ScreenOffers::Awake() {
    if (!Instance) Instance = this;
    ScreensView::InstallForFlow();
}

void ScreenOffers::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

void ScreenOffers::ShowAfterFailure() {
    GamePlay* gp = GamePlay::Instance.get();
    UIManager* ui = UIManager::Instance.get();
    if (!gp || !ui) return;
    const int32_t level = gp->CurrentLevel;
    if (level != m_failedLevel) {
        m_failedLevel = level;
        m_failures = 0;
    }
    ++m_failures;
    m_coinRewardDue = false;
    // With ReviveCountdownEvery at 2, failures 1 and 3 give the failure screen, 2 and 4 the
    // countdown. Testing for zero first keeps the remainder from dividing by zero.
    if (ReviveCountdownEvery <= 0 || m_failures % ReviveCountdownEvery != 0) {
        ui->ShowFailUI();
        return;
    }
    if (::GameScreen* hud = ui->GameScreen.get()) hud->gameObject->SetActive(false);
    if (level >= ReviveScreen2From)
        ui->Create(ui->ReviveScreen2Prefab, ui->Popup.get());
    else
        ui->ShowReviveScreen();
}

void ScreenOffers::AtPass() {
    m_failedLevel = 0;
    m_failures = 0;
    GamePlay* gp = GamePlay::Instance.get();
    if (!gp) return;
    User& user = GGame::Game::User();
    const int32_t level = gp->CurrentLevel;
    const bool firstPass = level == user.LevelNum();
    m_coinRewardDue = firstPass && CoinRewardEvery > 0 && level % CoinRewardEvery == 0;
    const int32_t skin = gp->LevelData.RewardCarSkin;
    if (firstPass && SkinRewardEvery > 0 && level % SkinRewardEvery == 0 && skin > 0 &&
        skin != user.CarSkin.Value())
        gp->ShowSkinReward();
}

bool ScreenOffers::OpenCoinReward() {
    if (!m_coinRewardDue) return false;
    // Cleared before the reward opens, so one pass pays out at most once.
    m_coinRewardDue = false;
    GamePlay* gp = GamePlay::Instance.get();
    if (!gp) return false;
    gp->ShowCoinReward();
    return true;
}
