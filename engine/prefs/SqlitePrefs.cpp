#include "engine/prefs/SqlitePrefs.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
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
// The log is merged into the file once it holds this many pages, and cut back to this size after:
// a store of a few pages then needs tens of KB of free space, not the 4 MB of SQLite's defaults.
constexpr int kCheckpointPages = 32;
constexpr int kLogSizeLimit = 128 * 1024;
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

// SQLite's words for the last failure, except that a full disk (which it may call an I/O error when
// the shared-memory index or the log could not grow) is named as such.
std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int primary = rc & 0xff;
    // No page limit is set, so a full database is a full disk.
    if (primary == SQLITE_FULL) return "no space left on the device (" + text + ")";
    if (db && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN)) {
        const int error = sqlite3_system_errno(db);
        if (error == ENOSPC) return "no space left on the device (" + text + ")";
        if (error == EDQUOT) return "the disk quota is used up (" + text + ")";
    }
    return text;
}

// Only SQLite's own verdict on the content counts as damage. A file that cannot be opened (no file
// descriptor left, no permission, a folder of that name) or is locked may be healthy.
Failure Classify(sqlite3* db, int rc, std::string_view what) {
    std::string reason = std::string(what) + ": " + ErrorText(db, rc);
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
int SetWal(sqlite3* db, const fs::path& file, std::chrono::milliseconds wait) {
    std::string mode;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    int rc;
    while ((rc = QueryText(db, "PRAGMA journal_mode=WAL", mode)) == SQLITE_BUSY &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (rc == SQLITE_OK && mode != "wal")
        Log::Warning("preference store " + file.string() + " runs in " + mode +
                     " journal mode; WAL is unavailable");
    return rc;
}

void SetKeepOnClose(sqlite3* db) {
    int persistWal = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

int Milliseconds(std::chrono::milliseconds wait) {
    return static_cast<int>(std::min<std::chrono::milliseconds::rep>(wait.count(), 1 << 30));
}

std::string SystemError(int error) {
    if (error == ENOSPC) return "no space left on the device";
    return std::error_code(error, std::generic_category()).message();
}

bool IsBusy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
    return buf;
}

// A name nothing else holds: "<base>", else "<base>-2", "<base>-3"..., none of them with companions.
std::optional<fs::path> FreeName(const std::string& base, bool withCompanions) {
    for (int n = 1; n < 1000; ++n) {
        fs::path candidate(n == 1 ? base : base + "-" + std::to_string(n));
        bool taken = PathExists(candidate);
        if (withCompanions)
            for (const char* c : kCompanions) taken = taken || PathExists(WithSuffix(candidate, c));
        if (!taken) return candidate;
    }
    return std::nullopt;
}

// Which file a path names: another file put in its place, or the same name in a folder made anew,
// has another identity.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

enum class Lookup { Found, Missing, Unknown };

Lookup IdOf(const fs::path& p, FileId& out) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) {
        out = {st.st_dev, st.st_ino};
        return Lookup::Found;
    }
    // A folder that may no longer be searched says nothing about whether the file is there.
    return errno == ENOENT || errno == ENOTDIR ? Lookup::Missing : Lookup::Unknown;
}

// A new store is built under a name of its own process's, so copies starting together never build
// in one file, and is linked into place only once whole.
fs::path BuildName(const fs::path& file, long pid) {
    return fs::path(file.native() + ".new-" + std::to_string(pid));
}

// Removes what starts killed while building left behind. Only theirs: a copy building now is alive.
void RemoveStaleBuilds(const fs::path& file) {
    const std::string prefix = file.filename().native() + ".new-";
    std::error_code ec;
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (!name.starts_with(prefix)) continue;
        const std::string digits = name.substr(prefix.size(), name.find('-', prefix.size()) - prefix.size());
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long pid = std::stol(digits);
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
}

