// The same behaviour table against every backend, so the persistent store cannot drift from the
// memory store the test fixtures use.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/engine/prefs/MemoryMedium.h"
#include "tests/engine/prefs/TempDir.h"

namespace engine {
namespace {

// Runs one table of writes and expected reads against memory, SQLite and snapshot stores, the last
// two also closed and opened again before reading. For each case the test opens a store on a file
// name of its own, lets the case write, reopens it if the backend value asks for that, and
// compares HasKey, GetInt and GetString with the table. The log is checked at the end because Open
// may hand back a memory store in place of one that failed. A new value needs its place in Open,
// where anything not named is opened as SQLite, in the reopening condition if it reopens, and in
// the instantiation below.
enum class Backend { Memory, Sqlite, SqliteReopened, Snapshot, SnapshotReopened };

// No case stores these two defaults, so getting one back shows that the getter found no value of
// its type.
constexpr int32_t kDefaultInt = 424242;
const std::string kDefaultString = "<default>";

// What a key reads as afterwards; an empty optional means the default comes back.
struct Expect {
    std::string key;
    // At most one of the two values is set in the table, as a key holds one type at a time. With
    // 250 here and no string, HasKey is true, GetInt gives 250 and GetString its default. With
    // both empty, HasKey must be false too.
    std::optional<int32_t> intValue;
    std::optional<std::string> stringValue;
};

struct Case {
    const char* name;
    // Runs once on an empty store. All its changes must succeed, since FailedChanges is expected
    // to be 0 right after it.
    std::function<void(PrefsStore&)> write;
    std::vector<Expect> expect;
};

// Built on the first call and shared by later ones, so the cases must not keep state between runs:
// every backend goes through the same objects.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"int round trip", [](PrefsStore& s) { s.SetInt("coins", 250); }, {{"coins", 250, {}}}},
        {"int extremes",
         [](PrefsStore& s) {
             // The limits show a backend that stores too few bits or drops the sign. Zero must
             // still count as a present key.
             s.SetInt("min", std::numeric_limits<int32_t>::min());
             s.SetInt("max", std::numeric_limits<int32_t>::max());
             s.SetInt("zero", 0);
             s.SetInt("minus", -1);
         },
         {{"min", std::numeric_limits<int32_t>::min(), {}},
          {"max", std::numeric_limits<int32_t>::max(), {}},
          {"zero", 0, {}},
          {"minus", -1, {}}}},
        {"string round trip", [](PrefsStore& s) { s.SetString("name", "Ada"); }, {{"name", {}, "Ada"}}},
        {"empty string is a value, not a missing key",
         [](PrefsStore& s) { s.SetString("blank", ""); },
         {{"blank", {}, ""}}},
        {"empty views with no pointer behind them",
         [](PrefsStore& s) {
             // A default view has a null data pointer. SQLite binds a null text pointer as NULL
             // and not as an empty string, so a backend must tell the two apart to keep the value.
             // The next line does the same for a key.
             s.SetString("unset view", std::string_view{});
             s.SetInt(std::string_view{}, 9);
         },
         {{"unset view", {}, ""}, {"", 9, {}}}},
        {"int read as string gives the default",
         [](PrefsStore& s) { s.SetInt("level", 7); },
         {{"level", 7, {}}}},
        {"numeric string read as int gives the default",
         [](PrefsStore& s) { s.SetString("code", "123"); },
         {{"code", {}, "123"}}},
        {"string over int changes the type",
         [](PrefsStore& s) {
             s.SetInt("slot", 1);
             s.SetString("slot", "x");
         },
         {{"slot", {}, "x"}}},
        {"int over string changes the type",
         [](PrefsStore& s) {
             s.SetString("slot", "x");
             s.SetInt("slot", 3);
         },
         {{"slot", 3, {}}}},
        {"last set wins",
         [](PrefsStore& s) {
             s.SetInt("best", 10);
             s.SetInt("best", 20);
         },
         {{"best", 20, {}}}},
        {"delete removes only its key",
         [](PrefsStore& s) {
             s.SetInt("gone", 1);
             s.SetString("kept", "yes");
             s.DeleteKey("gone");
             // Deleting a key that does not exist is no failure: it must leave FailedChanges at 0.
             s.DeleteKey("never-set");
         },
         {{"gone", {}, {}}, {"kept", {}, "yes"}, {"never-set", {}, {}}}},
        {"set after delete",
         [](PrefsStore& s) {
             s.SetInt("again", 1);
             // The deletion must not outlive the set that follows, even though the key comes back
             // with another type.
             s.DeleteKey("again");
             s.SetString("again", "back");
         },
         {{"again", {}, "back"}}},
        {"missing key", [](PrefsStore&) {}, {{"missing", {}, {}}}},
    };
    return cases;
}

class PrefsBackendTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override { Log::SetEchoToStderr(false); }
    void TearDown() override { Log::SetEchoToStderr(true); }

    std::unique_ptr<PrefsStore> Open(const std::filesystem::path& file) const {
        // Memory ignores the file name, so a second call would give an empty store; that is why
        // Memory has no reopened variant.
        if (GetParam() == Backend::Memory) return MakeMemoryPrefs();
        const bool snapshot = GetParam() == Backend::Snapshot || GetParam() == Backend::SnapshotReopened;
        // The medium is made at the first opening of a name and found again at the second.
        // Replacing it here would lose what SnapshotReopened is meant to read back.
        if (snapshot && !m_media.count(file)) m_media[file] = std::make_shared<test::MediumState>();
        PrefsOpenResult opened =
            snapshot ? OpenSnapshotPrefs(test::MakeMemoryMedium(m_media[file])) : OpenSqlitePrefs(file);
        // An ASSERT cannot be used in a function that returns a value. The failure is recorded and
        // a memory store returned, so the caller can go on without a null check.
        EXPECT_NE(opened.store, nullptr) << opened.error;
        return opened.store ? std::move(opened.store) : MakeMemoryPrefs();
    }

    test::TempDir m_dir;
    LogCapture m_log;
    // The snapshot stores' media, one per file name, kept across a reopening.
    mutable std::map<std::filesystem::path, std::shared_ptr<test::MediumState>> m_media;
};

TEST_P(PrefsBackendTest, BehavesAsTheTableSays) {
    int n = 0;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A name for each case, case0.db, case1.db and so on, keeps keys such as "slot" from
        // leaking into the next case.
        const auto file = m_dir.Path() / ("case" + std::to_string(n++) + ".db");
        auto store = Open(file);
        c.write(*store);
        EXPECT_EQ(store->FailedChanges(), 0);
        if (GetParam() == Backend::SqliteReopened || GetParam() == Backend::SnapshotReopened) {
            // Closed before the second opening: the assignment alone would open the new store
            // while the old one is still alive.
            store.reset();
            store = Open(file);
        }
        for (const Expect& e : c.expect) {
            SCOPED_TRACE(e.key);
            EXPECT_EQ(store->HasKey(e.key), e.intValue.has_value() || e.stringValue.has_value());
            // For "code" stored as "123" there is no intValue, so 424242 is expected: a string is
            // not parsed into a number.
            EXPECT_EQ(store->GetInt(e.key, kDefaultInt), e.intValue.value_or(kDefaultInt));
            EXPECT_EQ(store->GetString(e.key, kDefaultString), e.stringValue.value_or(kDefaultString));
        }
    }
    // A persistent backend that quietly fell back to memory would pass the table but lose everything.
    for (const LogLine& line : m_log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

INSTANTIATE_TEST_SUITE_P(Backends, PrefsBackendTest,
                         ::testing::Values(Backend::Memory, Backend::Sqlite, Backend::SqliteReopened,
                                           Backend::Snapshot, Backend::SnapshotReopened),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             // There is no default branch, so a compiler that checks enum switches
                             // can point out a value without a name.
                             switch (info.param) {
                                 case Backend::Memory:
                                     return std::string("Memory");
                                 case Backend::Sqlite:
                                     return std::string("Sqlite");
                                 case Backend::SqliteReopened:
                                     return std::string("SqliteReopened");
                                 case Backend::Snapshot:
                                     return std::string("Snapshot");
                                 case Backend::SnapshotReopened:
                                     return std::string("SnapshotReopened");
                             }
                             return std::string();
                         });

}  // namespace
}  // namespace engine
