/*
 * Tests the snapshot preference store on a medium in memory whose state outlives the stores, so
 * opening a second store on that state plays the part of a page reload. The tests set refuseWrites
 * or refuseReads on the state to make saving or loading fail, then compare what the live store
 * answers with what a second one finds. Errors and warnings are matched by their text, so a change
 * of wording in the store must be made here too.
 */
#include "engine/prefs/SnapshotPrefs.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Log.h"
#include "tests/engine/prefs/MemoryMedium.h"

namespace engine {
namespace {

class SnapshotPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEchoToStderr(false); }
    void TearDown() override { Log::SetEchoToStderr(true); }

    // Wraps the current m_state in a new medium, so a second store may be opened while the first
    // is alive, and it sees just what was written. A failed opening is recorded and null is
    // returned.
    std::unique_ptr<PrefsStore> Open(std::chrono::milliseconds retryEvery = std::chrono::milliseconds(1000)) {
        PrefsOpenResult opened = OpenSnapshotPrefs(test::MakeMemoryMedium(m_state), retryEvery);
        EXPECT_NE(opened.store, nullptr) << opened.error;
        return std::move(opened.store);
    }

    // Tests that loop over rows put a new state here to start from empty storage. A store opened
    // earlier keeps its own state alive through its medium.
    std::shared_ptr<test::MediumState> m_state = std::make_shared<test::MediumState>();
    LogCapture m_log;
};

TEST_F(SnapshotPrefsTest, AFailedWriteIsReportedAndHoldsForTheSessionUntilALaterWriteStoresIt) {
    auto store = Open();
    ASSERT_TRUE(store->SetInt("coins", 10));
    m_state->refuseWrites = true;
    EXPECT_FALSE(store->SetInt("coins", 20));
    EXPECT_FALSE(store->DeleteKey("coins"));
    // Both the set and the deletion count, though the error is logged for the first alone.
    EXPECT_EQ(store->FailedChanges(), 2);
    EXPECT_TRUE(m_log.Contains("preference \"coins\" could not be saved in local storage", LogLevel::Error));
    EXPECT_FALSE(m_log.Contains("could not be deleted", LogLevel::Error))
        << "said once as saving starts to fail";
    EXPECT_EQ(store->Health(), PrefsHealth::Failing);
    EXPECT_EQ(store->Trouble(), "local storage \"posewall.prefs\" cannot save: the storage is full");
    // The refused deletion still holds in the live store, while storage keeps the old value.
    EXPECT_FALSE(store->HasKey("coins"));
    // A reload now finds the last change that was reported as stored.
    EXPECT_EQ(Open()->GetInt("coins"), 10);

    m_state->refuseWrites = false;
    // The snapshot holds the whole store, so this one write also carries the deletion of "coins"
    // that was waiting, and the failure count falls back to 0.
    EXPECT_TRUE(store->SetInt("level", 3));
    EXPECT_EQ(store->FailedChanges(), 0);
    EXPECT_EQ(store->Health(), PrefsHealth::Stored);
    EXPECT_EQ(store->Trouble(), "");
    EXPECT_TRUE(m_log.Contains("preferences are saved again", LogLevel::Warning));
    auto reloaded = Open();
    EXPECT_FALSE(reloaded->HasKey("coins"));
    EXPECT_EQ(reloaded->GetInt("level"), 3);
}

// Storage that was full gets room again while nothing changes: the changes that wait are stored
// by a poll once a retry is due, never by one before.
TEST_F(SnapshotPrefsTest, APollStoresTheWaitingChangesOnceARetryIsDue) {
    struct Row {
        std::chrono::milliseconds retryEvery;
        bool storedByPoll;
    };
    // An interval of 0 makes a retry due at once; one hour cannot pass during the test, so that
    // poll must leave the change waiting.
    for (const Row& row : {Row{std::chrono::milliseconds(0), true}, Row{std::chrono::hours(1), false}}) {
        SCOPED_TRACE(row.retryEvery.count());
        m_state = std::make_shared<test::MediumState>();
        auto store = Open(row.retryEvery);
        store->Poll();
        EXPECT_EQ(m_state->writes, 0) << "a store with nothing waiting writes nothing at a poll";
        m_state->refuseWrites = true;
        EXPECT_FALSE(store->SetInt("coins", 20));
        // The medium accepts writes again, but no change follows, so the poll alone can store the
        // value.
        m_state->refuseWrites = false;
        store->Poll();
        EXPECT_EQ(store->Health(), row.storedByPoll ? PrefsHealth::Stored : PrefsHealth::Failing);
        // The second store reads what reached the medium: -1 means that "coins" was not written.
        EXPECT_EQ(Open()->GetInt("coins", -1), row.storedByPoll ? 20 : -1);
    }
}