// Builds a fresh store and puts it at `file` unless another copy put its own there first.
std::optional<Failure> BuildStore(const fs::path& file) {
    RemoveStaleBuilds(file);
    const fs::path build = BuildName(file, ::getpid());
    const auto clean = [&build] {
        std::error_code ec;
        fs::remove(build, ec);
        fs::remove(WithSuffix(build, "-journal"), ec);
    };
    clean();
    {
        Connection conn;
        int rc =
            sqlite3_open_v2(build.c_str(), conn.Out(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(conn.Get(), 1);
            // The rollback journal's default FULL sync has the commit on the device before the link.
            const std::string create = std::string("BEGIN; ") + kCreateTable +
                                       "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                                       "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT";
            rc = sqlite3_exec(conn.Get(), create.c_str(), nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK) {
            std::string reason = Classify(conn.Get(), rc, "create").reason;
            conn.Close();
            clean();
            return Failure{FailureKind::Unavailable, reason};
        }
    }
    int rc = ::link(build.c_str(), file.c_str());
    int error = rc == 0 ? 0 : errno;
    // File systems without hard links (FAT and the like) take a rename where the name is still free.
    if (rc != 0 && (error == EPERM || error == EOPNOTSUPP || error == ENOSYS) && !PathExists(file)) {
        rc = ::rename(build.c_str(), file.c_str());
        error = rc == 0 ? 0 : errno;
    }
    clean();
    if (rc != 0 && error != EEXIST) return Failure{FailureKind::Unavailable, "create: " + SystemError(error)};
    SyncDirectory(file.parent_path());
    return std::nullopt;
}

// A log found without its file may hold the newest progress, and would be read into a fresh store
// of the same name as if it were its own: it is moved aside and said, and its index removed.
std::optional<Failure> SetAsideOrphanLog(const fs::path& file) {
    const fs::path wal = WithSuffix(file, "-wal");
    if (!PathExists(wal)) return std::nullopt;
    const std::optional<fs::path> target = FreeName(wal.native() + ".orphan-" + Timestamp(), false);
    std::error_code ec;
    if (target) fs::rename(wal, *target, ec);
    // Gone meanwhile: another copy starting at the same moment moved it.
    if (target && ec == std::errc::no_such_file_or_directory) return std::nullopt;
    if (!target || ec)
        return Failure{FailureKind::Unavailable, "its log " + wal.string() +
                                                     " was found without it and could not be moved aside: " +
                                                     (target ? ec.message() : std::string("no free name"))};
    fs::remove(WithSuffix(file, "-shm"), ec);
    SyncDirectory(file.parent_path());
    Log::Error("preference store " + file.string() +
               " is missing but its log was there; the log was moved to " + target->string() +
               " and a fresh store is started");
    return std::nullopt;
}

class SqlitePrefs final : public PrefsStore {
public:
    // Either a working store, or a failure saying whether the file should be set aside.
    static std::variant<std::unique_ptr<SqlitePrefs>, Failure> Open(const fs::path& file,
                                                                    const PrefsOptions& options);

    ~SqlitePrefs() override { SaveWaiting(); }

    void SaveWaiting() override {
        if (m_health == PrefsHealth::Gone || m_groupDepth > 0 || m_waiting.empty()) return;
        sqlite3_busy_timeout(m_db, Milliseconds(m_options.openCloseWait));
        if (StillThere()) Flush(m_waiting.begin()->first);
        sqlite3_busy_timeout(m_db, Milliseconds(m_options.changeWait));
    }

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
        m_cache->SetInt(key, value);
        if (!Direct()) return Queue(key, Value(value));
        sqlite3_stmt* st = m_put.Get();
        BindKey(st, key);
        sqlite3_bind_int(st, 2, value);
        const int rc = Step(st);
        return rc == SQLITE_DONE || Failed(rc, key, Value(value));
    }
    bool SetString(std::string_view key, std::string_view value) override {
        m_cache->SetString(key, value);
        if (!Direct()) return Queue(key, Value(std::string(value)));
        sqlite3_stmt* st = m_put.Get();
        BindKey(st, key);
        BindText(st, 2, value);
        const int rc = Step(st);
        return rc == SQLITE_DONE || Failed(rc, key, Value(std::string(value)));
    }
    bool HasKey(std::string_view key) const override { return m_cache->HasKey(key); }
    bool DeleteKey(std::string_view key) override {
        m_cache->DeleteKey(key);
        if (!Direct()) return Queue(key, std::nullopt);
        sqlite3_stmt* st = m_delete.Get();
        BindKey(st, key);
        const int rc = Step(st);
        return rc == SQLITE_DONE || Failed(rc, key, std::nullopt);
    }
    int FailedChanges() const override {
        return m_health == PrefsHealth::Stored ? 0 : static_cast<int>(m_waiting.size());
    }
    PrefsHealth Health() const override { return m_health; }
    std::string Trouble() const override { return m_trouble; }
    void Poll() override {
        if (m_health == PrefsHealth::Gone || m_groupDepth > 0) return;
        const auto now = std::chrono::steady_clock::now();
        if (now < m_nextPoll) return;
        m_nextPoll = now + m_options.pollEvery;
        if (StillThere() && !m_waiting.empty()) Flush(m_waiting.begin()->first);
    }
    std::optional<std::vector<std::pair<std::string, Value>>> Entries() const override {
        return m_cache->Entries();
    }

    // A group's changes wait in memory until its commit writes them in one transaction: nothing of
    // the group reaches the file before, and a kill in between keeps none of it.
    void BeginChanges(PrefsCommit commit) override {
        ++m_groupDepth;
        if (commit == PrefsCommit::PowerSafe) m_groupPowerSafe = true;
    }
    bool CommitChanges() override {
        if (m_groupDepth == 0 || --m_groupDepth > 0) return true;
        const bool powerSafe = std::exchange(m_groupPowerSafe, false);
        if (m_waiting.empty()) return true;
        m_waitingPowerSafe = m_waitingPowerSafe || powerSafe;
        if (!StillThere() || !RetryDue()) return false;
        return Flush(m_waiting.begin()->first);
    }

private:
    SqlitePrefs(Connection conn, fs::path file, const PrefsOptions& options)
        : m_conn(std::move(conn)),
          m_db(m_conn.Get()),
          m_file(std::move(file)),
          m_wal(WithSuffix(m_file, "-wal")),
          m_options(options) {}

    // Static binding: the view outlives the step, and Step clears it before returning. An empty
    // view may carry no pointer at all, which SQLite would bind as NULL rather than as "".
    static void BindText(sqlite3_stmt* st, int index, std::string_view text) {
        sqlite3_bind_text64(st, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                            SQLITE_UTF8);
    }
    static void BindKey(sqlite3_stmt* st, std::string_view key) { BindText(st, 1, key); }

    // Each statement runs in autocommit, so it is its own transaction: once step returns DONE
    // the change is on disk as far as the synchronous setting promises.
    static int Step(sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc;
    }

    int Exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

    // Outside a group, with nothing waiting and the file still its own, a change goes straight to
    // the file: the common case costs one statement and no allocation.
    bool Direct() { return m_groupDepth == 0 && m_waiting.empty() && StillThere(); }

    // A change that cannot go straight to the file waits with the others: in a group until its
    // commit; otherwise all that wait are tried together, so none is stored before an older one.
    bool Queue(std::string_view key, std::optional<Value> value) {
        m_waiting.insert_or_assign(std::string(key), std::move(value));
        if (m_health == PrefsHealth::Gone) return false;
        if (m_groupDepth > 0) return true;
        if (!StillThere() || !RetryDue()) return false;
        return Flush(key);
    }

    // Once a try has failed the next waits for pollEvery: a frame's many changes under another
    // program's lock would each wait changeWait again, and each try on a full disk merges the log.
    bool RetryDue() const {
        return m_health == PrefsHealth::Stored || std::chrono::steady_clock::now() >= m_nextRetry;
    }

    bool Failed(int rc, std::string_view key, std::optional<Value> value) {
        m_error = ErrorText(m_db, rc);
        m_waiting.insert_or_assign(std::string(key), std::move(value));
        if (IsFull(rc) && Checkpoint()) return Flush(key);
        return Settle(rc, key);
    }

    bool IsFull(int rc) const {
        return (rc & 0xff) == SQLITE_FULL ||
               ((rc & 0xff) == SQLITE_IOERR && sqlite3_system_errno(m_db) == ENOSPC);
    }

    // Merges the log into the file and cuts it to nothing, which frees the space it held.
    bool Checkpoint() {
        return sqlite3_wal_checkpoint_v2(m_db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) ==
               SQLITE_OK;
    }

    int Write(const std::string& key, const std::optional<Value>& value) {
        sqlite3_stmt* st = value ? m_put.Get() : m_delete.Get();
        BindKey(st, key);
        if (value) {
            if (const int32_t* i = std::get_if<int32_t>(&*value))
                sqlite3_bind_int(st, 2, *i);
            else
                BindText(st, 2, std::get<std::string>(*value));
        }
        return Step(st);
    }

    // Every waiting change in one transaction (a lone one is a transaction by itself).
    int WriteWaiting() {
        const bool alone = m_waiting.size() == 1;
        int rc = alone ? SQLITE_OK : Exec("BEGIN IMMEDIATE");
        if (rc != SQLITE_OK) {
            m_error = ErrorText(m_db, rc);
            return rc;
        }
        for (const auto& [key, value] : m_waiting) {
            rc = Write(key, value);
            if (rc != SQLITE_DONE) break;
            rc = SQLITE_OK;
        }
        if (rc == SQLITE_OK && !alone) rc = Exec("COMMIT");
        // In SQLite's words before the rollback replaces them.
        if (rc != SQLITE_OK) m_error = ErrorText(m_db, rc);
        if (rc != SQLITE_OK && !alone && !sqlite3_get_autocommit(m_db)) Exec("ROLLBACK");
        return rc;
    }

    bool Flush(std::string_view key) {
        // Changing the setting outside a transaction: the commit below syncs the log to the device.
        const bool powerSafe = m_waitingPowerSafe && m_options.sync == PrefsSync::Normal;
        if (powerSafe) Exec("PRAGMA synchronous=FULL");
        int rc = WriteWaiting();
        if (IsFull(rc) && Checkpoint()) rc = WriteWaiting();
        if (powerSafe) Exec("PRAGMA synchronous=NORMAL");
        return Settle(rc, key);
    }

    // Takes the outcome of a try: one line when saving starts to fail (or fails another way), one
    // when it works again; nothing for the changes in between.
    bool Settle(int rc, std::string_view key) {
        if (rc == SQLITE_OK || rc == SQLITE_DONE) {
            const size_t stored = m_waiting.size();
            m_waiting.clear();
            m_waitingPowerSafe = false;
            if (m_health != PrefsHealth::Stored) {
                m_health = PrefsHealth::Stored;
                m_trouble.clear();
                Log::Warning("preference store " + m_file.string() + " saves again: the " +
                             std::to_string(stored) + " changes that waited are stored");
            }
            return true;
        }
        m_nextRetry = std::chrono::steady_clock::now() + m_options.pollEvery;
        const PrefsHealth health = IsBusy(rc) ? PrefsHealth::Waiting : PrefsHealth::Failing;
        if (health != m_health) {
            m_health = health;
            m_trouble = "preference store " + m_file.string() +
                        (health == PrefsHealth::Waiting ? " is locked by another program" : " cannot save") +
                        " (" + m_error + ")";
            Log::Error(m_trouble + ": \"" + std::string(key) +
                       "\" and the changes after it are kept for this session and tried again");
        }
        return false;
    }

    // The file and its log are still the ones opened: a change written to a file that was deleted
    // (with its folder, say) would be confirmed and then lost.
    bool StillThere() {
        if (m_health == PrefsHealth::Gone) return false;
        FileId id;
        const Lookup file = IdOf(m_file, id);
        bool gone = file == Lookup::Missing || (file == Lookup::Found && !(id == m_fileId));
        if (!gone && m_walKnown) {
            const Lookup wal = IdOf(m_wal, id);
            gone = wal == Lookup::Missing || (wal == Lookup::Found && !(id == m_walId));
        }
        if (!gone) return true;
        m_health = PrefsHealth::Gone;
        m_trouble = "preference store " + m_file.string() +
                    " is gone: it or its folder was deleted or replaced while the game ran";
        Log::Error(m_trouble + "; nothing more can be saved");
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
    fs::path m_file;
    fs::path m_wal;
    PrefsOptions m_options;
    FileId m_fileId;
    FileId m_walId;
    bool m_walKnown = false;
    std::unique_ptr<PrefsStore> m_cache = MakeMemoryPrefs();
    // Changes not yet in the file, by key (none: deleted), in a group or since saving failed.
    std::map<std::string, std::optional<Value>, std::less<>> m_waiting;
    bool m_waitingPowerSafe = false;
    PrefsHealth m_health = PrefsHealth::Stored;
    std::string m_trouble;
    // SQLite's words for the last failed try.
    std::string m_error;
    std::chrono::steady_clock::time_point m_nextPoll{};
    std::chrono::steady_clock::time_point m_nextRetry{};
    int m_groupDepth = 0;
    bool m_groupPowerSafe = false;
};

std::variant<std::unique_ptr<SqlitePrefs>, Failure> SqlitePrefs::Open(const fs::path& file,
                                                                      const PrefsOptions& options) {
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) return Failure{FailureKind::Unavailable, "folder could not be created: " + ec.message()};
    }
    if (!PathExists(file)) {
        if (auto failure = SetAsideOrphanLog(file)) return *failure;
        if (auto failure = BuildStore(file)) return *failure;
    }

    Connection conn;
    int rc = sqlite3_open_v2(file.c_str(), conn.Out(), SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) return Classify(conn.Get(), rc, "open");
    sqlite3* db = conn.Get();
    sqlite3_extended_result_codes(db, 1);
    // Closing leaves the file and its log as they are. Before the checks pass, the default (the
    // last close merges the log into the file and deletes it) would alter a damaged store before
    // it is set aside and drop a log that may hold its newest changes. After, keeping the log
    // spares each session the flushes of creating it anew (its header, the folder) and of the
    // merge at close; the automatic checkpoints still merge it and keep it small, and a commit
    // is as safe in a kept log as in a new one.
    SetKeepOnClose(db);
    // Another program may hold the write lock for a moment; that is not damage.
    sqlite3_busy_timeout(db, Milliseconds(options.openCloseWait));
    // SQLite quietly opens a file it may not write for reading only; every change would then fail.
    if (sqlite3_db_readonly(db, "main") == 1)
        return Failure{FailureKind::Unavailable, "open: the file cannot be written (read-only)"};

    // The checks run in a write transaction, so a second process opening the file while the first
    // builds or checks it waits. Taking it reads the header, which is where a file that is not a
    // database shows itself.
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
    // Every store is linked into place whole, so an empty file was emptied after.
    if (objects == 0 && appId == 0 && version == 0)
        return Failure{FailureKind::Damaged,
                       fs::file_size(file, ec) == 0 && !ec ? "it is empty (0 bytes)" : "it holds no store"};
    std::string check;
    if ((rc = QueryText(db, "PRAGMA quick_check", check)) != SQLITE_OK) return Classify(db, rc, "check");
    if (check != "ok") return Failure{FailureKind::Damaged, "check failed: " + check};
    bool matches = false;
    if ((rc = SchemaMatches(db, matches)) != SQLITE_OK) return Classify(db, rc, "read");
    if (appId != kApplicationId || version != kSchemaVersion || !matches)
        return Failure{FailureKind::Damaged, "not a preference store of this version"};
    if ((rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return Classify(db, rc, "read");

    // Outside the transaction: the journal mode cannot change inside one.
    if ((rc = SetWal(db, file, options.openCloseWait)) != SQLITE_OK) return Classify(db, rc, "journal");

    // FULL syncs the log on every commit, which is what lets a change survive a power cut; NORMAL
    // only at checkpoints. fullfsync matters on Apple systems, where plain fsync leaves the drive
    // cache unflushed, and is ignored elsewhere (so it is on for the PowerSafe commits as well).
    const std::string pragmas =
        std::string(options.sync == PrefsSync::Full ? "PRAGMA synchronous=FULL"
                                                    : "PRAGMA synchronous=NORMAL") +
        "; PRAGMA fullfsync=ON; PRAGMA checkpoint_fullfsync=ON; PRAGMA wal_autocheckpoint=" +
        std::to_string(kCheckpointPages) + "; PRAGMA journal_size_limit=" + std::to_string(kLogSizeLimit);
    if ((rc = sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
        return Classify(db, rc, "configure");

    std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(std::move(conn), file, options));
    if ((rc = store->m_put.Prepare(store->m_db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)",
                                   SQLITE_PREPARE_PERSISTENT)) != SQLITE_OK ||
        (rc = store->m_delete.Prepare(store->m_db, "DELETE FROM prefs WHERE key = ?1",
                                      SQLITE_PREPARE_PERSISTENT)) != SQLITE_OK ||
        (rc = store->Load()) != SQLITE_OK)
        return Classify(store->m_db, rc, "load");
    if (IdOf(file, store->m_fileId) != Lookup::Found)
        return Failure{FailureKind::Unavailable, "open: the file vanished while it was opened"};
    store->m_walKnown = IdOf(store->m_wal, store->m_walId) == Lookup::Found;
    // From now on changes are made inside frames.
    sqlite3_busy_timeout(store->m_db, Milliseconds(options.changeWait));
    return store;
}

// Moves the file and its companions aside; gives the new path, or an error text.
std::variant<fs::path, std::string> SetAside(const fs::path& file) {
    std::optional<fs::path> target = FreeName(file.native() + ".damaged-" + Timestamp(), true);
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
    PrefsOptions options;
    options.sync = sync;
    return OpenSqlitePrefs(file, options);
}

PrefsOpenResult OpenSqlitePrefs(const fs::path& file, const PrefsOptions& options) {
    auto first = SqlitePrefs::Open(file, options);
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

    auto second = SqlitePrefs::Open(file, options);
    if (auto* store = std::get_if<std::unique_ptr<SqlitePrefs>>(&second)) return {std::move(*store), {}};
    return {nullptr,
            Unusable(file, "could not be created afresh (" + std::get<Failure>(second).reason + ")")};
}

}  // namespace engine
