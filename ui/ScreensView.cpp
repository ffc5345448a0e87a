/*
 * Passes the flow's requests on to whichever screen objects exist at the moment of the call. Ui
 * and Hud look the targets up afresh each time, so no pointer is kept across a change of world.
 * Requests without a target do nothing, and the two queries answer with an empty position or
 * false. A pass and a failure go to the offers component, which may be absent.
 */
#include "ui/ScreensView.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "foundation/TransformExtension.h"
#include "ui/CoinUI.h"
#include "ui/GameScreen.h"
#include "ui/Number.h"
#include "ui/ScreenOffers.h"
#include "ui/TouchPad.h"
#include "ui/UIManager.h"

namespace {

UIManager* Ui() {
    return UIManager::Instance.get();
}

GameScreen* Hud() {
    // Tests the manager before reading its GameScreen, so callers need a single null test for
    // both.
    UIManager* ui = Ui();
    return ui ? ui->GameScreen.get() : nullptr;
}

}  // namespace

void ScreensView::InstallForFlow() {
    // The static object is built on the first call and lasts until the program ends, so the
    // pointer given to GameView stays valid. Later calls install the same object again.
    static ScreensView view;
    GameView::Install(&view);
}

void ScreensView::PrepareScreens() {
    if (UIManager* ui = Ui()) {
        ui->ShowSettingScreen();
        // Top is emptied after the settings call, so a screen which that call put there goes too.
        // In the opposite order it would stay open.
        if (engine::Transform* top = ui->Top.get()) TransformExtension::DestroyChildren(top);
    }
}

void ScreensView::ShowGameUI() {
    if (UIManager* ui = Ui()) ui->ShowGameUI();
}

void ScreensView::ShowHallUI() {
    if (UIManager* ui = Ui()) ui->ShowHallUI();
}

void ScreensView::ResetGameScreen(int32_t levelNum, float progress, int32_t score) {
    if (UIManager* ui = Ui()) ui->ResetGameScreen(levelNum, progress, score);
}

void ScreensView::SetProgresss(float value) {
    if (UIManager* ui = Ui()) ui->SetProgresss(value);
}

void ScreensView::SetScore(int32_t value) {
    if (UIManager* ui = Ui()) ui->SetScore(value);
}

void ScreensView::ShowNotice(std::string text) {
    if (UIManager* ui = Ui()) ui->ShowNotice(std::move(text));
}

void ScreensView::SetScreensActive(bool active) {
    if (UIManager* ui = Ui()) ui->gameObject->SetActive(active);
}

void ScreensView::HudOnGameStart() {
    if (GameScreen* hud = Hud()) hud->OnGameStart();
}

void ScreensView::HudOnRevive() {
    if (GameScreen* hud = Hud()) hud->OnRevive();
}

void ScreensView::HideHud() {
    if (GameScreen* hud = Hud()) hud->Hide();
}

void ScreensView::ShowReset(bool shown) {
    if (GameScreen* hud = Hud()) hud->ShowReset(shown);
}

void ScreensView::CloseGuide() {
    if (GameScreen* hud = Hud()) hud->CloseGuide();
}

void ScreensView::AddProcess() {
    if (GameScreen* hud = Hud()) hud->AddProcess();
}

void ScreensView::ShowBonusGuide(bool shown) {
    if (GameScreen* hud = Hud()) hud->ShowBonusGuide(shown);
}

std::optional<engine::Vector3> ScreensView::CoinIconPosition() {
    GameScreen* hud = Hud();
    // A missing link turns the rest of the chain null. The empty result lets the caller tell "no
    // icon" from an icon that really stands at the origin.
    CoinUI* coins = hud ? hud->coinUI.get() : nullptr;
    engine::Animator* icon = coins ? coins->icon.get() : nullptr;
    if (!icon) return std::nullopt;
    // The interface may not have been laid out yet in the frame the level is built.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(icon->transform)) rt->ForceUpdateRectTransforms();
    return icon->transform->position();
}

void ScreensView::HideComboNumber() {
    if (UIManager* ui = Ui())
        if (Number* n = ui->number.get()) n->gameObject->SetActive(false);
}

void ScreensView::ShowComb() {
    if (UIManager* ui = Ui()) ui->ShowComb();
}

void ScreensView::ShowGem(Gem* gem) {
    if (UIManager* ui = Ui()) ui->ShowGem(gem);
}

bool ScreensView::IsTouchPad(const engine::GameObject* hit) {
    UIManager* ui = Ui();
    TouchPad* pad = ui ? ui->TouchPad.get() : nullptr;
    // Without a pad the answer is false even for a null hit. Only the pad's own object matches,
    // not an object below it.
    return pad && hit == pad->gameObject;
}

void ScreensView::AtPass() {
    if (ScreenOffers* offers = ScreenOffers::Instance.get()) offers->AtPass();
}

void ScreensView::ShowAfterFailure() {
    // Without the offers component a failure still gets its plain failure screen.
    if (ScreenOffers* offers = ScreenOffers::Instance.get())
        offers->ShowAfterFailure();
    else if (UIManager* ui = Ui())
        ui->ShowFailUI();
}

void ScreensView::ShowSuccScreen() {
    if (UIManager* ui = Ui()) ui->ShowSuccScreen();
}
