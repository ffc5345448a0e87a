/*
 * Keeps the one pointer through which the flow reaches its screens. It starts at a view that
 * ignores requests and answers queries with nothing or false, so callers can use Current without a
 * null test.
 */
#include "game/GameView.h"

namespace {

// The flow with no screens to show.
class NoScreens final : public GameView {
public:
    void PrepareScreens() override {}
    void ShowGameUI() override {}
    void ShowHallUI() override {}
    void ResetGameScreen(int32_t, float, int32_t) override {}
    void SetProgresss(float) override {}
    void SetScore(int32_t) override {}
    void ShowNotice(std::string) override {}
    void SetScreensActive(bool) override {}
    void HudOnGameStart() override {}
    void HudOnRevive() override {}
    void HideHud() override {}
    void ShowReset(bool) override {}
    void CloseGuide() override {}
    void AddProcess() override {}
    void ShowBonusGuide(bool) override {}
    // With no position given, a gem waking up leaves its v3 as it was.
    std::optional<engine::Vector3> CoinIconPosition() override { return std::nullopt; }
    void HideComboNumber() override {}
    void ShowComb() override {}
    void ShowGem(Gem*) override {}
    bool IsTouchPad(const engine::GameObject*) override { return false; }
    void AtPass() override {}
    void ShowAfterFailure() override {}
    void ShowSuccScreen() override {}
};

NoScreens s_none;
GameView* s_view = &s_none;

}  // namespace

GameView& GameView::Current() {
    return *s_view;
}

void GameView::Install(GameView* view) {
    // Null brings the silent view back, so the pointer is never null. The view is not owned here.
    s_view = view ? view : &s_none;
}
