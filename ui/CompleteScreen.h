#pragma once
// The level banner that follows a revive screen closing without a retry: it shows the run's level
// and, when its animation ends, goes through the interstitial decision to the next level.
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "ui/UIScreen.h"

class CompleteScreen : public UIScreen {
public:
    engine::Ref<engine::Text> LevelText;

    // Bound to the end of the screen's animation.
    void OnAnimFinish();
    void Dismiss();
    void NextLevel();

protected:
    void Start() override;
};
