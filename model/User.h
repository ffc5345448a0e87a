#pragma once
// The player profile: every persisted counter and setting of the player, plus the level played next.
// Each holder writes the preference store at every change; there is no separate save step.
#include <cstdint>

#include "foundation/AttrValue.h"

class User {
public:
    // Creates every holder with its key and default, then runs Init.
    User();
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    IntAttrValue Keys{"Keys", 0};
    IntAttrValue Coins{"Coins", 0, 0, INT32_MAX};
    IntAttrValue Points{"Points", 0};
    IntAttrValue SkinRewardToPlayed{"SkinRewardToPlayed", -1};
    IntAttrValue ChestSkinPassed{"ChestSkinPassed", 100};
    StringAttrValue Name{"UserName", ""};
    IntAttrValue PlayCount{"PlayCount", 0};
    BoolAttrValue IsNoAds{"NoAds", false};
    BoolAttrValue IsNeedTutorials{"IsNeedTutorials", true};
    BoolAttrValue VibratorEnable{"VibratorEnable", true};
    BoolAttrValue SoundEnable{"SoundEnable", true};
    IntAttrValue Score{"Score", 0};
    IntAttrValue BestScore{"BestScore", 0};
    IntAttrValue LastSkinRewardLevel{"LastSkinRewardLevel", 0};
    // The last level whose first start, first failure and first retry were reported.
    IntAttrValue LevelPlayNew{"LevelPlayNew", 0};
    IntAttrValue LevelFailNew{"LevelFailNew", 0};
    IntAttrValue LevelRetryNew{"LevelRetryNew", 0};
    IntAttrValue CarSkin{"CarSkin", 0};
    IntAttrValue LevelFirstShowRevive{"LevelFirstShowRevive", 0};

    // The highest level number kept: out of play's reach, with room left for arithmetic on it.
    static constexpr int32_t kMaxLevel = 1'000'000'000;

    // The level the player plays next, counted from 1 to kMaxLevel; stored as a plain preference
    // integer, read back within that range.
    int32_t LevelNum() const { return levelNum; }
    // Keeps the value (held within 1..kMaxLevel) and writes it to the store at once.
    void SetLevelNum(int32_t value);

    // Levels entered in this run; not persisted.
    int32_t CurrentPlayCount = 0;

    // Re-reads every stored value (defaults for missing keys), writes it back and notifies the listeners
    // registered now. Safe to run more than once.
    void Init();

private:
    int32_t levelNum = 0;
};
