/*
 * Checks the skin manager's unlock list, reward picks and lookups on managers built directly, not
 * fetched from the game's registry. An unlock goes two ways, into the stored "UnlockedSkin" text
 * and onto the matching record in SkinList, and the tests compare both.
 */
#include "model/SkinManager.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/WorldFixture.h"

namespace {

class SkinManagerTest : public testing_support::WorldFixture {
protected:
    static CarSkinInfo Skin(int32_t id, bool unlocked) {
        CarSkinInfo s;
        s.SkinId = id;
        s.IsUnlock = unlocked;
        return s;
    }
    SkinManager skins;
};

TEST_F(SkinManagerTest, UnlockSkinStoresEveryUnlockAndMarksTheRecord) {
    skins.SkinList = {Skin(4, false), Skin(5, false)};
    skins.UnlockSkin(4);
    // A repeated unlock is appended again, not merged, hence "4|4".
    skins.UnlockSkin(4);
    EXPECT_EQ(prefs().GetString("UnlockedSkin"), "4|4");
    EXPECT_TRUE(skins.GetSkinInfo(4)->IsUnlock);
    EXPECT_FALSE(skins.GetSkinInfo(5)->IsUnlock);

    skins.UnlockSkin(9);  // no record has it
    EXPECT_EQ(prefs().GetString("UnlockedSkin"), "4|4|9");
}

TEST_F(SkinManagerTest, AnUnlockInALaterRunKeepsTheIdsOfEarlierRuns) {
    skins.UnlockSkin(4);
    SkinManager nextRun;  // a new run over the same store
    EXPECT_FALSE(prefs().GetString("UnlockedSkin").empty());
    // The new manager has to take up the stored 4 before adding its own id; otherwise the text
    // would shrink to "6".
    nextRun.UnlockSkin(6);
    EXPECT_EQ(prefs().GetString("UnlockedSkin"), "4|6");
    EXPECT_EQ(*nextRun.UnlockedSkin.Value(), (IntListAttrValue::List{4, 6}));
}

TEST_F(SkinManagerTest, RewardPicksComeOnlyFromLockedRecords) {
    skins.SkinList = {Skin(1, true), Skin(2, false), Skin(3, false)};
    EXPECT_TRUE(skins.HasVideoRewardSkin());
    EXPECT_TRUE(skins.HasChestRewardSkin());
    std::set<int32_t> picked;
    // This makes 128 draws from two locked ids, so with even odds the chance of missing one of
    // them is about 1 in 2^127.
    for (int i = 0; i < 64; ++i) {
        picked.insert(skins.GetRandVideoRewardSkin()->SkinId);
        picked.insert(skins.GetRandChestRewardSkin()->SkinId);
    }
    EXPECT_EQ(picked, (std::set<int32_t>{2, 3}));
}

TEST_F(SkinManagerTest, QueriesOnAnEmptyOrFullyUnlockedRegistryGiveNone) {
    EXPECT_FALSE(skins.HasVideoRewardSkin());
    EXPECT_EQ(skins.GetRandVideoRewardSkin(), nullptr);
    EXPECT_EQ(skins.GetSkinInfo(1), nullptr);
    EXPECT_EQ(skins.GetCurrSkinInfo(), nullptr);

    // A list with nothing locked must answer like an empty one: no reward, null pointer.
    skins.SkinList = {Skin(1, true), Skin(2, true)};
    EXPECT_FALSE(skins.HasChestRewardSkin());
    EXPECT_EQ(skins.GetRandChestRewardSkin(), nullptr);
}

TEST_F(SkinManagerTest, ResourcePathsThatNameNothingGiveNone) {
    CarSkinInfo s;
    s.Icon = "no-such-icon";
    s.Prefab = "no-such-car";
    EXPECT_FALSE(s.GetIconprite());
    EXPECT_FALSE(s.GetPrefab());
}

}  // namespace
