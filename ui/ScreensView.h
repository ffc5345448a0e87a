#pragma once
// The flow's view of the screens of the main scene: each request goes to the screen manager, its HUD,
// combo number and touch pad, or the offers, as they stand in the current world when it is asked
// (a missing one takes no request). It keeps nothing itself, so one view serves every world.
#include "game/GameView.h"

class ScreensView final : public GameView {
public:
    // Installs the view for the flow; the screen manager and the offers call it as they wake.
    static void InstallForFlow();

    void PrepareScreens() override;
    void ShowGameUI() override;
    void ShowHallUI() override;
    void ResetGameScreen(int32_t levelNum, float progress, int32_t score) override;
    void SetProgresss(float value) override;
    void SetScore(int32_t value) override;
    void ShowNotice(std::string text) override;
    void SetScreensActive(bool active) override;
    void HudOnGameStart() override;
    void HudOnRevive() override;
    void HideHud() override;
    void ShowReset(bool shown) override;
    void CloseGuide() override;
    void AddProcess() override;
    void ShowBonusGuide(bool shown) override;
    std::optional<engine::Vector3> CoinIconPosition() override;
    void HideComboNumber() override;
    void ShowComb() override;
    void ShowGem(Gem* gem) override;
    bool IsTouchPad(const engine::GameObject* hit) override;
    void AtPass() override;
    void ShowAfterFailure() override;
    void ShowSuccScreen() override;
};
