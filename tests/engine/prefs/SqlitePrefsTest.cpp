#include "engine/prefs/SqlitePrefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/prefs/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Runs SQL on a file directly, as another program would.
void ExecRaw(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// Like ExecRaw, but the writer leaves its changes in an unmerged log beside the file, as a
// process killed mid-session would.
void ExecRawKeepingLog(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    int persist = 1;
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
        if (name.rfind("prefs.db.damaged-", 0) != 0) continue;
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

    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> out;
        for (const LogLine& l : m_log.Lines())
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }

    test::TempDir m_dir;
    LogCapture m_log;
};

TEST_F(SqlitePrefsTest, SetSurvivesSigkillRightAfterItReturns) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        auto store = OpenSqlitePrefs(File());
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
    ASSERT_EQ(acknowledged, kAcknowledged) << "the writer stopped on its own";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto store = OpenSqlitePrefs(File());
    EXPECT_TRUE(ErrorLines().empty());
    const int32_t counter = store->GetInt("counter");
    EXPECT_GE(counter, kAcknowledged);
    // The kill may land between the two sets of a round, never inside one.
    const std::string last = store->GetString("last");
    EXPECT_TRUE(last == "value " + std::to_string(counter) || last == "value " + std::to_string(counter - 1))
        << "counter " << counter << ", last \"" << last << "\"";
}

struct Damage {
    const char* name;
    // Leaves an unusable store at the path (and possibly companions next to it).
    void (*make)(const fs::path& file);
};

const Damage kDamages[] = {
    {"garbage bytes with a log beside them",
     [](const fs::path& file) {
         WriteBytes(file, std::string(3000, '\x5a') + "not a database");
         WriteBytes(fs::path(file.native() + "-wal"), "stale log bytes");
     }},
    {"another program's database",
     [](const fs::path& file) { ExecRaw(file, "CREATE TABLE scores (x); INSERT INTO scores VALUES (1)"); }},
    {"another program's database with its changes still in the log",
     [](const fs::path& file) {
         ExecRawKeepingLog(file, "CREATE TABLE scores (x); INSERT INTO scores VALUES (1)");
         ASSERT_GT(fs::file_size(fs::path(file.native() + "-wal")), 0u);
     }},
    {"our table without our file marks",
     [](const fs::path& file) { ExecRaw(file, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value)"); }},
    {"a store with a page overwritten",
     [](const fs::path& file) {
         {
             auto store = OpenSqlitePrefs(file);
             for (int i = 0; i < 300; ++i)
                 store->SetString("key " + std::to_string(i), std::string(100, 'v'));
         }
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
        const std::string original = ReadBytes(file);
        const bool hadWal = fs::exists(wal);
        const std::string originalWal = hadWal ? ReadBytes(wal) : "";
        m_log.Clear();

        auto store = OpenSqlitePrefs(file);

        const std::vector<fs::path> copies = DamagedCopies(dir.Path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadBytes(copies[0]), original);
        if (hadWal) {
            EXPECT_EQ(ReadBytes(fs::path(copies[0].native() + "-wal")), originalWal);
        }
        const std::vector<std::string> errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("moved to " + copies[0].string()), std::string::npos) << errors[0];

        // The fresh store is a real one: what it takes is there after a reopen, without complaint.
        EXPECT_FALSE(store->HasKey("key 1"));
        store->SetInt("fresh", 5);
        store.reset();
        m_log.Clear();
        store = OpenSqlitePrefs(file);
        EXPECT_EQ(store->GetInt("fresh"), 5);
        EXPECT_TRUE(ErrorLines().empty());
    }
}

TEST_F(SqlitePrefsTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    // Within one second the names collide on the timestamp, so only the counter keeps them apart.
    for (int i = 0; i < 3; ++i) {
        WriteBytes(File(), "garbage " + std::to_string(i) + std::string(200, '#'));
        auto store = OpenSqlitePrefs(File());
    }
    const std::vector<fs::path> copies = DamagedCopies(m_dir.Path());
    ASSERT_EQ(copies.size(), 3u);
    std::vector<std::string> contents;
    for (const fs::path& c : copies) contents.push_back(ReadBytes(c).substr(0, 9));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"garbage 0", "garbage 1", "garbage 2"}));
    EXPECT_EQ(ErrorLines().size(), 3u);
}

TEST_F(SqlitePrefsTest, UncreatableStoreFallsBackToMemoryAndSaysSo) {
    // A plain file where the folder should be stops creation even for root, unlike permissions.
    const fs::path blocker = m_dir.Path() / "blocker";
    WriteBytes(blocker, "keep me");
    auto store = OpenSqlitePrefs(blocker / "prefs.db");
    ASSERT_NE(store, nullptr);
    store->SetString("name", "Ada");
    EXPECT_EQ(store->GetString("name"), "Ada");
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("memory"), std::string::npos) << errors[0];
    EXPECT_EQ(ReadBytes(blocker), "keep me");
    EXPECT_TRUE(DamagedCopies(m_dir.Path()).empty());
}

TEST_F(SqlitePrefsTest, QuotesUnicodeAndNulBytesAreStoredVerbatim) {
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
        auto store = OpenSqlitePrefs(File());
        for (const auto& [key, value] : entries) store->SetString(key, value);
        store->SetInt("it's an int", -7);
    }
    auto store = OpenSqlitePrefs(File());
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
    EXPECT_EQ(sqlite3_column_int(st, 0), static_cast<int>(entries.size()) + 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

}  // namespace
}  // namespace engine
