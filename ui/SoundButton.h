#pragma once
// The sound switch as a stand-alone button for any screen: its image shows the setting, and a click
// of the button on the same object flips it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

class SoundButton final : public engine::Behaviour {
public:
    SoundButton() : Behaviour(FrameHooks::Unused) {}

    engine::Ref<engine::Image> img;
    std::string onSprite, offSprite;

    // The icon for the setting, and the listener volume from it.
    void UpdateSoundButton();
    void ToggleSound();

protected:
    void OnEnable() override;
    void Start() override;
};
