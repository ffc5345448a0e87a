// The sender's queue as an SQLite file in the data folder. Push uses the connection of the main
// thread; a batch is read and settled on connections of its own, on the HTTP worker, so the frame
// neither reads the queue nor settles it, and WAL lets new events be queued meanwhile.
#include <sqlite3.h>

#include "sdk/analytics/EventQueue.h"
#include "sdk/analytics/Sender.h"

namespace sdk::analytics {

namespace {

// Runs every statement in a semicolon-separated string, stopping at the first that fails; those
// before it stay in effect unless a transaction encloses them.
bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Opens a second connection to a queue that Open has already created. Without SQLITE_OPEN_CREATE a
// missing file is a failure, not a new database lacking the tables. The caller closes the result,
// which is null on failure.
sqlite3* OpenConnection(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // Both settings belong to one connection, so each new one sets them again. WAL mode is stored
    // in the file and needs no repeating.
    Exec(db, "PRAGMA busy_timeout=5000; PRAGMA synchronous=NORMAL;");
    return db;
}

class SqliteEventQueue final : public EventQueue {
public:
    ~SqliteEventQueue() override {
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // unfinalized statements.
        if (m_insert) sqlite3_finalize(m_insert);
        if (m_db) sqlite3_close(m_db);
    }

    // Returns an empty string on success and the error text otherwise. It must succeed before
    // Push, which uses the statement prepared here. After a failure the destructor releases
    // whatever was opened.
    std::string Open(const std::filesystem::path& file) {
        m_file = file;
        if (sqlite3_open(file.string().c_str(), &m_db) != SQLITE_OK)
            return "cannot open the analytics queue " + file.string() + ": " + sqlite3_errmsg(m_db);
        // WAL with NORMAL sync: a committed event survives the process being killed.
        if (!Exec(
                m_db,
                "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=2000;"
                "CREATE TABLE IF NOT EXISTS queue (id INTEGER PRIMARY KEY AUTOINCREMENT, json TEXT NOT NULL,"
                " corrected INTEGER NOT NULL);"
                "CREATE TABLE IF NOT EXISTS sent (digest TEXT PRIMARY KEY, times INTEGER NOT NULL);") ||
            sqlite3_prepare_v2(m_db, "INSERT INTO queue (json, corrected) VALUES (?, ?)", -1, &m_insert,
                               nullptr) != SQLITE_OK)
            return "cannot set up the analytics queue " + file.string() + ": " + sqlite3_errmsg(m_db);
        sqlite3_stmt* st = nullptr;
        m_firstIdOfRun = 1;
        // AUTOINCREMENT keeps the highest id ever given in sqlite_sequence, even after its row is
        // deleted. If ids 1 to 7 were all settled, the queue is empty but seq is 7, so this run
        // starts at 8. A new file has no such row, and COALESCE turns the NULL into 0, giving 1.
        if (sqlite3_prepare_v2(m_db, "SELECT COALESCE(MAX(seq), 0) FROM sqlite_sequence WHERE name = 'queue'",
                               -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            m_firstIdOfRun = sqlite3_column_int64(st, 0) + 1;
        sqlite3_finalize(st);
        st = nullptr;
        // Counted before this run can push anything, so these are events left by earlier runs.
        // Neither Push nor Settle updates the number.
        if (sqlite3_prepare_v2(m_db, "SELECT COUNT(*) FROM queue", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            m_countAtOpen = static_cast<size_t>(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return {};
    }

    std::string Name() const override { return m_file.string(); }

    // Runs outside an explicit transaction, so each insert commits by itself and true means the
    // event is in the file. The error text is set only on failure.
    bool Push(std::string_view json, bool corrected, std::string& error) override {
        // The length is passed because a string_view need not end in a zero byte; SQLITE_TRANSIENT
        // makes SQLite keep its own copy.
        sqlite3_bind_text(m_insert, 1, json.data(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(m_insert, 2, corrected ? 1 : 0);
        const bool ok = sqlite3_step(m_insert) == SQLITE_DONE;
        // The statement must be reset before it can be bound again. Resetting after a failed step
        // reports the same error, so the message read next still describes the insert.
        sqlite3_reset(m_insert);
        if (!ok) error = sqlite3_errmsg(m_db);
        return ok;
    }

    size_t CountAtOpen() const override { return m_countAtOpen; }
    int64_t FirstIdOfRun() const override { return m_firstIdOfRun; }

    // Only reads: the rows stay queued until Settle removes them by id. A failure to open or
    // prepare gives an empty batch, just as an empty queue does.
    std::vector<QueuedEvent> Oldest(size_t limit, size_t maxBytes) override {
        std::vector<QueuedEvent> rows;
        sqlite3* db = OpenConnection(m_file);
        sqlite3_stmt* st = nullptr;
        if (!db || sqlite3_prepare_v2(db, "SELECT id, json, corrected FROM queue ORDER BY id LIMIT ?", -1,
                                      &st, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return rows;
        }
        sqlite3_bind_int64(st, 1, static_cast<int64_t>(limit));
        // Each row costs its size plus 1 on top of the initial 2. With maxBytes 100 and rows of
        // 40, 50 and 20 bytes the total goes 43, 94, and the third would make 115, so two are
        // returned. The first row is taken whatever its size, so one large event cannot make the
        // batch empty.
        size_t bytes = 2;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // The text is copied here because SQLite's pointer is valid only until the next step.
            QueuedEvent r{sqlite3_column_int64(st, 0),
                          std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                      static_cast<size_t>(sqlite3_column_bytes(st, 1))),
                          sqlite3_column_int(st, 2) != 0};
            // The body before compression stays within the limit, so the body sent does too.
            if (!rows.empty() && bytes + r.Json.size() + 1 > maxBytes) break;
            bytes += r.Json.size() + 1;
            rows.push_back(std::move(r));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return rows;
    }

    // In one transaction: the rows removed and recorded as sent, or neither.
    bool Settle(const std::vector<int64_t>& ids, const std::vector<std::string>& lines) override {
        sqlite3* db = OpenConnection(m_file);
        if (!db) return false;
        // IMMEDIATE takes the write lock at once, so any wait for another writer happens here, for
        // up to the 5 seconds of busy_timeout, before any row is touched. While it is held, a Push
        // waits up to its own 2 seconds.
        if (!Exec(db, "BEGIN IMMEDIATE")) {
            sqlite3_close(db);
            return false;
        }
        sqlite3_stmt* del = nullptr;
        sqlite3_stmt* sent = nullptr;
        sqlite3_prepare_v2(db, "DELETE FROM queue WHERE id = ?", -1, &del, nullptr);
        // A new digest starts at 1 and each later settling of the same digest adds 1. The conflict
        // clause relies on digest being the primary key.
        sqlite3_prepare_v2(db,
                           "INSERT INTO sent (digest, times) VALUES (?, 1) ON CONFLICT(digest) DO UPDATE SET "
                           "times = times + 1",
                           -1, &sent, nullptr);
        // A statement that failed to prepare is null, so this one test covers both.
        bool ok = del && sent;
        // Ids and lines are paired by index. Ids beyond the last line are deleted without being
        // counted: three ids with one line give three deletes and one sent entry.
        for (size_t i = 0; ok && i < ids.size(); ++i) {
            sqlite3_bind_int64(del, 1, ids[i]);
            ok = sqlite3_step(del) == SQLITE_DONE;
            sqlite3_reset(del);
            if (!ok || i >= lines.size()) continue;
            const std::string digest = Sender::LineDigest(lines[i]);
            sqlite3_bind_text(sent, 1, digest.c_str(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(sent) == SQLITE_DONE;
            sqlite3_reset(sent);
        }
        sqlite3_finalize(del);
        sqlite3_finalize(sent);
        // The result is true only if every step and the COMMIT succeeded; a successful ROLLBACK
        // still gives false. If COMMIT fails, closing the connection discards the open
        // transaction.
        ok = Exec(db, ok ? "COMMIT" : "ROLLBACK") && ok;
        sqlite3_close(db);
        return ok;
    }

private:
    // Kept so that Oldest and Settle can open connections of their own.
    std::filesystem::path m_file;
    sqlite3* m_db = nullptr;
    // Prepared once by Open and reused by each Push.
    sqlite3_stmt* m_insert = nullptr;
    int64_t m_firstIdOfRun = 1;
    size_t m_countAtOpen = 0;
};

}  // namespace

// On failure returns null with the reason in error, and the partly opened queue is destroyed,
// which closes its connection. On success error is cleared.
std::unique_ptr<EventQueue> OpenSqliteEventQueue(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // The outcome is not checked here: if the folder is missing, opening the database fails and
    // reports it.
    std::filesystem::create_directories(file.parent_path(), ec);
    auto queue = std::make_unique<SqliteEventQueue>();
    if (error = queue->Open(file); !error.empty()) return nullptr;
    return queue;
}

// Fills out with how often each digest was settled, over all runs recorded in the file.
bool Sender::SentCounts(const std::filesystem::path& dataDir, std::map<std::string, int64_t>& out,
                        std::string& error) {
    out.clear();
    const std::filesystem::path file = dataDir / QueueFileName;
    std::error_code ec;
    // No file means no event was ever queued, so the empty map is a valid answer rather than an
    // error.
    if (!std::filesystem::exists(file, ec)) return true;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close.
        error = "cannot read the analytics queue " + file.string() + ": " + sqlite3_errmsg(db);
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT digest, times FROM sent", -1, &st, nullptr) != SQLITE_OK) {
        error = "cannot read the analytics queue " + file.string() + ": " + sqlite3_errmsg(db);
        sqlite3_close(db);
        return false;
    }
    while (sqlite3_step(st) == SQLITE_ROW)
        out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return true;
}

}  // namespace sdk::analytics
