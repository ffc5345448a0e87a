#include "engine/prefs/SqlitePrefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/ChildProcess.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// A store that must open; the test stops at once when it does not.
std::unique_ptr<PrefsStore> MustOpen(const fs::path& file, const PrefsOptions& options = {}) {
    PrefsOpenResult opened = OpenSqlitePrefs(file, options);
    EXPECT_NE(opened.store, nullptr) << opened.error;
    if (!opened.store) throw std::runtime_error(opened.error);
    return std::move(opened.store);
}

// Runs SQL on a file directly, as another program would.
void ExecRaw(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // Does nothing when err is still null, which is the case after a successful run.
    sqlite3_free(err);
    sqlite3_close(db);
}

// Like ExecRaw, but the writer leaves its changes in an unmerged log beside the file, as a
// process killed mid-session would.
void ExecRawKeepingLog(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // In this mode changes go to the "-wal" file first and reach the main file at a checkpoint.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    int persist = 1;
    // Closing the last connection would normally merge the log and delete it. This setting keeps
    // the file, and the next one skips the merge; both are needed for the changes to stay in the
    // log alone.
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The set-aside copies of the store in `dir` (not their companions), in name order.
std::vector<fs::path> DamagedCopies(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // rfind with start position 0 can match at the front only, which makes this a prefix test.
        if (name.rfind("prefs.db.damaged-", 0) != 0) continue;
        // Companions of a copy share its prefix. Without this line a copy moved together with its
        // log would count as two.
        if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal")) continue;
        out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

class SqlitePrefsTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEchoToStderr(false); }
    void TearDown() override { Log::SetEchoToStderr(true); }

    fs::path File() const { return m_dir.Path() / "prefs.db"; }

    // Covers everything captured since the test began or since the last m_log.Clear().
    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> out;
        for (const LogLine& l : m_log.Lines())
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }

    test::TempDir m_dir;
    LogCapture m_log;
};

// The child writes one byte to a pipe after each finished round, and the parent kills it after
// reading 100 of them. The file must then hold at least what was acknowledged.
TEST_F(SqlitePrefsTest, SetSurvivesSigkillRightAfterItReturns) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        auto store = OpenSqlitePrefs(File()).store;
        // The child leaves through _exit, which runs no destructors and no exit handlers inherited
        // from the test process.
        if (!store) ::_exit(1);
        // Has no end of its own: the child runs until the kill or until a write to the pipe fails.
        for (int32_t i = 1;; ++i) {
            store->SetInt("counter", i);
            store->SetString("last", "value " + std::to_string(i));
            const char ack = 1;
            if (::write(fds[1], &ack, 1) != 1) ::_exit(1);
        }
    }
    ::close(fds[1]);
    constexpr int kAcknowledged = 100;
    int acknowledged = 0;
    char ack;
    while (acknowledged < kAcknowledged && ::read(fds[0], &ack, 1) == 1) ++acknowledged;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fds[0]);
    // The parent has closed its own write end, so if the child ends early, read returns 0 and the
    // count stays below 100.
    ASSERT_EQ(acknowledged, kAcknowledged) << "the writer stopped on its own";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto store = MustOpen(File());
    EXPECT_TRUE(ErrorLines().empty());
    const int32_t counter = store->GetInt("counter");
    // The child does not wait for its bytes to be read, so the counter may be well past 100 when
    // the kill lands.
    EXPECT_GE(counter, kAcknowledged);
    // The kill may land between the two sets of a round, never inside one.
    const std::string last = store->GetString("last");
    // If the kill lands after SetInt("counter", 137) but before the matching SetString, the file
    // holds 137 and "value 136". Both sets done gives 137 and "value 137".
    EXPECT_TRUE(last == "value " + std::to_string(counter) || last == "value " + std::to_string(counter - 1))
        << "counter " << counter << ", last \"" << last << "\"";
}

