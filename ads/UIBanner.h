#pragma once
// The in-game frame behind the bottom banner: sized from the banner height, the two margins and
// the device scale, so the UI can keep clear of the banner.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/WorldInstance.h"

class UIBanner : public engine::Behaviour {
public:
    static inline engine::WorldInstance<UIBanner> Instance;

    // Set in the scene: the object holding the frame's canvas (survives scene changes) and the
    // frame object, whose transform is a RectTransform.
    engine::Ref<engine::GameObject> BannerCanvas;
    engine::Ref<engine::GameObject> Banner;

    void Show();
    void Hide();
    void ResetSize(int pd);
    void ResetSize();
    void UpdateSize();
    static float GetDeviceScale();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::RoutineHandle m_resize;
    bool m_live = false;
};
