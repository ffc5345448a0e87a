#pragma once
// The in-game HUD: the level label, the progress bar, the start guide that waits for the first
// press of a run, the coin counter that collected gems fly to, and the handlers of its buttons.
#include <cstdint>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"

class CoinUI;

class GameScreen : public engine::Behaviour {
public:
    engine::Ref<engine::Text> LevelText;
    // The idle overlay shown at the start of each run.
    engine::Ref<engine::GameObject> IdleScreen;
    engine::Ref<engine::Animator> BtnReset;
    // The two parts of the start guide.
    engine::Ref<engine::GameObject> guide1, guide2;
    // The level's progress bar (a filled image).
    engine::Ref<engine::Image> Process;
    engine::Ref<::CoinUI> coinUI;
    // The line that says what the bonus stage asks, shown while the first glass figure is judged.
    engine::Ref<engine::GameObject> BonusGuide;

    // Level 1 is unnamed; level n shows "LEVEL n-1".
    void SetLevel(int32_t lv);
    // The waiting state of a new run: idle overlay and guide shown, bar empty (and hidden on the
    // first level).
    void OnGameStart();
    // The waiting state of a revived run: as at its start, with the bar as the run left it.
    void OnRevive();
    // The reset button, offered while a run can be reset.
    void ShowReset(bool on);
    void ShowBonusGuide(bool on);
    void OpenGuide();
    // Closes the guide and starts the walls moving.
    void CloseGuide();
    // Adds 0.1 to the bar over a quarter of a second, unless it is full.
    void AddProcess();
    void Hide();

    // Button handlers. Reset rebuilds the level from its start (ignored while a result is on its
    // way) and, above level 3, may show an interstitial without waiting for it.
    void OnClickReset();
    void OnClickSkin();
    void OnClickSetting();
    void OnClickBack();
    // A rewarded video that restarts the player's newest level; whatever the outcome, no
    // interstitial is offered on this level afterwards.
    void OnClickSkip();
    void OnStartGame();
    void OnCountDownFinished();

protected:
    void Awake() override;

private:
    static engine::Routine Fill(GameScreen* self);
};