// A purchase is two changes (the coins and the item); a kill between them must keep neither or both.
TEST_F(SqlitePrefsTest, GroupOfChangesSurvivesSigkillWholeOrNotAtAll) {
    struct Case {
        const char* name;
        bool commit;
    };
    for (const Case c : {Case{"killed inside the group", false}, Case{"killed after the commit", true}}) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path file = dir.Path() / "prefs.db";
        // The temporary store is closed at the end of this statement, before the fork, so the
        // child does not inherit an open SQLite connection.
        MustOpen(file)->SetInt("coins", 500);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            auto store = OpenSqlitePrefs(file).store;
            if (!store) ::_exit(1);
            {
                // The group ends with the enclosing block, so where the child pauses decides
                // whether the changes are committed before the kill.
                PrefsChangeGroup outer(store.get());
                store->SetInt("coins", 300);
                {
                    // A nested group commits nothing by itself.
                    PrefsChangeGroup inner(store.get());
                    store->SetString("ShopCars", "owned");
                }
                // Reports and pauses while outer is still alive. Its destructor has not run when
                // the kill comes, so the two changes must not be in the file, even though inner
                // has already ended.
                if (!c.commit) {
                    const char ack = 1;
                    if (::write(fds[1], &ack, 1) != 1) ::_exit(1);
                    ::pause();
                }
            }
            // Here outer has ended, so the byte tells the parent that the group is committed.
            const char ack = 1;
            if (::write(fds[1], &ack, 1) != 1) ::_exit(1);
            ::pause();
        }
        ::close(fds[1]);
        char ack;
        // Waiting for the byte makes sure the child has reached its pause, so the kill lands at
        // the intended point and not during the opening.
        ASSERT_EQ(::read(fds[0], &ack, 1), 1);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(fds[0]);

        auto store = MustOpen(file);
        EXPECT_TRUE(ErrorLines().empty());
        // Killed inside the group, the file must show 500 coins and no "ShopCars"; after the
        // commit, 300 coins and the item. 300 coins without the item would be half a purchase.
        EXPECT_EQ(store->GetInt("coins"), c.commit ? 300 : 500);
        EXPECT_EQ(store->HasKey("ShopCars"), c.commit);
    }
}

struct Damage {
    const char* name;
    // Leaves an unusable store at the path (and possibly companions next to it).
    void (*make)(const fs::path& file);
};

const Damage kDamages[] = {
    {"garbage bytes with a log beside them",
     [](const fs::path& file) {
         // These bytes lack the header an SQLite file begins with. The log beside them has to move
         // along with the file, which the test checks by comparing both.
         WriteBytes(file, std::string(3000, '\x5a') + "not a database");
         WriteBytes(fs::path(file.native() + "-wal"), "stale log bytes");
     }},
    {"another program's database",
     [](const fs::path& file) { ExecRaw(file, "CREATE TABLE scores (x); INSERT INTO scores VALUES (1)"); }},
    {"another program's database with its changes still in the log",
     [](const fs::path& file) {
         ExecRawKeepingLog(file, "CREATE TABLE scores (x); INSERT INTO scores VALUES (1)");
         // Makes sure the log really holds something; otherwise this case would be the same as the
         // one before it.
         ASSERT_GT(fs::file_size(fs::path(file.native() + "-wal")), 0u);
     }},
    {"our table without our file marks",
     [](const fs::path& file) { ExecRaw(file, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value)"); }},
    {"a store with a page overwritten",
     [](const fs::path& file) {
         {
             // The inner block closes the store before the file's bytes are read, so no open
             // connection works on the file while it is being rewritten.
             auto store = MustOpen(file);
             for (int i = 0; i < 300; ++i)
                 store->SetString("key " + std::to_string(i), std::string(100, 'v'));
         }
         // Merged, so no newer copy of the page in the kept log hides the damage.
         ExecRaw(file, "PRAGMA wal_checkpoint(TRUNCATE)");
         std::string bytes = ReadBytes(file);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, '\xa5');
         WriteBytes(file, bytes);
     }},
};

TEST_F(SqlitePrefsTest, DamagedStoreIsSetAsideReportedAndReplaced) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        test::TempDir dir;
        const fs::path file = dir.Path() / "prefs.db";
        damage.make(file);
        const fs::path wal(file.native() + "-wal");
        ASSERT_TRUE(fs::exists(file));
        // The bytes are taken before the store is opened, because opening moves the file and its
        // log away.
        const std::string original = ReadBytes(file);
        const bool hadWal = fs::exists(wal);
        const std::string originalWal = hadWal ? ReadBytes(wal) : "";
        // Drops the lines of earlier rounds, so that the single error expected below belongs to
        // this opening.
        m_log.Clear();

        auto store = MustOpen(file);

        const std::vector<fs::path> copies = DamagedCopies(dir.Path());
        // Exactly one copy: none would mean the damaged data was lost or left in use, and more
        // would mean it was set aside twice.
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadBytes(copies[0]), original);
        if (hadWal) {
            EXPECT_EQ(ReadBytes(fs::path(copies[0].native() + "-wal")), originalWal);
        }
        const std::vector<std::string> errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        // The error must name the full path of the copy, so that whoever reads the log can find
        // the old data.
        EXPECT_NE(errors[0].find("moved to " + copies[0].string()), std::string::npos) << errors[0];

        // The fresh store is a real one: what it takes is there after a reopen, without complaint.
        EXPECT_FALSE(store->HasKey("key 1"));
        store->SetInt("fresh", 5);
        // Closes the store so that the next opening has to find "fresh" in the file.
        store.reset();
        m_log.Clear();
        store = MustOpen(file);
        EXPECT_EQ(store->GetInt("fresh"), 5);
        EXPECT_TRUE(ErrorLines().empty());
    }
}

