// The catalogue files: the shipped ones are complete and their pictures exist, a bad file is reported by
// file and field, and a catalogue that cannot be read never overwrites the player's saved state.
#include "shop/ShopCatalogues.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/core/Resources.h"
#include "model/Game.h"
#include "tests/support/TempAssets.h"
#include "tests/support/WorldFixture.h"

namespace {

using nlohmann::json;

// Adds nothing to the world fixture; it gives these tests their suite name and a base for the
// parameterised suite below.
class ShopCataloguesTest : public testing_support::WorldFixture {
protected:
};

// Catalogues name a picture by its path below the assets root, without the extension.
bool PictureExists(const std::string& sprite) {
    return std::filesystem::is_regular_file(engine::Resources::Root() / (sprite + ".png"));
}

// A locked item must be obtainable: a price in coins, or a number of videos.
void ExpectSaleable(const ShopItemData& item, const std::string& what) {
    // Fails for an item with Lock true, WatchVideo false and Coin 0, which a player could never
    // obtain.
    EXPECT_TRUE(!item.Lock || item.WatchVideo || item.Coin > 0) << what << " is locked and free";
    // Holds for coin items too, because the reader refuses a VideoCount below 1 whatever the way
    // of paying.
    EXPECT_GE(item.VideoCount, 1) << what;
}

TEST_F(ShopCataloguesTest, ShippedCataloguesAreCompleteAndEveryPictureExists) {
    ShopCars cars;
    ShopControls controls;
    // The loaders return the error text, and an empty one means success. ASSERT is used here and
    // for the counts because the code below reads DataList[0].
    ASSERT_EQ(ShopCatalogues::LoadCars(ShopCatalogues::kCarsAsset, cars), "");
    ASSERT_EQ(ShopCatalogues::LoadControls(ShopCatalogues::kControlsAsset, controls), "");
    ASSERT_GE(cars.Count(), 12);
    ASSERT_GE(controls.Count(), 6);
    EXPECT_FALSE(cars.DataList[0].Lock) << "the first car is the one every player owns";
    EXPECT_FALSE(controls.DataList[0].Lock);

    std::set<std::string> kinds;
    for (const ShopCarData& car : cars.DataList) {
        ExpectSaleable(car, car.Name);
        EXPECT_TRUE(PictureExists(car.Icon)) << car.Icon;
        EXPECT_GE(car.Colours.size(), 4u) << car.Name;
        // The EXPECT above does not stop the test, so this one guards the access to the first
        // colour.
        ASSERT_FALSE(car.Colours.empty());
        EXPECT_FALSE(car.Colours[0].Lock) << car.Name << ": every car comes in its first colour";
        for (size_t j = 0; j < car.Colours.size(); ++j) {
            const ShopColourData& colour = car.Colours[j];
            // A colour keeps its authored Index when the shop state is restored, whereas a car's
            // is rewritten to its position, so for colours the file itself must have it right.
            EXPECT_EQ(colour.Index, static_cast<int32_t>(j)) << colour.Icon;
            EXPECT_TRUE(PictureExists(colour.Icon)) << colour.Icon;
            ExpectSaleable(colour, colour.Icon);
        }
        // Each car counts as one kind: unlocked, locked behind videos, or locked behind coins. The
        // comparison after the loop asks for at least one of each in the shipped list.
        kinds.insert(!car.Lock ? "default" : car.WatchVideo ? "videos" : "coins");
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"default", "coins", "videos"}));
    for (const ShopControlData& control : controls.DataList) {
        ExpectSaleable(control, control.SteerWheel);
        for (const std::string* p : {&control.SteerWheel, &control.GearRail, &control.GearStick})
            EXPECT_TRUE(PictureExists(*p)) << *p;
    }
}

// One faulty document and the message it must produce. The document has to be well-formed JSON,
// because the test parses it before handing it to the reader.
struct BadCatalogue {
    const char* name;
    // Chooses the reader: true for cars, false for controls.
    bool cars;
    std::string doc;
    std::string error;  // the whole message
};
// GoogleTest finds this by its name and parameter type; without it, a failing case would be shown
// as the raw bytes of the struct.
void PrintTo(const BadCatalogue& c, std::ostream* os) {
    *os << c.name;
}

class ShopBadCatalogue : public ShopCataloguesTest, public ::testing::WithParamInterface<BadCatalogue> {};

