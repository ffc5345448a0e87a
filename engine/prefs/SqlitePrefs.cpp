#include "engine/prefs/SqlitePrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Marks the file as ours, so a database another program left under the same name reads as foreign.
constexpr int32_t kApplicationId = 0x50574C31;
constexpr int32_t kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
    "value NOT NULL CHECK (typeof(value) IN ('integer', 'text'))) WITHOUT ROWID";
// The files SQLite keeps beside the database; they belong to it and move with it.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

// Why a file could not be used: bad content is set aside, anything else (locks, I/O, permissions,
// a full disk) leaves the file alone because it may be fine next time.
enum class FailureKind { Damaged, Unavailable };

struct Failure {
    FailureKind kind;
    std::string reason;
};

bool PathExists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

fs::path WithSuffix(const fs::path& p, const char* suffix) {
    return fs::path(p.native() + suffix);
}

// Makes a rename or a new file in `dir` survive a power cut.
void SyncDirectory(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(m_stmt); }

    int Prepare(sqlite3* db, const char* sql, unsigned flags = 0) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return sqlite3_prepare_v3(db, sql, -1, flags, &m_stmt, nullptr);
    }
    sqlite3_stmt* Get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Close(); }

    Connection(Connection&& other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}

    sqlite3** Out() { return &m_db; }
    sqlite3* Get() const { return m_db; }
    void Close() {
        if (m_db) sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    sqlite3* m_db = nullptr;
};

// Only SQLite's own verdict on the content counts as damage. A file that cannot be opened (no file
// descriptor left, no permission, a folder of that name) or is locked may be healthy.
Failure Classify(sqlite3* db, int rc, std::string_view what) {
    std::string reason = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return {FailureKind::Damaged, reason};
        default:
            return {FailureKind::Unavailable, reason};
    }
}