TEST_F(SqlitePrefsTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    // Within one second the names collide on the timestamp, so only the counter keeps them apart.
    for (int i = 0; i < 3; ++i) {
        // The number makes each damaged file different, so the contents of the copies show whether
        // one replaced another.
        WriteBytes(File(), "garbage " + std::to_string(i) + std::string(200, '#'));
        auto store = MustOpen(File());
    }
    const std::vector<fs::path> copies = DamagedCopies(m_dir.Path());
    ASSERT_EQ(copies.size(), 3u);
    std::vector<std::string> contents;
    // Nine characters cover "garbage " and the digit and leave the filler out.
    for (const fs::path& c : copies) contents.push_back(ReadBytes(c).substr(0, 9));
    // Sorted by content, since the test does not rely on the names of the copies following the
    // order in which they were made.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"garbage 0", "garbage 1", "garbage 2"}));
    EXPECT_EQ(ErrorLines().size(), 3u);
}

// Makes a healthy store at `file` holding "kept" = 7, closed again.
void MakeHealthyStore(const fs::path& file) {
    // The local store is closed on return, so callers get a file that this helper no longer holds
    // open.
    auto store = MustOpen(file);
    ASSERT_TRUE(store->SetInt("kept", 7));
}

// Waits for another program's lock no longer than a test needs to see that it is held.
PrefsOptions ShortWaits() {
    PrefsOptions options;
    options.changeWait = std::chrono::milliseconds(1);
    options.openCloseWait = std::chrono::milliseconds(20);
    options.pollEvery = std::chrono::milliseconds(0);
    return options;
}

// Opens the store in a child process and reports what the child saw: empty when a store opened
// and took a change, else the error.
std::optional<std::string> OpenInChild(const fs::path& file, const std::function<void()>& setUp,
                                       bool unprivileged) {
    return testing_support::TextFromChild(
        [&]() -> std::string {
            if (setUp) setUp();
            PrefsOpenResult opened = OpenSqlitePrefs(file, ShortWaits());
            if (!opened.store) return opened.error.empty() ? "no store and no reason" : opened.error;
            return opened.store->SetInt("child", 1) ? "" : "the store opened but took no change";
        },
        unprivileged);
}

// Leaves no file descriptor free, as a process that leaks them ends up.
void UseUpFileDescriptors() {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    // Lowers the soft limit to at most 256, so the loop below ends after a few hundred calls even
    // where the system allows far more.
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    // Each call takes one more descriptor until dup returns -1. None is closed again, so this
    // belongs in a child that is about to end.
    while (::dup(0) >= 0) {
    }
}

