/*
 * Runs the home screen: play, settings and a paged level list. The paging handlers share
 * m_firstLevel; each sets it and then calls RefreshLevelList, which redraws the entries, caption
 * and arrows from it. Starting a level, from the play button or an entry, goes through
 * OnClickLevel, which refuses locked levels.
 */
#include "ui/MainScreen.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "game/GamePlay.h"
#include "model/Game.h"
#include "services/AudioManager.h"
#include "ui/ScreenHelpers.h"
#include "ui/UIManager.h"

using screen_steps::ButtonSound;
using screen_steps::Show;

namespace {

int32_t Newest() {
    return GGame::Game::User().LevelNum();
}

}  // namespace

void MainScreen::OnEnable() {
    // Back home, the list starts closed again.
    Show(LevelList, false);
}

void MainScreen::ClickSetting() {
    ButtonSound();
    if (UIManager* ui = UIManager::Instance.get()) ui->ShowSettingScreen();
}

void MainScreen::OnClickLevel(int32_t lv) {
    if (lv > Newest()) return;
    ButtonSound();
    if (GamePlay* gp = GamePlay::Instance.get()) gp->Play(lv);
}

void MainScreen::OnClickPlay() {
    OnClickLevel(Newest());
}

int32_t MainScreen::PageOf(int32_t lv) const {
    // Integer division rounds down to a page start: with 10 entries, level 10 gives 9 / 10 * 10 +
    // 1 = 1 and level 11 gives 11. The size is at least 1, so an empty list causes no division by
    // zero.
    const int32_t size = std::max<int32_t>(static_cast<int32_t>(Items.size()), 1);
    return (std::max(lv, 1) - 1) / size * size + 1;
}

void MainScreen::OnClickLevels() {
    ButtonSound();
    m_firstLevel = PageOf(Newest());
    Show(LevelList, true);
    RefreshLevelList();
}

void MainScreen::OnClickCloseLevels() {
    ButtonSound();
    Show(LevelList, false);
}

void MainScreen::OnClickPrevPage() {
    if (m_firstLevel <= 1) return;
    ButtonSound();
    // The level just before this page belongs to the previous one: from 11, PageOf(10) gives 1.
    m_firstLevel = PageOf(m_firstLevel - 1);
    RefreshLevelList();
}

void MainScreen::OnClickNextPage() {
    const int32_t next = m_firstLevel + static_cast<int32_t>(Items.size());
    // Pages past the newest level's hold nothing but locks.
    if (next > Newest()) return;
    ButtonSound();
    m_firstLevel = next;
    RefreshLevelList();
}

void MainScreen::RefreshLevelList() {
    const int32_t count = static_cast<int32_t>(Items.size());
    for (int32_t i = 0; i < count; ++i)
        if (LevelItem* item = Items[static_cast<size_t>(i)].get()) item->Reset(m_firstLevel + i);
    // With 10 entries the first page reads "1 - 9" and the second "10 - 19".
    if (engine::Text* page = PageText.get()) {
        // In the numbers the entries show; the tutorial on the first page has none.
        page->text = screen_steps::LevelNumberText(std::max(m_firstLevel, 2)) + " - " +
                     screen_steps::LevelNumberText(m_firstLevel + count - 1);
    }
    Show(BtnPrevPage, m_firstLevel > 1);
    Show(BtnNextPage, m_firstLevel + count <= Newest());
}