// A valid colour, used by Car unless a case passes its own list.
const char* kColour =
    R"({"Index":0,"Icon":"CarSkinIcon/A_Red","Mat1":"Paint/Red","Lock":false,"WatchVideo":false,"VideoCount":1,"Coin":0})";
// Builds a valid car and then applies the changes, so that a case spells out only its fault.
// Colours is one or more objects joined by commas, without the brackets.
std::string Car(const std::string& name, const std::string& changes = "",
                const std::string& colours = kColour) {
    json car = json::parse(R"({"Name":"","Icon":"CarSkinIcon/A","Index":0,"Lock":true,"WatchVideo":false,)"
                           R"("VideoCount":1,"Coin":300})");
    car["Name"] = name;
    car["Colours"] = json::parse("[" + colours + "]");
    // A merge patch replaces or adds members, and null removes one: {"Name":null} gives a car
    // without a name. The patch goes last so that it can also undo the name set above. An empty
    // string is not valid JSON and must not reach the parser.
    if (!changes.empty()) car.merge_patch(json::parse(changes));
    return car.dump();
}
const char* kControl =
    R"({"SteerWheel":"W","GearRail":"R","GearStick":"S","Index":0,"Lock":true,"WatchVideo":true,"VideoCount":2,"Coin":0})";

// Patches the valid control in the same way as Car does, null again removing a member.
std::string Control(const std::string& changes) {
    json control = json::parse(kControl);
    control.merge_patch(json::parse(changes));
    return control.dump();
}

TEST_P(ShopBadCatalogue, IsReportedByFileAndFieldAndGivesNoItems) {
    const BadCatalogue& c = GetParam();
    json doc = json::parse(c.doc);
    if (c.cars) {
        ShopCars cars;
        // Starts with one item already in the list, so a count of zero shows that a failed read
        // empties the catalogue and does not just leave it as it was.
        cars.DataList.resize(1);
        EXPECT_EQ(ShopCatalogues::ReadCars(doc, "Shop/cars.json", cars), c.error);
        EXPECT_EQ(cars.Count(), 0);
    } else {
        ShopControls controls;
        EXPECT_EQ(ShopCatalogues::ReadControls(doc, "Shop/controls.json", controls), c.error);
        EXPECT_EQ(controls.Count(), 0);
    }
}