TEST_F(SqlitePrefsTest, StoreThatCannotBeUsedIsLeftAsItIsAndNoStoreIsGiven) {
    // Lives outside the table because one callback opens this connection and another closes it.
    sqlite3* locker = nullptr;
    struct Obstacle {
        const char* name;
        // Sets up the folder and gives the file to open.
        std::function<fs::path(const fs::path& dir)> place;
        // Runs in the child just before the store is opened; null when the folder alone makes the
        // obstacle.
        std::function<void()> inChild;
        bool unprivileged;
        const char* reason;
        // Takes the obstacle away again, where that is possible.
        std::function<void(const fs::path& file)> remove;
    };
    const Obstacle obstacles[] = {
        {"a plain file where its folder should be",
         [](const fs::path& dir) {
             // Unlike permissions, this stops root as well.
             WriteBytes(dir / "blocker", "keep me");
             // The path leads through a regular file, so no folder can be made there, whoever runs
             // the test.
             return dir / "blocker" / "prefs.db";
         },
         nullptr, false, "folder could not be created", nullptr},
        {"a folder in its place",
         [](const fs::path& dir) {
             // A folder bearing the store's name cannot be opened as a database. It is not a
             // regular file either, so the byte comparison below is skipped for it.
             fs::create_directories(dir / "prefs.db" / "inside");
             return dir / "prefs.db";
         },
         nullptr, false, "unable to open", nullptr},
        {"no file descriptor left",
         [](const fs::path& dir) {
             MakeHealthyStore(dir / "prefs.db");
             return dir / "prefs.db";
         },
         UseUpFileDescriptors, false, "unable to open", [](const fs::path&) {}},
        {"another program holds the write lock",
         [&locker](const fs::path& dir) {
             MakeHealthyStore(dir / "prefs.db");
             EXPECT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &locker), SQLITE_OK);
             // Holds the write lock from before the child starts until remove rolls the
             // transaction back.
             EXPECT_EQ(sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
             return dir / "prefs.db";
         },
         nullptr, false, "locked",
         [&locker](const fs::path&) {
             sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(locker);
             locker = nullptr;
         }},
        {"a file this user may not write",
         [](const fs::path& dir) {
             MakeHealthyStore(dir / "prefs.db");
             fs::permissions(dir / "prefs.db",
                             fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             EXPECT_TRUE(testing_support::GiveToUnprivilegedChild(dir));
             return dir / "prefs.db";
         },
         nullptr, true, "read-only",
         [](const fs::path& file) { fs::permissions(file, fs::perms::owner_write, fs::perm_options::add); }},
    };
    for (const Obstacle& o : obstacles) {
        SCOPED_TRACE(o.name);
        test::TempDir dir;
        const fs::path file = o.place(dir.Path());
        // False for the first two obstacles, where there is no store whose bytes could be
        // compared.
        const bool existed = fs::is_regular_file(file);
        const std::string before = existed ? ReadBytes(file) : "";

        const std::optional<std::string> error = OpenInChild(file, o.inChild, o.unprivileged);

        // No value means the child did not report, which says nothing about the store, so the
        // round cannot go on.
        ASSERT_TRUE(error.has_value()) << "the child did not report";
        EXPECT_NE(error->find(file.string()), std::string::npos) << *error;
        EXPECT_NE(error->find(o.reason), std::string::npos) << *error;
        // An obstacle is not damage. Setting the file aside here would take a healthy store away
        // from its user because of a passing problem.
        EXPECT_TRUE(DamagedCopies(dir.Path()).empty());
        if (existed) {
            EXPECT_EQ(ReadBytes(file), before);
        }
        // Null marks obstacles that leave no store to return to. The descriptor case has an empty
        // function instead: its obstacle ends with the child, so there is nothing to undo, but the
        // check that follows still has to run.
        if (!o.remove) continue;
        // Once the passing cause is gone, the store is there with everything it held.
        o.remove(file);
        // Opened in the test process this time, where 7 shows that the value saved before the
        // obstacle is still there.
        EXPECT_EQ(MustOpen(file)->GetInt("kept"), 7);
    }
}

