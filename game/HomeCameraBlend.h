#pragma once
// Blends the view between play and home: when the game goes to the hall state, the picture of the
// transition's second camera (the home view) fades in over kSeconds; back in play it fades out, and
// then the second camera and the blend switch off, so play draws one camera and no blend pass.
// It sits with the transition on the play camera and follows the flow controller's state.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/CameraTransition.h"

class HomeCameraBlend final : public engine::Behaviour {
public:
    static constexpr float kSeconds = 0.6f;

    engine::Ref<CameraTransition> Transition;

    // True from the frame the hall was entered until the blend back into play has ended.
    bool Blending() const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Show(bool home);
    // The second camera and the blend pass on or off.
    void SetDrawn(bool on);

    bool m_home = false;
    engine::Tween m_fade;
};