// The names become part of the test names, so they hold letters only. Where the position matters,
// a sound item comes first: in MissingName the fault is in the second car and must be reported as
// DataList[1]. BadColour has a fractional Index and also lacks its Icon, and the one message is
// about the Icon, so a read stops at the first fault it meets.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShopBadCatalogue,
    ::testing::Values(
        BadCatalogue{"NotAnObject", true, "[]", "Shop/cars.json: expected an object"},
        BadCatalogue{"NoList", true, "{}", "Shop/cars.json: DataList: missing"},
        BadCatalogue{"UnknownTopKey", true, R"({"DataList":[],"Cars":[]})",
                     "Shop/cars.json: Cars: unknown key"},
        BadCatalogue{"MissingName", true,
                     R"({"DataList":[)" + Car("A") + "," + Car("B", R"({"Name":null})") + "]}",
                     "Shop/cars.json: DataList[1].Name: missing"},
        BadCatalogue{"EmptyName", true, R"({"DataList":[)" + Car("") + "]}",
                     "Shop/cars.json: DataList[0].Name: must not be empty"},
        BadCatalogue{"TwoCarsOneName", true, R"({"DataList":[)" + Car("A") + "," + Car("A") + "]}",
                     "Shop/cars.json: DataList[1].Name: another car has this name"},
        BadCatalogue{"NegativePrice", true, R"({"DataList":[)" + Car("A", R"({"Coin":-5})") + "]}",
                     "Shop/cars.json: DataList[0].Coin: must be at least 0"},
        BadCatalogue{"LockAsText", true, R"({"DataList":[)" + Car("A", R"({"Lock":"yes"})") + "]}",
                     "Shop/cars.json: DataList[0].Lock: expected true or false"},
        BadCatalogue{"MisspeltKey", true, R"({"DataList":[)" + Car("A", R"({"Colors":[]})") + "]}",
                     "Shop/cars.json: DataList[0].Colors: unknown key"},
        BadCatalogue{"PictureOutsideAssets", true, R"({"DataList":[)" + Car("A", R"({"Icon":"../x"})") + "]}",
                     "Shop/cars.json: DataList[0].Icon: must be a path below the assets folder"},
        BadCatalogue{"BadColour", true,
                     R"({"DataList":[)" + Car("A", "", std::string(kColour) + R"(,{"Index":1.5})") + "]}",
                     "Shop/cars.json: DataList[0].Colours[1].Icon: missing"},
        BadCatalogue{"NoVideos", false,
                     R"({"DataList":[)" + std::string(kControl) + "," + Control(R"({"VideoCount":0})") + "]}",
                     "Shop/controls.json: DataList[1].VideoCount: must be at least 1"},
        BadCatalogue{"ControlWithoutRail", false, R"({"DataList":[)" + Control(R"({"GearRail":null})") + "]}",
                     "Shop/controls.json: DataList[0].GearRail: missing"},
        BadCatalogue{"FractionalIndex", false, R"({"DataList":[)" + Control(R"({"Index":0.5})") + "]}",
                     "Shop/controls.json: DataList[0].Index: expected a whole number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopCataloguesTest, FilesThatCannotBeReadAreReportedByName) {
    testing_support::TempAssets assets;
    // The text breaks off inside the list, so it fails in the JSON parser, before any field is
    // looked at.
    assets.Write("Shop/cars.json", R"({"DataList":[)");
    ShopCars cars;
    EXPECT_EQ(ShopCatalogues::LoadCars("Shop/none", cars), "Shop/none: no such catalogue file");
    std::string error = ShopCatalogues::LoadCars("Shop/cars", cars);
    // Searching backwards from position 0 tests for a prefix. The rest of the message is the
    // parser's own wording and is left open.
    EXPECT_EQ(error.rfind("Shop/cars.json: not valid JSON", 0), 0u) << error;
}

TEST_F(ShopCataloguesTest, AnUnreadableCatalogueIsEmptyForTheRunAndLeavesTheSavedStateAlone) {
    testing_support::TempAssets assets;
    // The item has a SteerWheel and nothing else; GearRail is the first absent field and so the
    // one reported.
    assets.Write("Shop/controls.json", R"({"DataList":[{"SteerWheel":"W"}]})");
    const std::string saved =
        R"({"Datas":[{"Index":0,"Used":false,"Lock":false,"VideoWatched":0,"SubSaves":[]},)"
        R"({"Index":1,"Used":true,"Lock":false,"VideoWatched":3,"SubSaves":[]}]})";
    // The stored state has the second control owned and in use, which a save from an empty
    // catalogue would wipe out.
    prefs().SetString("ShopControls", saved);
    const auto& controls = ShopCatalogues::Controls();
    EXPECT_EQ(controls->Count(), 0);
    // The second call hands back the same object, so the file is not read again and the error is
    // logged once, as the next line counts.
    EXPECT_EQ(controls.get(), ShopCatalogues::Controls().get()) << "reported once, kept for the run";
    EXPECT_EQ(log().Count("Shop/controls.json: DataList[0].GearRail: missing"), 1u);
    // Save on a catalogue that failed to load has to leave the stored text exactly as it was.
    controls->Save();
    EXPECT_EQ(prefs().GetString("ShopControls"), saved);

    // The temporary folder received a controls file only, so the cars still come from the shipped
    // assets.
    EXPECT_GE(ShopCatalogues::Cars()->Count(), 12) << "the other catalogue is not affected";
    // Restoring a catalogue that loaded also writes its state, unlike the failed one above.
    EXPECT_TRUE(prefs().HasKey("ShopCars"));
}

// The restored catalogues are the world's: a new run (a new world) reads them again, each one,
// whichever was restored first.
TEST_F(ShopCataloguesTest, ANewRunReadsEveryCatalogueAgain) {
    // Holding these pointers keeps the old objects alive past Relaunch. If they were freed, a new
    // catalogue could land at the same address and the comparisons below would prove nothing.
    const std::shared_ptr<ShopControls> controls = ShopCatalogues::Controls();
    const std::shared_ptr<ShopCars> cars = ShopCatalogues::Cars();
    Relaunch();
    // Controls are asked for first in both runs, and both catalogues must be new, so replacing one
    // may not depend on the other.
    EXPECT_NE(ShopCatalogues::Controls().get(), controls.get());
    EXPECT_NE(ShopCatalogues::Cars().get(), cars.get());
    EXPECT_GE(ShopCatalogues::Cars()->Count(), 12) << "read again from the shipped file";
}

}  // namespace
