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

// The default file layer with the flushes of log files counted. Each file keeps the default
// layer's methods but for the flush, which counts and then does what the default one does.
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

    static int LogFlushes() { return s_logFlushes; }
    static void Reset() { s_logFlushes = 0; }

private:
    static int Open(sqlite3_vfs*, const char* zName, sqlite3_file* file, int flags, int* outFlags) {
        const int rc = s_base->xOpen(s_base, zName, file, flags, outFlags);
        if (rc != SQLITE_OK || !file->pMethods || !(flags & SQLITE_OPEN_WAL)) return rc;
        if (!s_methods) {
            s_real = file->pMethods;
            s_methods = *file->pMethods;
            s_methods->xSync = &Sync;
        }
        file->pMethods = &*s_methods;
        return rc;
    }
    static int Sync(sqlite3_file* file, int flags) {
        ++s_logFlushes;
        return s_real->xSync(file, flags);
    }

    sqlite3_vfs m_vfs{};
    static inline sqlite3_vfs* s_base = nullptr;
    static inline const sqlite3_io_methods* s_real = nullptr;
    static inline std::optional<sqlite3_io_methods> s_methods;
    static inline int s_logFlushes = 0;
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

}  // namespace
}  // namespace engine
