/*
 * Draws one level entry by comparing its number with the player's newest level, and passes a click
 * with that stored number to the MainScreen above it.
 */
#include "ui/LevelItem.h"

#include <string>

#include "engine/core/GameObject.h"
#include "model/Game.h"
#include "ui/MainScreen.h"
#include "ui/ScreenHelpers.h"

using screen_steps::Show;

void LevelItem::Reset(int32_t lv) {
    m_level = lv;
    const int32_t newest = GGame::Game::User().LevelNum();
    if (engine::Text* text = LevelText.get()) {
        // Captured once, because later calls may find the size already reduced: 90 becomes 40 for
        // level 1 and must return to 90 afterwards.
        if (m_fontSize == 0) m_fontSize = text->fontSize;
        text->text = screen_steps::LevelNumberText(lv);
        text->fontSize = lv <= 1 ? m_fontSize * 4 / 9 : m_fontSize;
        text->color = lv > newest ? LevelTextColorLock : LevelTextColorUnlock;
    }
    Show(UnlockStatus, false);
    Show(NewStatus, false);
    Show(LockStatus, false);
    Show(lv < newest ? UnlockStatus : lv == newest ? NewStatus : LockStatus, true);
}

void LevelItem::OnClick() {
    if (MainScreen* home = GetComponentInParent<MainScreen>()) home->OnClickLevel(m_level);
}
