#pragma once
// The HUD's skip button: from StartShowLevel on it is shown while a rewarded video of the skip
// placement is ready, and a watched video passes the level. It re-checks twice a second during play,
// and not for 2 s after a tap.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class SkipButton : public engine::Behaviour {
public:
    // Set in the scene: the visible button, and whether this component shows or hides it at all.
    engine::Ref<engine::GameObject> Button;
    bool EnableSkip = true;
    // The first level at which the button may appear.
    int32_t StartShowLevel = 3;

    // Bound to the button's tap.
    void OnClickSkip();
    void Hide();
    void UpdateSkipButton();

protected:
    void Update() override;

private:
    float m_lastClickSkipTime = 0.f;
    float m_lastCheckVideoTime = 0.f;
};