// Failures after the store opened: another program holds the file's write lock for longer than a
// change may wait, or the file system refuses to let it grow (a full disk, a size quota). Each is
// said once, the changes wait in memory, and they are stored once the file takes changes again;
// a store closed while the cause lasts leaves the file as it last stored it, nothing half-done.
TEST_F(SqlitePrefsTest, ChangeThatCannotBeStoredIsSaidOnceAndStoredOnceItCanBe) {
    struct Breakage {
        const char* name;
        std::function<void(const fs::path& file)> apply;
        std::function<void(const fs::path& file)> undo;
        PrefsHealth health;
        const char* reason;
    };
    sqlite3* locker = nullptr;
    rlimit sizeLimit{};
    void (*oldHandler)(int) = nullptr;
    const Breakage breakages[] = {
        {"another program holds the write lock",
         [&](const fs::path& file) {
             ASSERT_EQ(sqlite3_open(file.c_str(), &locker), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
         },
         [&](const fs::path&) {
             sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(locker);
         },
         PrefsHealth::Waiting, "locked"},
        {"the file may not grow",
         [&](const fs::path& file) {
             ::getrlimit(RLIMIT_FSIZE, &sizeLimit);
             // Growing past the limit then fails with an error instead of ending the process.
             oldHandler = ::signal(SIGXFSZ, SIG_IGN);
             const rlimit tight{fs::file_size(fs::path(file.native() + "-wal")), sizeLimit.rlim_max};
             ::setrlimit(RLIMIT_FSIZE, &tight);
         },
         [&](const fs::path&) {
             ::setrlimit(RLIMIT_FSIZE, &sizeLimit);
             ::signal(SIGXFSZ, oldHandler);
         },
         PrefsHealth::Failing, "disk I/O error"},
    };
    for (const Breakage& b : breakages) {
        for (const bool mendedBeforeClosing : {true, false}) {
            SCOPED_TRACE(std::string(b.name) + (mendedBeforeClosing ? ", mended" : ", closed so"));
            test::TempDir dir;
            const fs::path file = dir.Path() / "prefs.db";
            auto store = MustOpen(file, ShortWaits());
            ASSERT_TRUE(store->SetInt("coins", 10));
            ASSERT_TRUE(store->SetString("gone", "soon"));
            m_log.Clear();

            b.apply(file);
            EXPECT_FALSE(store->SetInt("coins", 99));
            EXPECT_FALSE(store->SetString("name", std::string(5000, 'n')));
            EXPECT_FALSE(store->DeleteKey("gone"));
            EXPECT_EQ(store->FailedChanges(), 3);
            EXPECT_EQ(store->Health(), b.health);
            const std::vector<std::string> errors = ErrorLines();
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find("\"coins\""), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(b.reason), std::string::npos) << errors[0];
            EXPECT_NE(store->Trouble().find(b.reason), std::string::npos) << store->Trouble();
            // The session goes on with what the player did.
            EXPECT_EQ(store->GetInt("coins"), 99);
            EXPECT_FALSE(store->HasKey("gone"));

            if (mendedBeforeClosing) {
                b.undo(file);
                // Tried again without waiting for another change.
                store->Poll();
                EXPECT_EQ(store->Health(), PrefsHealth::Stored);
                EXPECT_TRUE(store->SetInt("level", 2));
                EXPECT_EQ(store->FailedChanges(), 0);
                EXPECT_EQ(store->Health(), PrefsHealth::Stored);
                EXPECT_EQ(ErrorLines().size(), 1u);
                const auto& lines = m_log.Lines();
                EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogLine& l) {
                    return l.level == LogLevel::Warning && l.text.find("saves again") != std::string::npos;
                }));
                store.reset();
                store = MustOpen(file);
                EXPECT_EQ(store->GetInt("coins"), 99);
                EXPECT_EQ(store->GetString("name"), std::string(5000, 'n'));
                EXPECT_FALSE(store->HasKey("gone"));
                EXPECT_EQ(store->GetInt("level"), 2);
            } else {
                store.reset();
                b.undo(file);
                store = MustOpen(file);
                EXPECT_EQ(store->GetInt("coins"), 10);
                EXPECT_EQ(store->GetString("gone"), "soon");
                EXPECT_FALSE(store->HasKey("name"));
            }
        }
    }
}