// Runs a statement that returns at most one row and hands back its first column as text.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    Statement st;
    int rc = st.Prepare(db, sql);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st.Get());
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st.Get(), 0);
        out.assign(text ? reinterpret_cast<const char*>(text) : "",
                   static_cast<size_t>(sqlite3_column_bytes(st.Get(), 0)));
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, int64_t& out) {
    Statement st;
    int rc = st.Prepare(db, sql);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st.Get());
    if (rc == SQLITE_ROW) {
        out = sqlite3_column_int64(st.Get(), 0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// True when the one table has exactly the columns this code writes.
int SchemaMatches(sqlite3* db, bool& matches) {
    Statement st;
    int rc = st.Prepare(db, "PRAGMA table_info(prefs)");
    if (rc != SQLITE_OK) return rc;
    struct Column {
        std::string name;
        int pk;
    };
    std::vector<Column> columns;
    while ((rc = sqlite3_step(st.Get())) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(st.Get(), 1);
        columns.push_back({name ? reinterpret_cast<const char*>(name) : "", sqlite3_column_int(st.Get(), 5)});
    }
    if (rc != SQLITE_DONE) return rc;
    matches = columns.size() == 2 && columns[0].name == "key" && columns[0].pk == 1 &&
              columns[1].name == "value" && columns[1].pk == 0;
    return SQLITE_OK;
}

// Switching a file to WAL needs it to itself for a moment. When another process holds it, SQLite
// answers "locked" at once instead of waiting (waiting there could deadlock), so this waits here,
// as long as the busy timeout would.
int SetWal(sqlite3* db, const fs::path& file) {
    std::string mode;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    int rc;
    while ((rc = QueryText(db, "PRAGMA journal_mode=WAL", mode)) == SQLITE_BUSY &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (rc == SQLITE_OK && mode != "wal")
        Log::Warning("preference store " + file.string() + " runs in " + mode +
                     " journal mode; WAL is unavailable");
    return rc;
}

void SetKeepOnClose(sqlite3* db, bool keep) {
    int persistWal = keep ? 1 : 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep ? 1 : 0, nullptr);
}

class SqlitePrefs final : public PrefsStore {
public:
    // Either a working store, or a failure saying whether the file should be set aside.
    static std::variant<std::unique_ptr<SqlitePrefs>, Failure> Open(const fs::path& file, PrefsSync sync);

    // Reads come from the copy in memory; only changes reach the file.
    int32_t GetInt(std::string_view key, int32_t defaultValue) const override {
        return m_cache->GetInt(key, defaultValue);
    }
    std::string GetString(std::string_view key, std::string_view defaultValue) const override {
        return m_cache->GetString(key, defaultValue);
    }
    // The copy in memory takes the change even when the file does not, so this session stays
    // consistent with what the player did.
    bool SetInt(std::string_view key, int32_t value) override {
        sqlite3_stmt* st = m_put.Get();
        BindKey(st, key);
        sqlite3_bind_int(st, 2, value);
        m_cache->SetInt(key, value);
        return Finish(st, key, "saved");
    }
    bool SetString(std::string_view key, std::string_view value) override {
        sqlite3_stmt* st = m_put.Get();
        BindKey(st, key);
        BindText(st, 2, value);
        m_cache->SetString(key, value);
        return Finish(st, key, "saved");
    }
    bool HasKey(std::string_view key) const override { return m_cache->HasKey(key); }
    bool DeleteKey(std::string_view key) override {
        sqlite3_stmt* st = m_delete.Get();
        BindKey(st, key);
        m_cache->DeleteKey(key);
        return Finish(st, key, "deleted");
    }
    int FailedChanges() const override { return m_failedChanges; }
    std::optional<std::vector<std::pair<std::string, Value>>> Entries() const override {
        return m_cache->Entries();
    }

    void BeginChanges() override {
        if (m_groupDepth++ > 0) return;
        m_groupChanges = m_groupFailed = 0;
        // Without the transaction each change still commits on its own: not atomic, but not lost.
        m_groupOpen = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!m_groupOpen)
            Log::Error(std::string("preference changes could not be grouped: ") + sqlite3_errmsg(m_db) +
                       "; each is saved on its own");
    }
    bool CommitChanges() override {
        if (m_groupDepth == 0 || --m_groupDepth > 0) return true;
        const int changes = std::exchange(m_groupChanges, 0);
        const int failed = std::exchange(m_groupFailed, 0);
        if (!std::exchange(m_groupOpen, false)) return failed == 0;
        // A failed step may have rolled the whole transaction back already (a full disk, an I/O
        // error); then nothing of the group is stored.
        if (!sqlite3_get_autocommit(m_db) &&
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
            return failed == 0;
        const std::string reason = sqlite3_errmsg(m_db);
        if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        // Each failed step was counted already; the others are lost with the group.
        m_failedChanges += changes - failed;
        Log::Error("a group of " + std::to_string(changes) + " preference changes could not be saved: " +
                   reason + "; they hold only until the game closes");
        return false;
    }

private:
    explicit SqlitePrefs(Connection conn) : m_conn(std::move(conn)), m_db(m_conn.Get()) {}

    // Static binding: the view outlives the step, and Finish clears it before returning. An empty
    // view may carry no pointer at all, which SQLite would bind as NULL rather than as "".
    static void BindText(sqlite3_stmt* st, int index, std::string_view text) {
        sqlite3_bind_text64(st, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                            SQLITE_UTF8);
    }
    static void BindKey(sqlite3_stmt* st, std::string_view key) { BindText(st, 1, key); }

    // Each statement runs in autocommit, so it is its own transaction: once step returns DONE
    // the change is on disk as far as the synchronous setting promises.
    bool Finish(sqlite3_stmt* st, std::string_view key, const char* verb) {
        if (m_groupDepth > 0) ++m_groupChanges;
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            return true;
        }
        const std::string reason = sqlite3_errmsg(m_db);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        ++m_failedChanges;
        if (m_groupDepth > 0) ++m_groupFailed;
        Log::Error("preference \"" + std::string(key) + "\" could not be " + verb + ": " + reason +
                   "; the change holds only until the game closes");
        return false;
    }

    int Load() {
        Statement st;
        int rc = st.Prepare(m_db, "SELECT key, value FROM prefs");
        if (rc != SQLITE_OK) return rc;
        while ((rc = sqlite3_step(st.Get())) == SQLITE_ROW) {
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st.Get(), 0));
            std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st.Get(), 0)));
            switch (sqlite3_column_type(st.Get(), 1)) {
                case SQLITE_INTEGER: {
                    int64_t v = sqlite3_column_int64(st.Get(), 1);
                    if (v >= std::numeric_limits<int32_t>::min() &&
                        v <= std::numeric_limits<int32_t>::max()) {
                        m_cache->SetInt(key, static_cast<int32_t>(v));
                        continue;
                    }
                    break;
                }
                case SQLITE_TEXT: {
                    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st.Get(), 1));
                    m_cache->SetString(
                        key,
                        std::string_view(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st.Get(), 1))));
                    continue;
                }
                default:
                    break;
            }
            // Only another program could have written it; the row stays on disk until a Set replaces it.
            Log::Warning("preference \"" + key + "\" holds a value of an unknown kind and is ignored");
        }
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // Declared first so it closes after the statements are finalised.
    Connection m_conn;
    sqlite3* m_db;
    Statement m_put;
    Statement m_delete;
    std::unique_ptr<PrefsStore> m_cache = MakeMemoryPrefs();
    int m_failedChanges = 0;
    // The open group of changes: its depth, the changes made in it and those of them that failed.
    int m_groupDepth = 0;
    bool m_groupOpen = false;
    int m_groupChanges = 0;
    int m_groupFailed = 0;
};

