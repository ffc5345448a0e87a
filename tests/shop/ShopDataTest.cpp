// The catalogues' saved state: what Init makes of each kind of stored text, the stored form, the
// current-item rules and the mirror of the current car into the profile.
#include "shop/ShopData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "model/Game.h"
#include "tests/support/WorldFixture.h"

namespace {

// Builds catalogues in memory, so these tests do not depend on the shipped files; the stored state
// goes through the world's preferences.
class ShopDataTest : public testing_support::WorldFixture {
protected:
    // count cars authored locked, each with `colours` locked colours whose Index is 10 + position.
    static ShopCars Cars(int count, int colours = 2) {
        ShopCars cars;
        cars.DataList.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            ShopCarData& car = cars.DataList[static_cast<size_t>(i)];
            car.Name = "Car" + std::to_string(i);
            car.Index = 100 + i;  // rewritten by Init
            car.Coin = 300;
            car.Colours.resize(static_cast<size_t>(colours));
            // Starting at 10 keeps a colour's Index different from its position, so a rewrite by
            // Init would show.
            for (int j = 0; j < colours; ++j) car.Colours[static_cast<size_t>(j)].Index = 10 + j;
        }
        return cars;
    }
    // Items as their constructor leaves them: locked and not in use.
    static ShopControls Controls(int count) {
        ShopControls controls;
        controls.DataList.resize(static_cast<size_t>(count));
        return controls;
    }
    // Gathers one flag per car so that a whole row can be compared at once; Used does the same for
    // the current-car flags.
    static std::vector<bool> Locks(const ShopCars& cars) {
        std::vector<bool> out;
        for (const ShopCarData& c : cars.DataList) out.push_back(c.Lock);
        return out;
    }
    static std::vector<bool> Used(const ShopCars& cars) {
        std::vector<bool> out;
        for (const ShopCarData& c : cars.DataList) out.push_back(c.Used);
        return out;
    }
    // Reads the profile's value in memory; tests that also look at the "CarSkin" preference check
    // that the two agree.
    int32_t CarSkin() const { return GGame::Game::User().CarSkin.Value(); }
};