TEST_F(SnapshotPrefsTest, AGroupIsOneWriteAndAFailedGroupLeavesNoneOfItStored) {
    auto store = Open();
    ASSERT_TRUE(store->SetInt("coins", 100));
    const int before = m_state->writes;
    {
        PrefsChangeGroup group(store.get());
        store->SetInt("coins", 40);
        {
            PrefsChangeGroup inner(store.get());
            store->SetString("owned", "car");
        }
        EXPECT_EQ(m_state->writes, before) << "only the outermost group writes";
    }
    EXPECT_EQ(m_state->writes, before + 1);

    m_state->refuseWrites = true;
    // Begun and committed by hand, unlike the guarded group above, because the result of the
    // commit is checked.
    store->BeginChanges();
    store->SetInt("coins", 0);
    store->SetString("owned", "car|boat");
    EXPECT_FALSE(store->CommitChanges());
    // The changes inside the group are counted, not the group as one.
    EXPECT_EQ(store->FailedChanges(), 2);
    EXPECT_TRUE(m_log.Contains("a group of 2 preference changes could not be saved", LogLevel::Error));
    auto reloaded = Open();
    // Neither change of the failed group may show: "coins" is still 40, not 0, and "owned" has no
    // boat.
    EXPECT_EQ(reloaded->GetInt("coins"), 40);
    EXPECT_EQ(reloaded->GetString("owned"), "car");
}

TEST_F(SnapshotPrefsTest, ATextThatIsNotAStoreIsKeptAsideAndAFreshStoreIsUsed) {
    struct Row {
        const char* text;
        const char* problem;
    };
    // An object cut short, valid JSON with the wrong root, and a text that is present but empty,
    // which is not the same as no text at all.
    const Row table[] = {{"{\"coins\": 5", "not valid JSON"}, {"[1, 2]", "not a JSON object"}, {"", "empty"}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.text);
        m_state = std::make_shared<test::MediumState>();
        m_state->text = row.text;
        // Lines from the row before would otherwise satisfy the checks below.
        m_log.Clear();
        auto store = Open();
        ASSERT_NE(store, nullptr);
        // The state is new for each row, so the count starts again and the name ends in 1 each
        // time.
        ASSERT_EQ(m_state->keptAside.size(), 1u);
        EXPECT_EQ(m_state->keptAside[0], row.text);
        EXPECT_TRUE(m_log.Contains("is damaged", LogLevel::Error));
        EXPECT_TRUE(m_log.Contains(row.problem, LogLevel::Error));
        EXPECT_TRUE(m_log.Contains("kept as posewall.prefs.damaged-1", LogLevel::Error));
        EXPECT_TRUE(store->SetInt("coins", 1));
        EXPECT_EQ(Open()->GetInt("coins"), 1);
    }
}

TEST_F(SnapshotPrefsTest, ValuesOfAnUnknownKindAreIgnoredAndTheRestIsRead) {
    // 4294967296 is 2 to the power of 32, beyond the int32_t maximum of 2147483647. Cut to 32 bits
    // it would read as 0, so it must be refused and not narrowed.
    m_state->text = R"({"coins": 7, "ratio": 0.5, "big": 4294967296, "flag": true, "name": "Ada"})";
    auto store = Open();
    EXPECT_EQ(store->GetInt("coins"), 7);
    EXPECT_EQ(store->GetString("name"), "Ada");
    for (const char* key : {"ratio", "big", "flag"}) {
        EXPECT_FALSE(store->HasKey(key)) << key;
        EXPECT_TRUE(m_log.Contains(std::string("preference \"") + key + "\" holds a value of an unknown kind",
                                   LogLevel::Warning));
    }
    // Values that are skipped do not make the text damaged, so nothing is set aside.
    EXPECT_TRUE(m_state->keptAside.empty());
}

TEST_F(SnapshotPrefsTest, StorageThatCannotBeReadGivesNoStoreAndTheReason) {
    m_state->refuseReads = true;
    // Opened directly, since the fixture's Open would record the missing store as a failure.
    PrefsOpenResult opened = OpenSnapshotPrefs(test::MakeMemoryMedium(m_state));
    EXPECT_EQ(opened.store, nullptr);
    EXPECT_EQ(opened.error,
              "preference store local storage \"posewall.prefs\" cannot be read: the storage is refused");
}

}  // namespace
}  // namespace engine
