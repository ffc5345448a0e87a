#pragma once
// The home screen the hall state shows: play on at the newest level, the settings, and a level list
// (pages of LevelItems) from which a level already reached can be played again. The list is filled
// whenever it opens, so its markers follow the player's progress.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "ui/LevelItem.h"
#include "ui/UIScreen.h"

class MainScreen : public UIScreen {
public:
    // Cleared when play starts; nothing reads it.
    bool NeedClickToStart = true;

    // The list's panel, hidden until opened, its entries (one page), the page's caption and the
    // arrows to the neighbouring pages.
    engine::Ref<engine::GameObject> LevelList;
    std::vector<engine::Ref<LevelItem>> Items;
    engine::Ref<engine::Text> PageText;
    engine::Ref<engine::GameObject> BtnPrevPage, BtnNextPage;

    // The settings button.
    void ClickSetting();
    // Levels above the player's newest are locked: nothing. Any other is played (see
    // GamePlay::Play(level)): the newest one as usual, an earlier one as a replay.
    void OnClickLevel(int32_t lv);
    // The play button: the newest level.
    void OnClickPlay();
    // The level list opens at the page of the newest level.
    void OnClickLevels();
    void OnClickCloseLevels();
    void OnClickPrevPage();
    void OnClickNextPage();
    // Shows the page from m_firstLevel on.
    void RefreshLevelList();
    int32_t FirstLevelShown() const { return m_firstLevel; }

protected:
    void OnEnable() override;

private:
    // The first level of the page that holds lv.
    int32_t PageOf(int32_t lv) const;

    int32_t m_firstLevel = 1;
};
