#pragma once
// The skin-reward screen of the scene "SkinReward" (the screen manager can also put one on its popup
// layer): the car skin of the current level record for a rewarded video, which becomes the player's
// chosen skin. No thanks is offered after 2 s, or at once when no video can be offered.
#include <cstdint>

#include "ads/VideoButton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "ui/UIScreen.h"

class SkinReward : public UIScreen {
public:
    static constexpr float kNoThankAfter = 2.f;

    engine::Ref<engine::GameObject> BtnNoThank;
    engine::Ref<engine::GameObject> TouchMask;
    // Emptied when the screen starts.
    engine::Ref<engine::Transform> CarSkinParent;
    engine::Ref<::VideoButton> VideoButton;

    void ShowNoThank();
    // Rewarded: the offered skin is the player's and the scene closes.
    void OnClickGet();
    void OnClickNoThank();
    void OnOpenAnimFinish() {}
    void NextLevel();

    int32_t SkinId() const { return m_skinId; }

protected:
    void Start() override;

private:
    int32_t m_skinId = 0;
};
