#pragma once
// The in-game HUD: the level label, the progress bar, the start guide that waits for the first
// press of a run, and the coin counter that collected gems fly to.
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

    // Level 1 is unnamed; level n shows "LEVEL n-1".
    void SetLevel(int32_t lv);
    // The waiting state of a new run: idle overlay and guide shown, bar empty.
    void OnGameStart();
    void OpenGuide();
    // Closes the guide and starts the walls moving.
    void CloseGuide();
    // Adds 0.1 to the bar over a quarter of a second, unless it is full.
    void AddProcess();
    void Hide();
    void OnStartGame();

protected:
    void Awake() override;

private:
    static engine::Routine Fill(GameScreen* self);
};
