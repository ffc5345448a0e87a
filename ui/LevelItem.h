#pragma once
// One entry of the home screen's level list: the level's number as the HUD names it, in the colour of its
// state and one of three markers (passed, the player's newest, locked). A click asks the home screen above it
// to play the level.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"

class LevelItem final : public engine::Behaviour {
public:
    LevelItem() : Behaviour(FrameHooks::Unused) {}

    engine::Color LevelTextColorUnlock = engine::Color::white();
    engine::Color LevelTextColorLock = engine::Color::white();
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::GameObject> UnlockStatus, NewStatus, LockStatus;

    int32_t level() const { return m_level; }
    // Shows level lv against the player's newest level.
    void Reset(int32_t lv);
    // Outside a home screen, nothing.
    void OnClick();

private:
    int32_t m_level = 0;
    // The label's size as laid out, for numbers; the tutorial's word is set smaller to fit.
    int m_fontSize = 0;
};
