/*
 * Tests the int, bool, string and list holders that keep a value under a PlayerPrefs key. The
 * fixture puts a counting memory store behind PlayerPrefs, so a test can plant raw values under a
 * key, run Init or another operation on a holder, and then compare the holder's value, the stored
 * form, the number of writes and the listener calls. Planting a value goes through the same
 * counted setters, so tests that check the count set it back to zero first.
 */
#include "foundation/AttrValue.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"

namespace {

// A memory store that counts writes, so a rewrite of an unchanged value is visible.
class CountingPrefs final : public engine::PrefsStore {
public:
    // Reads, HasKey and DeleteKey pass straight through uncounted; only the two setters below add
    // to Writes.
    int32_t GetInt(std::string_view key, int32_t d = 0) const override { return m_inner->GetInt(key, d); }
    std::string GetString(std::string_view key, std::string_view d = {}) const override {
        return m_inner->GetString(key, d);
    }
    bool SetInt(std::string_view key, int32_t v) override {
        // Counted before forwarding, so the attempt counts whatever the inner store returns.
        ++Writes;
        return m_inner->SetInt(key, v);
    }
    bool SetString(std::string_view key, std::string_view v) override {
        ++Writes;
        return m_inner->SetString(key, v);
    }
    bool HasKey(std::string_view key) const override { return m_inner->HasKey(key); }
    bool DeleteKey(std::string_view key) override { return m_inner->DeleteKey(key); }

    int Writes = 0;

private:
    // Belongs to this object, so each test's fixture starts with no keys and tests can reuse names
    // such as "L" or "Coins".
    std::unique_ptr<engine::PrefsStore> m_inner = engine::MakeMemoryPrefs();
};

class AttrValueTest : public ::testing::Test {
protected:
    void SetUp() override { engine::PlayerPrefs::SetStore(&store); }
    // PlayerPrefs is given the address of a fixture member, so it must let go of it here, before
    // the fixture is destroyed.
    void TearDown() override { engine::PlayerPrefs::SetStore(nullptr); }
    CountingPrefs store;
};

using List = IntListAttrValue::List;

}  // namespace

TEST_F(AttrValueTest, ConstructionNeitherReadsNorWrites) {
    store.SetInt("Coins", 9);
    store.Writes = 0;
    IntAttrValue coins("Coins", 3);
    IntListAttrValue skins("UnlockedSkin", "1|2");
    // Neither the stored 9 nor the default 3 shows before Init: an int holder starts at 0 and a
    // list holder at a null pointer, so callers must run Init first.
    EXPECT_EQ(coins.Value(), 0);
    EXPECT_EQ(skins.Value(), nullptr);
    EXPECT_EQ(store.Writes, 0);
    EXPECT_FALSE(store.HasKey("UnlockedSkin"));
}

TEST_F(AttrValueTest, IntInitWritesDefaultOfMissingKeyAndNotifiesEarlyListeners) {
    IntAttrValue v("LevelFirstShowRevive", -1);
    std::vector<int32_t> seen;
    // Added before Init, so the listener also receives the initial value and needs no separate
    // first read.
    v.onChanged.Add([&](int32_t x) { seen.push_back(x); });
    v.Init();
    EXPECT_EQ(v.Value(), -1);
    EXPECT_TRUE(store.HasKey("LevelFirstShowRevive"));
    // The fallback 0 differs from the default -1, so reading -1 proves it was really stored.
    EXPECT_EQ(store.GetInt("LevelFirstShowRevive", 0), -1);
    EXPECT_EQ(seen, std::vector<int32_t>{-1});
}

TEST_F(AttrValueTest, IntInitKeepsStoredValueAndKeyIsCaseSensitive) {
    store.SetInt("Coins", 42);
    IntAttrValue coins("Coins", 0);
    // If keys were matched without regard to case, this holder would read 42 instead of falling
    // back to its default 7.
    IntAttrValue lower("coins", 7);
    coins.Init();
    lower.Init();
    EXPECT_EQ(coins.Value(), 42);
    EXPECT_EQ(lower.Value(), 7);
    EXPECT_EQ(store.GetInt("Coins", 0), 42);
}

TEST_F(AttrValueTest, WritingAnEqualValueWritesAndNotifiesAgain) {
    IntAttrValue v("Score", 0);
    v.Init();
    int notified = 0;
    v.onChanged.Add([&](int32_t x) {
        EXPECT_EQ(x, 5);
        // The store already holds the new value when listeners run.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Score", 0), 5);
        ++notified;
    });
    store.Writes = 0;
    v.SetValue(5);
    // There is no shortcut for an equal value: the second call writes and notifies just as the
    // first did, giving two of each.
    v.SetValue(5);
    EXPECT_EQ(store.Writes, 2);
    EXPECT_EQ(notified, 2);
}

