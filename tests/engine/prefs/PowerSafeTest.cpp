// Which commits reach the device: SQLite's own file layer is wrapped so that every flush of the
// store's log is counted, as a power cut would find out.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <optional>
#include <set>

#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/engine/prefs/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// One kind of file's methods, the default layer's and the copy that counts its flushes.
struct CountedMethods {
    const sqlite3_io_methods* real = nullptr;
    std::optional<sqlite3_io_methods> counted;
    int flushes = 0;
};

// The default file layer with the flushes of the store and of its log counted. Each file keeps
// the default layer's methods but for the flush, which counts and then does what the default one
// does. The store and its log have methods of their own (only the store takes locks).
class CountingVfs {
public:
    CountingVfs() {
        s_base = sqlite3_vfs_find(nullptr);
        m_vfs = *s_base;
        m_vfs.zName = "posewall-counting";
        m_vfs.xOpen = &Open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~CountingVfs() {
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(s_base, 1);
    }
    CountingVfs(const CountingVfs&) = delete;
    CountingVfs& operator=(const CountingVfs&) = delete;

    static int LogFlushes() { return s_log.flushes; }
    // The log's and the store's: a flush of a log just created flushes its folder with it.
    static int AllFlushes() { return s_log.flushes + s_store.flushes; }
    static void Reset() { s_log.flushes = s_store.flushes = 0; }

private:
    template <CountedMethods& kind>
    static void Count(sqlite3_file* file) {
        if (!kind.counted) {
            kind.real = file->pMethods;
            kind.counted = *file->pMethods;
            kind.counted->xSync = [](sqlite3_file* f, int flags) {
                ++kind.flushes;
                return kind.real->xSync(f, flags);
            };
        }
        file->pMethods = &*kind.counted;
    }

    static int Open(sqlite3_vfs*, const char* zName, sqlite3_file* file, int flags, int* outFlags) {
        const int rc = s_base->xOpen(s_base, zName, file, flags, outFlags);
        if (rc != SQLITE_OK || !file->pMethods) return rc;
        if (flags & SQLITE_OPEN_WAL) Count<s_log>(file);
        if (flags & SQLITE_OPEN_MAIN_DB) Count<s_store>(file);
        return rc;
    }

    sqlite3_vfs m_vfs{};
    static inline sqlite3_vfs* s_base = nullptr;
    static inline CountedMethods s_log;
    static inline CountedMethods s_store;
};

TEST(PrefsPowerSafe, GroupsThatAskForItReachTheDeviceAndNoOthers) {
    struct Case {
        const char* name;
        PrefsCommit outer;
        std::optional<PrefsCommit> inner;
        bool flushed;
    };
    const Case cases[] = {
        {"a plain group", PrefsCommit::Normal, std::nullopt, false},
        {"a purchase", PrefsCommit::PowerSafe, std::nullopt, true},
        {"a purchase inside a plain group", PrefsCommit::Normal, PrefsCommit::PowerSafe, true},
        {"a plain group inside a purchase", PrefsCommit::PowerSafe, PrefsCommit::Normal, true},
    };
    CountingVfs vfs;
    Log::SetEchoToStderr(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        PrefsOpenResult opened = OpenSqlitePrefs(dir.Path() / "prefs.db");
        ASSERT_NE(opened.store, nullptr) << opened.error;
        PrefsStore& store = *opened.store;
        ASSERT_TRUE(store.SetInt("coins", 500));
        CountingVfs::Reset();
        {
            PrefsChangeGroup outer(&store, c.outer);
            store.SetInt("coins", 300);
            if (c.inner) {
                PrefsChangeGroup inner(&store, *c.inner);
                store.SetString("ShopCars", "owned");
            }
        }
        EXPECT_EQ(CountingVfs::LogFlushes() > 0, c.flushed) << CountingVfs::LogFlushes() << " flushes";
        // What follows is a plain change again.
        CountingVfs::Reset();
        ASSERT_TRUE(store.SetInt("level", 2));
        EXPECT_EQ(CountingVfs::LogFlushes(), 0);
    }
    Log::SetEchoToStderr(true);
}

// A start that changes a preference and ends must not wait on the device: with NORMAL, the log
// is flushed only when a checkpoint merges it. A log deleted at each close would be created anew
// by the next session's first change (its header and folder flushed) and merged at close.
TEST(PrefsPowerSafe, ASessionOfPlainChangesFlushesNothing) {
    CountingVfs vfs;
    Log::SetEchoToStderr(false);
    test::TempDir dir;
    const fs::path file = dir.Path() / "prefs.db";
    const auto session = [&file](int level) {
        PrefsOpenResult opened = OpenSqlitePrefs(file);
        ASSERT_NE(opened.store, nullptr) << opened.error;
        ASSERT_TRUE(opened.store->SetInt("level", level));
    };
    session(1);
    EXPECT_TRUE(fs::exists(file.native() + "-wal"));
    for (int level = 2; level <= 4; ++level) {
        SCOPED_TRACE(level);
        CountingVfs::Reset();
        session(level);
        EXPECT_EQ(CountingVfs::AllFlushes(), 0);
        EXPECT_TRUE(fs::exists(file.native() + "-wal"));
    }
    PrefsOpenResult reopened = OpenSqlitePrefs(file);
    ASSERT_NE(reopened.store, nullptr) << reopened.error;
    EXPECT_EQ(reopened.store->GetInt("level", 0), 4);
    Log::SetEchoToStderr(true);
}

}  // namespace
}  // namespace engine
