/*
 * Supplies string constants that name entries of the preference store. The holders in User and
 * SkinManager spell such keys as literals, so a value changed here has to be changed there too,
 * and what was stored under the old key is no longer found.
 */
#pragma once
// Preference-key names of the player's values; each constant's value is its own name.

class AttrName {
public:
    static constexpr const char* UserName = "UserName";
    static constexpr const char* NoAds = "NoAds";
    static constexpr const char* PlayCount = "PlayCount";
    // User both reads and writes the level through this constant, so the two calls cannot drift
    // apart.
    static constexpr const char* LevelNum = "LevelNum";
    static constexpr const char* Keys = "Keys";
    static constexpr const char* Coins = "Coins";
    static constexpr const char* Points = "Points";
    static constexpr const char* CurrentSkinId = "CurrentSkinId";
    static constexpr const char* UnlockedSkin = "UnlockedSkin";
    static constexpr const char* VibratorEnable = "VibratorEnable";
    static constexpr const char* SoundEnable = "SoundEnable";
    static constexpr const char* SkinRewardToPlayed = "SkinRewardToPlayed";
    static constexpr const char* ChestSkinPassed = "ChestSkinPassed";
    static constexpr const char* IsNeedTutorials = "IsNeedTutorials";
    static constexpr const char* BestScore = "BestScore";
    static constexpr const char* Score = "Score";
    static constexpr const char* LastSkinRewardLevel = "LastSkinRewardLevel";
};
