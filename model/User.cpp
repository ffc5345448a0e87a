/*
 * Loads the player's profile when a User is constructed and keeps the next level within its range
 * in memory and in the store.
 */
#include "model/User.h"

#include <algorithm>

#include "engine/prefs/PlayerPrefs.h"
#include "model/AttrName.h"

User::User() {
    Init();
}

void User::SetLevelNum(int32_t value) {
    levelNum = std::clamp(value, 1, kMaxLevel);
    engine::PlayerPrefs::SetInt(AttrName::LevelNum, levelNum);
}

void User::Init() {
    Keys.Init();
    Coins.Init();
    Points.Init();
    SkinRewardToPlayed.Init();
    ChestSkinPassed.Init();
    Name.Init();
    PlayCount.Init();
    IsNoAds.Init();
    CarSkin.Init();
    LastSkinRewardLevel.Init();
    Score.Init();
    BestScore.Init();
    IsNeedTutorials.Init();
    VibratorEnable.Init();
    SoundEnable.Init();
    // The level has no holder, so SetLevelNum gives levelNum its first usable value, replacing 0,
    // and writes it back.
    SetLevelNum(
        ClampStored(AttrName::LevelNum, engine::PlayerPrefs::GetInt(AttrName::LevelNum, 1), 1, kMaxLevel));
    LevelPlayNew.Init();
    LevelFailNew.Init();
    LevelRetryNew.Init();
    LevelFirstShowRevive.Init();
}
