#pragma once
// What the flow (the controller, the figure and the props) asks of the screens. The screens sit in a
// layer above the flow and read it, so the flow never names them: the interface layer installs its
// view when its screen manager or its offers wake, and until then the flow runs with no screens
// (headless checks, a scene without an interface), every request doing nothing. Main-thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}
class Gem;

class GameView {
public:
    virtual ~GameView() = default;

    // The installed view, or the one that shows nothing.
    static GameView& Current();
    // The view stays for the rest of the run; it must hold no state of a world (it finds the screens
    // of the current one when asked).
    static void Install(GameView* view);

    // At the controller's start: the settings screen is made once and the Top layer emptied.
    virtual void PrepareScreens() = 0;
    virtual void ShowGameUI() = 0;
    virtual void ShowHallUI() = 0;
    virtual void ResetGameScreen(int32_t levelNum, float progress, int32_t score) = 0;
    virtual void SetProgresss(float value) = 0;
    virtual void SetScore(int32_t value) = 0;
    virtual void ShowNotice(std::string text) = 0;
    // The whole interface shown or hidden, while a reward scene is open.
    virtual void SetScreensActive(bool active) = 0;

    // The HUD.
    virtual void HudOnGameStart() = 0;
    virtual void HudOnRevive() = 0;
    virtual void HideHud() = 0;
    virtual void ShowReset(bool shown) = 0;
    virtual void CloseGuide() = 0;
    virtual void AddProcess() = 0;
    virtual void ShowBonusGuide(bool shown) = 0;
    // Where the HUD's coin icon stands in the world, laid out now; none without the icon.
    virtual std::optional<engine::Vector3> CoinIconPosition() = 0;

    // The combo number and its steps; a gem's flight to the coin counter.
    virtual void HideComboNumber() = 0;
    virtual void ShowComb() = 0;
    virtual void ShowGem(Gem* gem) = 0;
    // Whether a pressed object is the play area's touch pad (a press elsewhere is the interface's).
    virtual bool IsTouchPad(const engine::GameObject* hit) = 0;

    // The end of a level: the offers at a pass, and after a failure the offers' screens (or the
    // failure screen when there are no offers); then the success screen.
    virtual void AtPass() = 0;
    virtual void ShowAfterFailure() = 0;
    virtual void ShowSuccScreen() = 0;
};