TEST_F(AttrValueTest, BoolInitReadsAnyNonZeroAsTrueAndRewritesNormalised) {
    struct Case {
        const char* name;
        bool storeInt;
        int32_t stored;
        bool storeText;
        bool def;
        bool expected;
        int32_t expectedStored;
    };
    // A stored 7 or -1 reads as true and is rewritten as 1. Zero is a real stored value, so it
    // wins over a default of true, while text under the key counts as no int and yields the
    // default.
    const Case cases[] = {
        {"seven", true, 7, false, false, true, 1},
        {"minus one", true, -1, false, false, true, 1},
        {"zero", true, 0, false, true, false, 0},
        {"missing, default true", false, 0, false, true, true, 1},
        {"missing, default false", false, 0, false, false, false, 0},
        {"text under key gives default", false, 0, true, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store lives through the whole loop, so each case gets its own key to keep earlier
        // values out.
        const std::string key = std::string("Flag ") + c.name;
        if (c.storeInt) store.SetInt(key, c.stored);
        if (c.storeText) store.SetString(key, "yes");
        BoolAttrValue v(key, c.def);
        int notified = 0;
        v.onChanged.Add([&](bool b) {
            EXPECT_EQ(b, c.expected);
            ++notified;
        });
        v.Init();
        EXPECT_EQ(v.Value(), c.expected);
        // The fallback 99 is neither 0 nor 1, so a key left unwritten fails here.
        EXPECT_EQ(store.GetInt(key, 99), c.expectedStored);
        EXPECT_EQ(notified, 1);
    }
}

TEST_F(AttrValueTest, StringHolderStoresTextAsIs) {
    // Holds the list separator, a non-ASCII letter and a trailing space, so any splitting or
    // trimming would show.
    store.SetString("UserName", "ann|é ");
    StringAttrValue name("UserName", "Player");
    StringAttrValue other("Other", "fallback");
    std::vector<std::string> seen;
    name.onChanged.Add([&](const std::string& s) { seen.push_back(s); });
    name.Init();
    other.Init();
    EXPECT_EQ(name.Value(), "ann|é ");
    EXPECT_EQ(store.GetString("Other"), "fallback");
    name.SetValue("");
    // An empty string is a stored value, not a missing one, so the fallback "x" must not come
    // back.
    EXPECT_EQ(store.GetString("UserName", "x"), "");
    name.Refresh();
    // One entry each from Init, SetValue and Refresh.
    EXPECT_EQ(seen, (std::vector<std::string>{"ann|é ", "", ""}));
}

TEST_F(AttrValueTest, RefreshNotifiesWithoutWriting) {
    IntAttrValue v("PlayCount", 4);
    v.Init();
    v.Refresh();  // no listener: nothing happens
    int notified = 0;
    // Adds up the values, so one call gives 4 and a doubled call would give 8.
    v.onChanged.Add([&](int32_t x) { notified += x; });
    store.Writes = 0;
    v.Refresh();
    EXPECT_EQ(notified, 4);
    EXPECT_EQ(store.Writes, 0);
}

TEST_F(AttrValueTest, ListenerErrorReachesTheWriterAfterTheStoreWasWritten) {
    IntAttrValue v("Keys", 0);
    v.onChanged.Add([](int32_t) { throw std::runtime_error("listener failed"); });
    // The exception passes out through SetValue with nothing rolled back: holder and store both
    // keep 3. A caller that catches it must treat the write as done.
    EXPECT_THROW(v.SetValue(3), std::runtime_error);
    EXPECT_EQ(v.Value(), 3);
    EXPECT_EQ(store.GetInt("Keys", 0), 3);
}

TEST_F(AttrValueTest, ListInitParsesAndRewritesNormalisedText) {
    struct Case {
        const char* stored;  // nullptr: key missing
        const char* def;
        List list;
        const char* text;
    };
    // Text is split at '|', and pieces that are empty or blank are dropped. The rest are trimmed,
    // and a piece that is no whole decimal int in range becomes 0 rather than vanishing. So "3||5|
    // |x|-2" loses two pieces, turns x into 0 and is saved as "3|5|0|-2". A stored empty string is
    // an empty list; only a missing key brings in the default.
    const Case cases[] = {
        {"3||5| |x|-2", "", {3, 5, 0, -2}, "3|5|0|-2"},
        {nullptr, "", {}, ""},
        {nullptr, "1|2", {1, 2}, "1|2"},
        {"", "1|2", {}, ""},
        {"|", "", {}, ""},
        {" +7 | -0 |\t12\t", "", {7, 0, 12}, "7|0|12"},
        {"2147483647|-2147483648|2147483648|-2147483649",
         "",
         {INT_MAX, INT_MIN, 0, 0},
         "2147483647|-2147483648|0|0"},
        {"+-1|1 2|0x10|1.5|++3|-", "", {0, 0, 0, 0, 0, 0}, "0|0|0|0|0|0"},
        {"007|9", "", {7, 9}, "7|9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        if (c.stored)
            store.SetString("UnlockedSkin", c.stored);
        else
            store.DeleteKey("UnlockedSkin");
        IntListAttrValue v("UnlockedSkin", c.def);
        int notified = 0;
        v.onChanged.Add([&](const IntListAttrValue::ListPtr& l) {
            // Inside a lambda ASSERT_NE leaves only the lambda; notified then stays 0, so the
            // count check below fails too.
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(*l, c.list);
            ++notified;
        });
        v.Init();
        ASSERT_NE(v.Value(), nullptr);
        EXPECT_EQ(*v.Value(), c.list);
        EXPECT_TRUE(store.HasKey("UnlockedSkin"));
        // The fallback "?" tells a stored empty string from a missing key.
        EXPECT_EQ(store.GetString("UnlockedSkin", "?"), c.text);
        EXPECT_EQ(notified, 1);
    }
}

// Every start reads every holder: Init writes only where the store does not already hold its result
// in stored form, and notifies either way.
TEST_F(AttrValueTest, InitWritesOnlyWhatTheStoreDoesNotHoldAlready) {
    enum class Kind { Int, Bool, String, List };
    struct Case {
        const char* name;
        Kind kind;
        std::optional<int32_t> storedInt;
        const char* storedText;  // nullptr: none
        int writes;
    };
    // Only the stored form decides. Int 4 under an int holder needs no write, but text "4" does,
    // though the value is the same; 7 under a bool is rewritten as 1, and "3||5" as "3|5". A
    // stored 0 or empty string counts as present and is left alone.
    const Case cases[] = {
        {"int equal", Kind::Int, 4, nullptr, 0},
        {"int zero equal", Kind::Int, 0, nullptr, 0},
        {"int missing", Kind::Int, std::nullopt, nullptr, 1},
        {"int under text", Kind::Int, std::nullopt, "4", 1},
        {"bool one", Kind::Bool, 1, nullptr, 0},
        {"bool zero", Kind::Bool, 0, nullptr, 0},
        {"bool seven", Kind::Bool, 7, nullptr, 1},
        {"bool missing", Kind::Bool, std::nullopt, nullptr, 1},
        {"string equal", Kind::String, std::nullopt, "ann", 0},
        {"string empty equal", Kind::String, std::nullopt, "", 0},
        {"string missing", Kind::String, std::nullopt, nullptr, 1},
        {"string under int", Kind::String, 0, nullptr, 1},
        {"list normalised", Kind::List, std::nullopt, "3|5", 0},
        {"list empty", Kind::List, std::nullopt, "", 0},
        {"list unnormalised", Kind::List, std::nullopt, "3||5", 1},
        {"list missing", Kind::List, std::nullopt, nullptr, 1},
        {"list under int", Kind::List, 0, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = std::string("Init ") + c.name;
        if (c.storedInt) store.SetInt(key, *c.storedInt);
        if (c.storedText) store.SetString(key, c.storedText);
        // Planting the value above was counted, so only Init's own writes remain after this.
        store.Writes = 0;
        int notified = 0;
        switch (c.kind) {
            case Kind::Int: {
                IntAttrValue v(key, 4);
                v.onChanged.Add([&](int32_t) { ++notified; });
                v.Init();
                EXPECT_EQ(store.GetInt(key, -1), v.Value());
                break;
            }
            case Kind::Bool: {
                BoolAttrValue v(key, true);
                v.onChanged.Add([&](bool) { ++notified; });
                v.Init();
                EXPECT_EQ(store.GetInt(key, -1), v.Value() ? 1 : 0);
                break;
            }
            case Kind::String: {
                StringAttrValue v(key, "ann");
                v.onChanged.Add([&](const std::string&) { ++notified; });
                v.Init();
                EXPECT_EQ(store.GetString(key, "?"), v.Value());
                break;
            }
            case Kind::List: {
                IntListAttrValue v(key, "3|5");
                v.onChanged.Add([&](const IntListAttrValue::ListPtr&) { ++notified; });
                v.Init();
                // Compares with the encoded list, so the stored text must be in normalised form
                // whether or not Init had to write it.
                EXPECT_EQ(store.GetString(key, "?"), IntListAttrValue::Encode(*v.Value()));
                break;
            }
        }
        EXPECT_EQ(store.Writes, c.writes);
        // Listeners are told once even when nothing was written, so they can rely on Init for
        // their first value.
        EXPECT_EQ(notified, 1);
    }
}

TEST_F(AttrValueTest, ListOperationsSaveAndNotifyEvenWhenNothingChanged) {
    store.SetString("L", "1|2");
    IntListAttrValue v("L", "");
    v.Init();
    int notified = 0;
    v.onChanged.Add([&](const IntListAttrValue::ListPtr&) { ++notified; });
    store.Writes = 0;

    // The value 9 is not in the list, yet the call still saves and notifies once.
    v.Remove(9);
    EXPECT_EQ(*v.Value(), (List{1, 2}));
    EXPECT_EQ(store.Writes, 1);
    EXPECT_EQ(notified, 1);

    v.Add(2);
    v.Add(5);
    // Add allows duplicates: 1|2 gains another 2 and then 5.
    EXPECT_EQ(store.GetString("L"), "1|2|2|5");
    v.Remove(2);  // only the first match
    EXPECT_EQ(store.GetString("L"), "1|2|5");
    v.Clear();
    EXPECT_EQ(store.GetString("L", "?"), "");
    EXPECT_TRUE(v.Value()->empty());
    // Two Remove calls, two Add calls and one Clear.
    EXPECT_EQ(notified, 5);
}

TEST_F(AttrValueTest, RemoveDuplicateMakesANewListAndLeavesTheOldOneAlone) {
    store.SetString("L", "4|1|4|2|1");
    IntListAttrValue v("L", "");
    v.Init();
    // Shares ownership of the current list, so its contents can still be checked after the holder
    // moves on to another.
    IntListAttrValue::ListPtr old = v.Value();
    IntListAttrValue::ListPtr notifiedWith;
    v.onChanged.Add([&](const IntListAttrValue::ListPtr& l) { notifiedWith = l; });
    v.RemoveDuplicate();
    // The first occurrence of each value stays in its place: of 4|1|4|2|1 the second 4 and the
    // second 1 go.
    EXPECT_EQ(*v.Value(), (List{4, 1, 2}));
    EXPECT_EQ(store.GetString("L"), "4|1|2");
    EXPECT_EQ(*old, (List{4, 1, 4, 2, 1}));
    EXPECT_NE(old, v.Value());
    EXPECT_EQ(notifiedWith, v.Value());
}

TEST_F(AttrValueTest, WritingAListNotifiesButStoresOnlyAtTheNextOperation) {
    IntListAttrValue v("L", "7");
    v.Init();
    IntListAttrValue::ListPtr notifiedWith;
    v.onChanged.Add([&](const IntListAttrValue::ListPtr& l) { notifiedWith = l; });
    auto fresh = std::make_shared<List>(List{8, 9});
    store.Writes = 0;
    v.SetValue(fresh);
    EXPECT_EQ(v.Value(), fresh);  // the same object, not a copy
    EXPECT_EQ(notifiedWith, fresh);
    // Setting a list swaps the pointer and notifies but does not save, so the store still reads
    // "7" and a restart at this point would lose the new list.
    EXPECT_EQ(store.Writes, 0);
    EXPECT_EQ(store.GetString("L"), "7");
    v.Add(10);
    EXPECT_EQ(store.GetString("L"), "8|9|10");
    // Add changed the shared list in place, so whoever passed it in sees the 10 as well.
    // RemoveDuplicate, by contrast, puts a new list in its place.
    EXPECT_EQ(*fresh, (List{8, 9, 10}));
}

TEST_F(AttrValueTest, OperationsAfterWritingNoListStartFromAnEmptyList) {
    IntListAttrValue v("L", "1");
    v.Init();
    // A null list is accepted and handed back as null, so readers must check for it; Add then
    // creates a list instead of failing.
    v.SetValue(nullptr);
    EXPECT_EQ(v.Value(), nullptr);
    v.Add(4);
    EXPECT_EQ(*v.Value(), (List{4}));
    EXPECT_EQ(store.GetString("L"), "4");
}

TEST(IntListEncoding, RoundTripsExtremes) {
    const List list{0, -1, INT_MAX, INT_MIN, 12};
    EXPECT_EQ(IntListAttrValue::Encode(list), "0|-1|2147483647|-2147483648|12");
    // Decoding must give back both ends of the int range; a value one step outside it would come
    // back as 0.
    EXPECT_EQ(IntListAttrValue::Decode(IntListAttrValue::Encode(list)), list);
    EXPECT_EQ(IntListAttrValue::Encode({}), "");
}
