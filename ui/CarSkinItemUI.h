#pragma once
// A grid cell for one skin of the car-skin registry: the skin's icon once it is unlocked (a locked
// picture before), a background for the current skin and one for a random pick in progress, and an
// unlock effect. No screen of the game makes one yet; a skin picker would.
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "model/CarSkinInfo.h"

class CarSkinItemUI : public engine::Behaviour {
public:
    engine::Ref<engine::Image> Icon;
    // The picture shown while the skin is locked.
    std::string UnlockSprite;
    engine::Ref<engine::GameObject> BgSelect, BgRandoming;
    engine::Ref<engine::Animator> Anim;
    CarSkinInfo Data;
    // Told with the cell when it is clicked.
    engine::EventList<CarSkinItemUI*> onClick;

    // Shows the skin: its icon or the locked picture, the current background when the registry's
    // current skin is this one, no random-pick background.
    void Setup(const CarSkinInfo& data);
    void SetSelect(bool b);
    void SetRandoming(bool b);
    // Shows the effect and plays its "Play" state from the start.
    void PlayunlockAnim();
    void OnClick();

protected:
    void Awake() override;
};