std::variant<std::unique_ptr<SqlitePrefs>, Failure> SqlitePrefs::Open(const fs::path& file, PrefsSync sync) {
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) return Failure{FailureKind::Unavailable, "folder could not be created: " + ec.message()};
    }

    Connection conn;
    int rc = sqlite3_open_v2(file.c_str(), conn.Out(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Classify(conn.Get(), rc, "open");
    sqlite3* db = conn.Get();
    sqlite3_extended_result_codes(db, 1);
    // Until the file has passed its checks, closing must leave it and its log exactly as found:
    // by default the last close merges the log into the file and deletes it, which would alter a
    // damaged store before it is set aside and drop a log that may hold its newest changes.
    SetKeepOnClose(db, true);
    // Another program may hold the write lock for a moment; that is not damage.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // SQLite quietly opens a file it may not write for reading only; every change would then fail.
    if (sqlite3_db_readonly(db, "main") == 1)
        return Failure{FailureKind::Unavailable, "open: the file cannot be written (read-only)"};

    // Checking and creating happen in one write transaction, so a second process opening the same
    // new file waits for the first one's table instead of finding half of it or racing to make it.
    // Taking it reads the header, which is where a file that is not a database shows itself.
    if ((rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return Classify(db, rc, "read");
    struct Rollback {
        sqlite3* db;
        ~Rollback() {
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    } rollback{db};

    int64_t objects = 0, appId = 0, version = 0;
    if ((rc = QueryInt(db, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK ||
        (rc = QueryInt(db, "PRAGMA application_id", appId)) != SQLITE_OK ||
        (rc = QueryInt(db, "PRAGMA user_version", version)) != SQLITE_OK)
        return Classify(db, rc, "read");
    const bool fresh = objects == 0 && appId == 0 && version == 0;

    if (fresh) {
        const std::string create = std::string(kCreateTable) +
                                   "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                                   "; PRAGMA user_version=" + std::to_string(kSchemaVersion);
        if ((rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
            return Classify(db, rc, "create");
    } else {
        std::string check;
        if ((rc = QueryText(db, "PRAGMA quick_check", check)) != SQLITE_OK) return Classify(db, rc, "check");
        if (check != "ok") return Failure{FailureKind::Damaged, "check failed: " + check};
        bool matches = false;
        if ((rc = SchemaMatches(db, matches)) != SQLITE_OK) return Classify(db, rc, "read");
        if (appId != kApplicationId || version != kSchemaVersion || !matches)
            return Failure{FailureKind::Damaged, "not a preference store of this version"};
    }
    if ((rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return Classify(db, rc, fresh ? "create" : "read");
    if (fresh) SyncDirectory(file.parent_path());

    // Outside the transaction: the journal mode cannot change inside one.
    if ((rc = SetWal(db, file)) != SQLITE_OK) return Classify(db, rc, "journal");

    // FULL syncs the log on every commit, which is what lets a change survive a power cut; NORMAL
    // only at checkpoints. fullfsync matters on Apple systems, where plain fsync leaves the drive
    // cache unflushed, and is ignored elsewhere.
    const char* pragmas = sync == PrefsSync::Full
                              ? "PRAGMA synchronous=FULL; PRAGMA fullfsync=ON; PRAGMA checkpoint_fullfsync=ON"
                              : "PRAGMA synchronous=NORMAL";
    if ((rc = sqlite3_exec(db, pragmas, nullptr, nullptr, nullptr)) != SQLITE_OK)
        return Classify(db, rc, "configure");

    std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(std::move(conn)));
    if ((rc = store->m_put.Prepare(store->m_db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)",
                                   SQLITE_PREPARE_PERSISTENT)) != SQLITE_OK ||
        (rc = store->m_delete.Prepare(store->m_db, "DELETE FROM prefs WHERE key = ?1",
                                      SQLITE_PREPARE_PERSISTENT)) != SQLITE_OK ||
        (rc = store->Load()) != SQLITE_OK)
        return Classify(store->m_db, rc, "load");
    SetKeepOnClose(store->m_db, false);
    return store;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
    return buf;
}

// A name nothing else holds, for the file and each of its companions.
std::optional<fs::path> FreeDamagedName(const fs::path& file) {
    const std::string base = file.native() + ".damaged-" + Timestamp();
    for (int n = 1; n < 1000; ++n) {
        fs::path candidate(n == 1 ? base : base + "-" + std::to_string(n));
        bool taken = PathExists(candidate);
        for (const char* c : kCompanions) taken = taken || PathExists(WithSuffix(candidate, c));
        if (!taken) return candidate;
    }
    return std::nullopt;
}

// Moves the file and its companions aside; gives the new path, or an error text.
std::variant<fs::path, std::string> SetAside(const fs::path& file) {
    std::optional<fs::path> target = FreeDamagedName(file);
    if (!target) return std::string("no free name to move it to");
    std::error_code ec;
    fs::rename(file, *target, ec);
    if (ec) return "it could not be moved: " + ec.message();
    // A log left behind would be replayed into the fresh store, so a companion that will not
    // move stops the fresh start.
    for (const char* c : kCompanions) {
        fs::path from = WithSuffix(file, c);
        if (!PathExists(from)) continue;
        fs::rename(from, WithSuffix(*target, c), ec);
        if (ec)
            return "it was moved to " + target->string() + " but " + from.string() +
                   " could not be moved: " + ec.message();
    }
    SyncDirectory(file.parent_path());
    return *target;
}

std::string Unusable(const fs::path& file, const std::string& why) {
    return "preference store " + file.string() + " " + why;
}

}  // namespace

PrefsOpenResult OpenSqlitePrefs(const fs::path& file, PrefsSync sync) {
    auto first = SqlitePrefs::Open(file, sync);
    if (auto* store = std::get_if<std::unique_ptr<SqlitePrefs>>(&first)) return {std::move(*store), {}};

    const Failure& failure = std::get<Failure>(first);
    if (failure.kind == FailureKind::Unavailable)
        return {nullptr, Unusable(file, "cannot be used (" + failure.reason + ")")};

    auto moved = SetAside(file);
    if (auto* error = std::get_if<std::string>(&moved))
        return {nullptr,
                Unusable(file, "is damaged (" + failure.reason + ") and was left in place: " + *error)};
    const fs::path& aside = std::get<fs::path>(moved);
    Log::Error("preference store " + file.string() + " is damaged (" + failure.reason + "); moved to " +
               aside.string() + " and starting a fresh store");

    auto second = SqlitePrefs::Open(file, sync);
    if (auto* store = std::get_if<std::unique_ptr<SqlitePrefs>>(&second)) return {std::move(*store), {}};
    return {nullptr,
            Unusable(file, "could not be created afresh (" + std::get<Failure>(second).reason + ")")};
}

}  // namespace engine
