#pragma once
// A rewarded-video button that shows whether a video is ready for its placement: interactable and
// shining while ready, a loading state otherwise, checked twice a second.
#include "ads/AdTypes.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

class VideoButton : public engine::Behaviour {
public:
    // Set in the scene.
    AdPlacement Placement = AdPlacement::Retry;
    engine::Ref<engine::Button> Button;
    engine::Ref<engine::GameObject> Shine;
    engine::Ref<engine::GameObject> Loading;
    engine::Ref<engine::Text> NumText;

    bool IsEnable() const { return m_enable; }
    void SetNum(int num);
    void UpdateVideoButton(bool force);
    void Enable(bool force);
    void Disable(bool force);

protected:
    void Start() override;
    void Update() override;

private:
    void SetAnimator(bool on);
    bool m_enable = false;
    float m_lastCheckVideoTime = 0.f;
};