// Writes into a file that was deleted succeed and are lost: the store must see that its file, or
// its log, is not the one it opened, say so once, and confirm nothing after.
TEST_F(SqlitePrefsTest, StoreWhoseFileIsGoneConfirmsNothingMore) {
    struct Removal {
        const char* name;
        void (*apply)(const fs::path& file);
    };
    const Removal removals[] = {
        {"its folder deleted", [](const fs::path& file) { fs::remove_all(file.parent_path()); }},
        {"its folder deleted and made anew",
         [](const fs::path& file) {
             fs::remove_all(file.parent_path());
             fs::create_directories(file.parent_path());
         }},
        {"the file deleted", [](const fs::path& file) { fs::remove(file); }},
        {"the file replaced by a copy",
         [](const fs::path& file) {
             fs::copy_file(file, file.native() + ".copy");
             fs::rename(file.native() + ".copy", file);
         }},
        {"its log deleted", [](const fs::path& file) { fs::remove(file.native() + "-wal"); }},
    };
    for (const Removal& r : removals) {
        for (const bool byPoll : {false, true}) {
            SCOPED_TRACE(std::string(r.name) + (byPoll ? ", seen by a poll" : ", seen by a change"));
            test::TempDir dir;
            const fs::path file = dir.Path() / "data" / "prefs.db";
            auto store = MustOpen(file, ShortWaits());
            ASSERT_TRUE(store->SetInt("level", 43));
            m_log.Clear();

            r.apply(file);
            if (byPoll) {
                store->Poll();
                EXPECT_EQ(store->Health(), PrefsHealth::Gone);
            }
            EXPECT_FALSE(store->SetInt("level", 44));
            {
                PrefsChangeGroup group(store.get(), PrefsCommit::PowerSafe);
                store->SetInt("coins", 5);
            }
            EXPECT_FALSE(store->SetString("name", "x"));
            EXPECT_EQ(store->Health(), PrefsHealth::Gone);
            EXPECT_EQ(store->FailedChanges(), 3);
            EXPECT_EQ(store->GetInt("level"), 44);
            const std::vector<std::string> errors = ErrorLines();
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find("preference store " + file.string() + " is gone"), std::string::npos)
                << errors[0];
            store.reset();
        }
    }
}

// A store found empty, or its log found without it, is never a silent fresh start.
TEST_F(SqlitePrefsTest, EmptyStoreOrALogWithoutItIsSetAsideAndSaid) {
    // A session killed before its log was merged leaves its changes in the log alone.
    const auto killedWithLevelInLog = [](const fs::path& file) {
        const pid_t pid = testing_support::ForkChild([&]() {
            auto store = OpenSqlitePrefs(file).store;
            if (!store || !store->SetInt("level", 43)) return 1;
            ::raise(SIGKILL);
            return 1;
        });
        ASSERT_EQ(testing_support::WaitForChild(pid, std::chrono::seconds(10)), 128 + SIGKILL);
        ASSERT_GT(fs::file_size(file.native() + "-wal"), 0u);
    };
    struct Loss {
        const char* name;
        std::function<void(const fs::path& file)> make;
        // The start of the name the lost data was moved to, and what the one line says.
        const char* asideAs;
        const char* said;
    };
    const Loss losses[] = {
        {"the file cut to nothing",
         [](const fs::path& file) {
             MakeHealthyStore(file);
             fs::resize_file(file, 0);
         },
         "prefs.db.damaged-", "is damaged (it is empty"},
        {"the file deleted, its log left",
         [&](const fs::path& file) {
             killedWithLevelInLog(file);
             fs::remove(file);
         },
         "prefs.db-wal.orphan-", "is missing but its log was there"},
    };
    for (const Loss& l : losses) {
        SCOPED_TRACE(l.name);
        test::TempDir dir;
        const fs::path file = dir.Path() / "prefs.db";
        l.make(file);
        const std::string lost = fs::exists(file) ? ReadBytes(file) : ReadBytes(file.native() + "-wal");
        m_log.Clear();

        auto store = MustOpen(file);
        EXPECT_FALSE(store->HasKey("level"));
        const std::vector<std::string> errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(l.said), std::string::npos) << errors[0];
        std::vector<fs::path> aside;
        // The log kept beside a damaged file goes with it; only the file is counted here.
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(l.asideAs) && !name.ends_with("-wal") && !name.ends_with("-shm"))
                aside.push_back(entry.path());
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
        EXPECT_EQ(ReadBytes(aside[0]), lost);
        // The fresh store is a whole one, with no trace of the old log.
        ASSERT_TRUE(store->SetInt("fresh", 1));
        store.reset();
        m_log.Clear();
        store = MustOpen(file);
        EXPECT_EQ(store->GetInt("fresh"), 1);
        EXPECT_FALSE(store->HasKey("level"));
        EXPECT_TRUE(ErrorLines().empty());
    }
}