// Init both changes the items and stores the result, so a first run leaves a complete state
// without a call to Save.
TEST_F(ShopDataTest, WithoutSavedStateTheFirstItemIsOwnedAndCurrentAndTheStateIsWritten) {
    ShopControls controls = Controls(3);
    controls.Init();
    EXPECT_FALSE(controls.DataList[0].Lock);
    EXPECT_TRUE(controls.DataList[0].Used);
    for (size_t i : {1u, 2u}) {
        EXPECT_TRUE(controls.DataList[i].Lock);
        EXPECT_FALSE(controls.DataList[i].Used);
    }
    // The whole text is compared, which also pins the key and the order of the members. SubSaves
    // is written even for controls, which have no colours.
    EXPECT_EQ(prefs().GetString("ShopControls"),
              R"({"Datas":[{"Index":0,"Used":true,"Lock":false,"VideoWatched":0,"SubSaves":[]},)"
              R"({"Index":1,"Used":false,"Lock":true,"VideoWatched":0,"SubSaves":[]},)"
              R"({"Index":2,"Used":false,"Lock":true,"VideoWatched":0,"SubSaves":[]}]})");

    // A stale profile value that points past the three cars; Init has to replace it with the
    // current car.
    prefs().SetInt("CarSkin", 5);
    ShopCars cars = Cars(3);
    cars.Init();
    EXPECT_EQ(Used(cars), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Locks(cars), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(CarSkin(), 0) << "the first car is current and mirrored";
    EXPECT_TRUE(cars.DataList[0].Colours[0].Used) << "each car's first colour is current";
    // The first car was authored locked and became owned, while its first colour becomes current
    // but stays locked. That colour is unlocked in the shipped file, not by Init.
    EXPECT_TRUE(cars.DataList[0].Colours[0].Lock) << "colours have no owned-first rule";
}

TEST_F(ShopDataTest, StoredFormIsCompactJsonWithMembersInOrder) {
    ShopData::SaveData save;
    // The members are given in the order Index, Used, Lock, VideoWatched, SubSaves; the inner
    // records are colours of the same type.
    save.Datas.push_back({0, true, false, 0, {{0, true, false, 0, {}}, {1, false, true, 1, {}}}});
    const std::string text = R"({"Datas":[{"Index":0,"Used":true,"Lock":false,"VideoWatched":0,"SubSaves":[)"
                             R"({"Index":0,"Used":true,"Lock":false,"VideoWatched":0,"SubSaves":[]},)"
                             R"({"Index":1,"Used":false,"Lock":true,"VideoWatched":1,"SubSaves":[]}]}]})";
    // Players' stored states depend on this form, so it is checked as exact text and then read
    // back to an equal value.
    EXPECT_EQ(ShopData::Encode(save), text);
    ShopData::SaveData back;
    EXPECT_EQ(ShopData::Decode(text, back), "");
    EXPECT_EQ(back, save);
}

// Saved states that Init has to normalise; each starts from four locked cars with two colours.
struct RestoreCase {
    const char* name;
    std::string saved;
    // One entry per car, as expected after Init.
    std::vector<bool> locks, used;
    // Expected current car, both in the profile and in its stored preference.
    int32_t carSkin;
    // Current colour of the first car, whichever car is current.
    int32_t car0Colour;
};
void PrintTo(const RestoreCase& c, std::ostream* os) {
    *os << c.name;
}

class ShopRestore : public ShopDataTest, public ::testing::WithParamInterface<RestoreCase> {};

// Writes one stored record without an Index, so records are matched to items by position alone.
// The argument subs holds colour records joined by commas.
std::string Rec(bool used, bool lock, int videos = 0, std::string subs = "") {
    return R"({"Used":)" + std::string(used ? "true" : "false") + R"(,"Lock":)" + (lock ? "true" : "false") +
           R"(,"VideoWatched":)" + std::to_string(videos) + R"(,"SubSaves":[)" + subs + "]}";
}

// Checks the items after Init and then the text Init wrote back, since the next run starts from
// that text.
TEST_P(ShopRestore, InitNormalisesTheSavedState) {
    const RestoreCase& c = GetParam();
    prefs().SetString("ShopCars", c.saved);
    ShopCars cars = Cars(4);
    cars.Init();
    EXPECT_EQ(Locks(cars), c.locks);
    EXPECT_EQ(Used(cars), c.used);
    EXPECT_EQ(CarSkin(), c.carSkin);
    EXPECT_EQ(prefs().GetInt("CarSkin"), c.carSkin);
    EXPECT_EQ(cars.DataList[0].GetCurrentColour(), c.car0Colour);
    // Cars() numbers them from 100, so 0 to 3 here shows that Init replaced the Index with the
    // position.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cars.DataList[static_cast<size_t>(i)].Index, i);

    ShopData::SaveData written;
    ASSERT_EQ(ShopData::Decode(prefs().GetString("ShopCars"), written), "");
    EXPECT_EQ(written.Datas.size(), 4u) << "one record per car, whatever was stored";
    // Both colours are written even where the stored record had none.
    EXPECT_EQ(written.Datas[0].SubSaves.size(), 2u);
    // Position 1 was given 10 + 1 by Cars().
    EXPECT_EQ(written.Datas[0].SubSaves[1].Index, 11) << "colours keep their authored Index";
    EXPECT_FALSE(log().Contains("not readable"));
}

// In FirstCarLockedIsOwned the record says locked, yet the first car is unlocked anyway, and cars
// 2 and 3 have no record and stay locked. In MoreRecordsThanCarsAreDropped records 3 and 4 both
// claim to be current; there is no fifth car, so car 3 is the last claim that counts. In
// MissingMembersTakeDefaultsAndOthersAreIgnored the first record has no known member, so its car
// would be locked but for the owned-first rule, and the second makes car 1 current.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShopRestore,
    ::testing::Values(
        RestoreCase{"FirstCarLockedIsOwned",
                    R"({"Datas":[)" + Rec(true, true) + "," + Rec(false, false) + "]}",
                    {false, false, true, true},
                    {true, false, false, false},
                    0,
                    0},
        RestoreCase{
            "LastOfTwoCurrentCarsWins",
            R"({"Datas":[)" + Rec(false, false) + "," + Rec(true, false) + "," + Rec(true, false) + "]}",
            {false, false, false, true},
            {false, false, true, false},
            2,
            0},
        RestoreCase{"LastOfTwoCurrentColoursWins",
                    R"({"Datas":[)" + Rec(true, false, 0, Rec(true, false) + "," + Rec(true, false)) + "]}",
                    {false, true, true, true},
                    {true, false, false, false},
                    0,
                    1},
        RestoreCase{"MoreRecordsThanCarsAreDropped",
                    R"({"Datas":[)" + Rec(false, false) + "," + Rec(false, false) + "," + Rec(false, false) +
                        "," + Rec(true, false) + "," + Rec(true, false) + "]}",
                    {false, false, false, false},
                    {false, false, false, true},
                    3,
                    0},
        RestoreCase{"MissingMembersTakeDefaultsAndOthersAreIgnored",
                    R"({"Version":3,"Datas":[{"Colour":"red","Price":[1]},{"Lock":false,"Used":true}]})",
                    {false, false, true, true},
                    {false, true, false, false},
                    1,
                    0},
        RestoreCase{"NoDatasMember", "{}", {false, true, true, true}, {true, false, false, false}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopDataTest, FewerRecordsThanItemsLeaveTheRestAsAuthored) {
    prefs().SetString("ShopControls",
                      R"({"Datas":[)" + Rec(false, false, 2) + "," + Rec(true, false, 1) + "]}");
    ShopControls controls = Controls(4);
    // Must be set before Init. Item 3 has no record, so its authored state is what counts, and
    // item 2 stays locked for the same reason.
    controls.DataList[3].Lock = false;  // authored as owned
    controls.Init();
    // The first record is not current, so the second decides GetCurrent, while the watched count
    // of the first is still taken over.
    EXPECT_EQ(controls.DataList[0].VideoWatched, 2);
    EXPECT_EQ(controls.GetCurrent(), 1);
    EXPECT_TRUE(controls.DataList[2].Lock);
    EXPECT_FALSE(controls.DataList[3].Lock);
    ShopData::SaveData written;
    ASSERT_EQ(ShopData::Decode(prefs().GetString("ShopControls"), written), "");
    // Items without a record get one now, so the next run finds all four.
    EXPECT_EQ(written.Datas.size(), 4u);
}

TEST_F(ShopDataTest, CurrentCarIsMirroredIntoTheProfileAndSurvivesARestartOnceSaved) {
    ShopCars cars = Cars(5);
    cars.Init();
    // Takes effect in the flags, the profile and the "CarSkin" preference at once, but the shop's
    // own state is stored only by Save.
    cars.SetCurrent(3);
    EXPECT_EQ(CarSkin(), 3);
    EXPECT_EQ(prefs().GetInt("CarSkin"), 3);
    cars.DataList[3].SetCurrentColour(1);

    ShopCars unsaved = Cars(5);
    // Restores from the text written by the first Init, where car 0 is current, and so also sets
    // the profile back from 3 to 0.
    unsaved.Init();
    EXPECT_EQ(unsaved.GetCurrent(), 0) << "a current car chosen after the last save is not kept";
    EXPECT_EQ(CarSkin(), 0);

    // Repeated because the Init above moved the profile to car 0; the save then replaces the state
    // that Init wrote.
    cars.SetCurrent(3);
    cars.Save();
    Relaunch();  // the next run
    ShopCars next = Cars(5);
    next.Init();
    EXPECT_EQ(next.GetCurrent(), 3);
    // The colour chosen before the other catalogue was built was still held by this one, so the
    // same save stored it.
    EXPECT_EQ(next.DataList[3].GetCurrentColour(), 1);
    EXPECT_EQ(CarSkin(), 3);

    // There is no car 9 among the five: every flag is cleared, and GetCurrent and the profile fall
    // back to 0 although no car is marked.
    next.SetCurrent(9);
    EXPECT_EQ(Used(next), (std::vector<bool>(5, false)));
    EXPECT_EQ(next.GetCurrent(), 0);
    EXPECT_EQ(CarSkin(), 0);
    // An index outside the list counts as locked, so it can never pass for an owned car.
    EXPECT_TRUE(next.IsLock(-1));
    EXPECT_TRUE(next.IsLock(5));
    EXPECT_FALSE(next.IsLock(0));
    EXPECT_EQ(next.GetCarPrefab(2), std::nullopt) << "no car model templates are registered";
}

TEST_F(ShopDataTest, ColourCurrentRules) {
    // A copy of a car that has not been through Init, so none of its colours is current yet.
    ShopCarData car = Cars(1, 3).DataList[0];
    car.SetCurrentColour(2);
    EXPECT_EQ(car.GetCurrentColour(), 2);
    // Past the three colours: all flags are cleared and 0 is what GetCurrentColour returns when
    // none is set.
    car.SetCurrentColour(7);
    EXPECT_EQ(car.GetCurrentColour(), 0) << "none is current";
    for (const ShopColourData& c : car.Colours) EXPECT_FALSE(c.Used);
    // The call above left no colour current, so the flag checked next can only come from this Load
    // with its empty colour list.
    car.Load({0, false, false, 0, {}});
    EXPECT_TRUE(car.Colours[0].Used) << "a record without colours makes the first current";
}

// Stored texts of which nothing that changes a first run reads: each is kept aside, and the shop starts
// as on a first run.
struct DamagedCase {
    const char* name;
    std::string text;
    // Matched as a part of the log text, since the full wording may carry more detail.
    std::string problem;  // part of the warning
};
void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

// A suite of its own over the same fixture, so that its cases do not mix with those of
// ShopRestore.
class ShopDamagedSave : public ShopDataTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(ShopDamagedSave, IsKeptAsideAndReadAsAbsent) {
    const DamagedCase& c = GetParam();
    prefs().SetString("ShopCars", c.text);
    ShopCars cars = Cars(3);
    cars.Init();
    // The original text is kept unchanged under a second key before the sound state takes its
    // place.
    EXPECT_EQ(prefs().GetString("ShopCars.damaged"), c.text);
    EXPECT_TRUE(log().Contains("ShopCars: the saved shop state is not readable", engine::LogLevel::Warning));
    EXPECT_TRUE(log().Contains("\"ShopCars.damaged\"", engine::LogLevel::Warning));
    EXPECT_TRUE(log().Contains(c.problem)) << log().Lines().back().text;
    // The same flags as on a first run: the first car is owned and the others are locked as
    // authored.
    EXPECT_EQ(Locks(cars), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(cars.GetCurrent(), 0);
    ShopData::SaveData written;
    EXPECT_EQ(ShopData::Decode(prefs().GetString("ShopCars"), written), "") << "a sound state replaces it";
    EXPECT_EQ(written.Datas.size(), 3u);
}

// Each case fails at one stage: the JSON itself, the top object, the list, a record or a member. A
// path such as Datas[0].SubSaves[1].Lock counts records from zero. In CountBeyond32Bits the number
// is 2^32, a whole number that does not fit the field. TooDeep has balanced brackets and is valid
// JSON, so it is the nesting alone that is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShopDamagedSave,
    ::testing::Values(
        DamagedCase{"CutShort", R"({"Datas":[{"Used":tr)", "not valid JSON"},
        DamagedCase{"Blank", "   ", "empty"}, DamagedCase{"NotAnObject", "[1,2]", "not an object"},
        DamagedCase{"DatasNotAList", R"({"Datas":{"Used":true}})", "Datas is not a list"},
        DamagedCase{"ItemNotAnObject", R"({"Datas":[7]})", "Datas[0] is not an object"},
        DamagedCase{"FlagAsNumber", R"({"Datas":[{"Used":1}]})", "Datas[0].Used is not true or false"},
        DamagedCase{"FractionalCount", R"({"Datas":[{},{"VideoWatched":1.5}]})",
                    "Datas[1].VideoWatched is not a whole number"},
        DamagedCase{"CountBeyond32Bits", R"({"Datas":[{"VideoWatched":4294967296}]})", "beyond 32 bits"},
        DamagedCase{"BadColourRecord", R"({"Datas":[{"SubSaves":[{},{"Lock":"no"}]}]})",
                    "Datas[0].SubSaves[1].Lock is not true or false"},
        DamagedCase{"TooDeep", R"({"Datas":)" + std::string(200, '[') + std::string(200, ']') + "}", "deep"}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts with one record at fault among sound ones, over four locked cars with two locked colours: the
// sound records still count, only the faulty record's item keeps its authored state, and the text is
// kept aside. "Index" is never used, so nothing it holds is a fault.
struct PartlyDamagedCase {
    const char* name;
    // Joined by commas, without the brackets, which the test adds.
    std::string records;  // the members of "Datas"
    std::vector<bool> locks;
    int32_t current;
    // Colours of car 1, because the record with the fault sits at that position in these cases.
    std::vector<bool> car1ColourLocks;
    std::string problem;  // empty: the text is sound and is not kept aside
};
void PrintTo(const PartlyDamagedCase& c, std::ostream* os) {
    *os << c.name;
}

class ShopPartlyDamagedSave : public ShopDataTest, public ::testing::WithParamInterface<PartlyDamagedCase> {};

TEST_P(ShopPartlyDamagedSave, EveryRecordThatReadsIsKept) {
    // Shows that one bad record does not cost the player the others, first in this run and then
    // again from what was written back.
    const PartlyDamagedCase& c = GetParam();
    const std::string text = R"({"Datas":[)" + c.records + "]}";
    prefs().SetString("ShopCars", text);
    ShopCars cars = Cars(4);
    cars.Init();
    EXPECT_EQ(Locks(cars), c.locks);
    EXPECT_EQ(cars.GetCurrent(), c.current);
    // The mirror follows the current car that was finally settled on, not one claimed by a faulty
    // record.
    EXPECT_EQ(CarSkin(), c.current);
    const std::vector<ShopColourData>& colours = cars.DataList[1].Colours;
    EXPECT_EQ((std::vector<bool>{colours[0].Lock, colours[1].Lock}), c.car1ColourLocks);
    // A case without a problem must leave no trace: no second key and no message.
    if (c.problem.empty()) {
        EXPECT_FALSE(prefs().HasKey("ShopCars.damaged"));
        EXPECT_FALSE(log().Contains("not readable"));
    } else {
        EXPECT_EQ(prefs().GetString("ShopCars.damaged"), text);
        EXPECT_TRUE(log().Contains(c.problem, engine::LogLevel::Warning));
        // This wording sets the partial loss apart from a text of which nothing was used.
        EXPECT_TRUE(log().Contains("the records that could be read", engine::LogLevel::Warning));
    }
    // The stored text is sound by now, so the second Init reads it without a fault and has to
    // arrive at the same locks and current car.
    Relaunch();  // the next run reads what this one wrote back
    ShopCars next = Cars(4);
    next.Init();
    EXPECT_EQ(Locks(next), c.locks);
    EXPECT_EQ(next.GetCurrent(), c.current);
}

// Cuts off the record's opening brace and puts a new one with the Index in front: "1.5" and
// {"Used":true,...} give {"Index":1.5,"Used":true,...}. The index is raw JSON, so it may be text
// or a list. The record needs at least one member, or the comma would be left hanging.
std::string WithIndex(const std::string& index, const std::string& record) {
    return R"({"Index":)" + index + "," + record.substr(1);
}

// A fault in a car's own members discards all of them together: in FlagAsText the record also says
// Used, yet car 1 stays locked and car 2 is current. Colours are judged apart from their car. In
// CarRecordAtFaultKeepsItsColours car 1 stays locked while its first colour is unlocked, and in
// ColoursNotAList the car is owned and current while both colours keep their authored locks.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShopPartlyDamagedSave,
    ::testing::Values(
        PartlyDamagedCase{
            "FractionalIndex",
            Rec(false, false) + "," + WithIndex("1.5", Rec(true, false)) + "," + Rec(false, false),
            {false, false, false, true},
            1,
            {true, true},
            ""},
        PartlyDamagedCase{"IndexOfEveryKind",
                          WithIndex(R"("one")", Rec(false, false)) + "," +
                              WithIndex("[1]", Rec(true, false)) + "," +
                              WithIndex("4294967296", Rec(false, false)),
                          {false, false, false, true},
                          1,
                          {true, true},
                          ""},
        PartlyDamagedCase{"FlagAsText",
                          Rec(false, false) + R"(,{"Used":true,"Lock":"false"},)" + Rec(true, false),
                          {false, true, false, true},
                          2,
                          {true, true},
                          "Datas[1].Lock is not true or false"},
        PartlyDamagedCase{"RecordNotAnObject",
                          Rec(false, false) + ",7," + Rec(true, false) + "," + Rec(false, false),
                          {false, true, false, false},
                          2,
                          {true, true},
                          "Datas[1] is not an object"},
        PartlyDamagedCase{"OneColourRecordAtFault",
                          Rec(false, false) + "," +
                              Rec(true, false, 0, Rec(false, false) + R"(,{"Lock":"no"})") + "," +
                              Rec(false, false),
                          {false, false, false, true},
                          1,
                          {false, true},
                          "Datas[1].SubSaves[1].Lock is not true or false"},
        PartlyDamagedCase{
            "CarRecordAtFaultKeepsItsColours",
            Rec(true, false) + R"(,{"VideoWatched":0.5,"Lock":false,"SubSaves":[)" + Rec(false, false) + "]}",
            {false, true, true, true},
            0,
            {false, true},
            "Datas[1].VideoWatched is not a whole number"},
        PartlyDamagedCase{"ColoursNotAList",
                          Rec(false, false) + R"(,{"Used":true,"Lock":false,"SubSaves":{"Lock":false}},)" +
                              Rec(false, false),
                          {false, false, false, true},
                          1,
                          {true, true},
                          "Datas[1].SubSaves is not a list"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopDataTest, EachDifferentDamagedTextIsKeptOnce) {
    prefs().SetString("ShopControls", "{bad");
    Controls(2).Init();
    // The first Init replaced the damaged text with a sound state, so it has to be stored again to
    // be met a second time.
    prefs().SetString("ShopControls", "{bad");
    Controls(2).Init();
    EXPECT_FALSE(prefs().HasKey("ShopControls.damaged.2")) << "the same text is not kept twice";
    prefs().SetString("ShopControls", "{worse");
    Controls(2).Init();
    // The earlier copy stays where it is, and the different text goes under the next number.
    EXPECT_EQ(prefs().GetString("ShopControls.damaged"), "{bad");
    EXPECT_EQ(prefs().GetString("ShopControls.damaged.2"), "{worse");
}

TEST_F(ShopDataTest, SaveBeforeInitWritesNothing) {
    prefs().SetString("ShopCars", "kept");
    ShopCars cars = Cars(2);
    // These cars still have their authored state, and writing it would wipe out the player's
    // progress. Save therefore refuses until Init has run and logs an error.
    cars.Save();
    EXPECT_EQ(prefs().GetString("ShopCars"), "kept");
    EXPECT_TRUE(log().Contains("ShopCars: saved before its state was restored", engine::LogLevel::Error));
}

}  // namespace
