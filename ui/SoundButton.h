#pragma once
// The sound switch as a stand-alone button for any screen: its image shows the setting, and a click
// of the button on the same object flips it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "foundation/Multicast.h"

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
    void OnDestroy() override;

private:
    // The setting changes elsewhere too (the settings screen over this one): the icon follows it.
    ListenerId m_listener = 0;
};