// A start killed while it built a new store leaves no file that a later start could take for an
// emptied store, and what it left is cleared away.
TEST_F(SqlitePrefsTest, StartKilledWhileBuildingTheStoreLeavesNothingToComplainAbout) {
    const fs::path file = File();
    // What a killed start leaves: its half-built store under its own name, its process gone.
    const pid_t gone = testing_support::ForkChild([] { return 0; });
    ASSERT_EQ(testing_support::WaitForChild(gone, std::chrono::seconds(10)), 0);
    const fs::path left = file.native() + ".new-" + std::to_string(gone);
    WriteBytes(left, "half");
    WriteBytes(left.native() + "-journal", "half");

    auto store = MustOpen(file);
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_FALSE(fs::exists(left));
    EXPECT_FALSE(fs::exists(left.native() + "-journal"));
    EXPECT_TRUE(DamagedCopies(m_dir.Path()).empty());
}

TEST_F(SqlitePrefsTest, ProcessesOpeningOneNewStoreAtOnceAllGetIt) {
    constexpr int kTrials = 15;
    constexpr int kProcesses = 4;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        test::TempDir dir;
        const fs::path file = dir.Path() / "prefs.db";
        // Every child waits for the end of this pipe, so they start opening at the same moment.
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kProcesses; ++i) {
            children.push_back(testing_support::ForkChild([&, i]() {
                ::close(start[1]);
                char c;
                while (::read(start[0], &c, 1) > 0) {
                }
                PrefsOpenResult opened = OpenSqlitePrefs(file);
                if (!opened.store) {
                    WriteBytes(dir.Path() / ("child" + std::to_string(i) + ".error"), opened.error);
                    return 1;
                }
                // With the others writing at the same moment the change may have to wait for them:
                // it is stored by the time the store is closed.
                opened.store->SetInt("child " + std::to_string(i), i);
                opened.store.reset();
                return 0;
            }));
            ASSERT_GT(children.back(), 0);
        }
        ::close(start[0]);
        ::close(start[1]);
        for (int i = 0; i < kProcesses; ++i) {
            EXPECT_EQ(testing_support::WaitForChild(children[i], std::chrono::seconds(30)), 0)
                << ReadBytes(dir.Path() / ("child" + std::to_string(i) + ".error"));
        }
        auto store = MustOpen(file);
        for (int i = 0; i < kProcesses; ++i) EXPECT_EQ(store->GetInt("child " + std::to_string(i), -1), i);
        EXPECT_TRUE(DamagedCopies(dir.Path()).empty());
        EXPECT_TRUE(ErrorLines().empty());
    }
}

TEST_F(SqlitePrefsTest, QuotesUnicodeAndNulBytesAreStoredVerbatim) {
    // The texts hold quotes, SQL fragments, parameter marks and characters outside ASCII, which
    // would change or break a statement if they were pasted into it. The entry with NUL bytes
    // gives its lengths, 7 and 3, because a string built from the bare literal would end at the
    // first NUL.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"it's", "O'Brien"},
        {"x'); DROP TABLE prefs; --", "'; DELETE FROM prefs; --"},
        {"say \"hi\"", "back\\slash \"quoted\""},
        {"ключ", "значение"},
        {"🎮 best", "日本語 ✓"},
        {"", "empty key"},
        {std::string("nul\0key", 7), std::string("a\0b", 3)},
        {"?1", "?2"},
    };
    {
        // The block closes this store, so the reads below go through a newly opened one.
        auto store = MustOpen(File());
        for (const auto& [key, value] : entries) EXPECT_TRUE(store->SetString(key, value)) << key;
        EXPECT_TRUE(store->SetInt("it's an int", -7));
    }
    auto store = MustOpen(File());
    for (const auto& [key, value] : entries) EXPECT_EQ(store->GetString(key, "<missing>"), value) << key;
    EXPECT_EQ(store->GetInt("it's an int"), -7);
    EXPECT_TRUE(ErrorLines().empty());
    store.reset();

    // On disk there is one row per key, nothing more and nothing less.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Eight text entries and one number make nine rows. More would mean that a key was stored
    // twice, fewer that two keys fell together or one was lost.
    EXPECT_EQ(sqlite3_column_int(st, 0), static_cast<int>(entries.size()) + 1);
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

}  // namespace
}  // namespace engine
