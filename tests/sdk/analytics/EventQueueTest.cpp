/*
 * Runs one contract against two event queue backends, then tests the item backend alone. A restart
 * is played by opening another queue over the same store, which the test holds outside the queue,
 * so what the new queue returns must have been written there. The item tests make the store refuse
 * writes, or edit its keys, and check which events a reopened queue finds.
 */
#include "sdk/analytics/EventQueue.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/prefs/TempDir.h"
#include "tests/support/MemoryItems.h"

namespace {

using sdk::analytics::EventQueue;
using sdk::analytics::QueuedEvent;

// Each backend opened again over what an earlier process left (its file, its storage).
struct Backend {
    // Becomes the suffix of the test's name, so it must be unique and without spaces or dashes.
    const char* name;
    // Both stores are passed to either opener, and each uses one: sqlite ignores items, the item
    // queue ignores dir.
    std::function<std::unique_ptr<EventQueue>(const std::filesystem::path& dir,
                                              std::shared_ptr<testing_support::MemoryItems> items)>
        open;
};

class EventQueueContract : public ::testing::TestWithParam<Backend> {
protected:
    // Makes a new queue over the same directory and items, which live as long as the fixture.
    // GoogleTest builds a fixture per test, so the first Open finds an empty store.
    std::unique_ptr<EventQueue> Open() { return GetParam().open(m_dir.Path(), m_items); }
    std::shared_ptr<testing_support::MemoryItems> m_items = std::make_shared<testing_support::MemoryItems>();

private:
    engine::test::TempDir m_dir;
};

// The + marks a corrected event, so one comparison covers text, order and flag.
std::vector<std::string> Texts(const std::vector<QueuedEvent>& events) {
    std::vector<std::string> out;
    for (const QueuedEvent& e : events) out.push_back(e.Json + (e.Corrected ? "+" : ""));
    return out;
}

TEST_P(EventQueueContract, KeepsEventsInOrderAcrossReopensUntilSettled) {
    std::string error;
    {
        auto q = Open();
        ASSERT_TRUE(q) << error;
        EXPECT_EQ(q->CountAtOpen(), 0u);
        const int64_t first = q->FirstIdOfRun();
        // e[2] is the key letter, so only the second event is pushed as corrected.
        for (const char* e : {"{\"a\":1}", "{\"b\":2}", "{\"c\":3}"})
            ASSERT_TRUE(q->Push(e, e[2] == 'b', error)) << error;
        // 1 << 20 bytes is far above these 7-byte events, so the count of 2 ends this batch. Under
        // the 10-byte limit below, a second event would make 14, so one is returned.
        const std::vector<QueuedEvent> two = q->Oldest(2, 1 << 20);
        EXPECT_EQ(Texts(two), (std::vector<std::string>{"{\"a\":1}", "{\"b\":2}+"}));
        EXPECT_EQ(two.front().Id, first);
        // A batch that fits the byte limit stops before the event that would not (but takes one).
        EXPECT_EQ(q->Oldest(10, 10).size(), 1u);
    }
    // A reload: everything pushed is there, and the new run's ids come after the old ones.
    auto q = Open();
    EXPECT_EQ(q->CountAtOpen(), 3u);
    std::vector<QueuedEvent> all = q->Oldest(10, 1 << 20);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_GT(q->FirstIdOfRun(), all.back().Id);
    // The ids and the texts are parallel lists: the same index in both means the same event.
    ASSERT_TRUE(q->Settle({all[0].Id, all[1].Id}, {all[0].Json, all[1].Json}));
    ASSERT_TRUE(q->Push("{\"d\":4}", false, error));
    EXPECT_EQ(Texts(q->Oldest(10, 1 << 20)), (std::vector<std::string>{"{\"c\":3}", "{\"d\":4}"}));
    // q is still open, so the settling and the last push must already be in the store, not waiting
    // for q to close.
    auto again = Open();
    EXPECT_EQ(again->CountAtOpen(), 2u) << "what was settled stays gone";
    EXPECT_EQ(Texts(again->Oldest(10, 1 << 20)), (std::vector<std::string>{"{\"c\":3}", "{\"d\":4}"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, EventQueueContract,
                         ::testing::Values(Backend{"sqlite",
                                                   [](const std::filesystem::path& dir, auto) {
                                                       std::string error;
                                                       return sdk::analytics::OpenSqliteEventQueue(
                                                           dir / "queue.db", error);
                                                   }},
                                           Backend{"local_storage_items",
                                                   [](const std::filesystem::path&, auto items) {
                                                       std::string error;
                                                       return sdk::analytics::OpenItemEventQueue(
                                                           items, "game.analytics_queue", error);
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The browser's storage has no transactions: each write is its own. A reload between writing an
// event and writing the bound past it, or storage that fills up there, must not lose the event.
TEST(ItemEventQueue, AnEventWhoseBoundWasNotWrittenIsFoundAtTheNextOpen) {
    auto items = std::make_shared<testing_support::MemoryItems>();
    std::string error;
    {
        auto q = sdk::analytics::OpenItemEventQueue(items, "p", error);
        ASSERT_TRUE(q->Push("one", false, error));
        // Only the write of the bound fails, so Push still succeeds. The stored bound then ends
        // after "one", and the next open has to look past it to count 2 and to place "three" after
        // "two".
        items->refuseName = ".next";
        ASSERT_TRUE(q->Push("two", false, error)) << "the event itself is stored";
    }
    items->refuseName.reset();
    auto q = sdk::analytics::OpenItemEventQueue(items, "p", error);
    EXPECT_EQ(q->CountAtOpen(), 2u);
    EXPECT_EQ(Texts(q->Oldest(10, 1 << 20)), (std::vector<std::string>{"one", "two"}));
    ASSERT_TRUE(q->Push("three", false, error));
    EXPECT_EQ(Texts(q->Oldest(10, 1 << 20)), (std::vector<std::string>{"one", "two", "three"}))
        << "a new event does not overwrite one already there";
}

TEST(ItemEventQueue, FullStorageRefusesThePushAndKeepsWhatIsQueued) {
    auto items = std::make_shared<testing_support::MemoryItems>();
    std::string error;
    auto q = sdk::analytics::OpenItemEventQueue(items, "p", error);
    ASSERT_TRUE(q->Push("one", false, error));
    // Here the event itself cannot be written, so Push has to fail, unlike when only the bound is
    // refused.
    items->writesLeft = 0;
    EXPECT_FALSE(q->Push("two", false, error));
    EXPECT_EQ(error, "QuotaExceededError");
    items->writesLeft = -1;
    auto reopened = sdk::analytics::OpenItemEventQueue(items, "p", error);
    EXPECT_EQ(Texts(reopened->Oldest(10, 1 << 20)), (std::vector<std::string>{"one"}));
}

TEST(ItemEventQueue, EditedBoundsAreReadAsTheQueueFromItsStart) {
    auto items = std::make_shared<testing_support::MemoryItems>();
    std::string error;
    {
        auto q = sdk::analytics::OpenItemEventQueue(items, "p", error);
        ASSERT_TRUE(q->Push("one", false, error));
        ASSERT_TRUE(q->Push("two", false, error));
    }
    // One bound is not a number, the other is negative. They are edited after the first queue is
    // gone, so it cannot write them again; opening must still succeed and find both events.
    items->items["p.head"] = "banana";
    items->items["p.next"] = "-7";
    auto q = sdk::analytics::OpenItemEventQueue(items, "p", error);
    ASSERT_TRUE(q) << error;
    EXPECT_EQ(Texts(q->Oldest(10, 1 << 20)), (std::vector<std::string>{"one", "two"}));
}

}  // namespace
