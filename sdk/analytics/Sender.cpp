#include "sdk/analytics/Sender.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "engine/net/Http.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/AnalyticsTypes.h"
#include "sdk/analytics/CollectorBatch.h"

namespace sdk::analytics {

namespace {

struct Row {
    int64_t id;
    std::string json;
    bool corrected;
};

struct State {
    SenderOptions options;
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    bool running = false;
    std::string stopped;
    bool initialised = false;
    bool initInFlight = false;
    int64_t clockOffset = 0;
    // Rows queued by this process before init answered carry the device's clock; ids from here on.
    int64_t firstIdOfRun = 0;
    // Events of the batch under way (its size as the frame knows it: the worker reads the rows).
    size_t inFlight = 0;
    // 413 halves the events of a batch until one fits.
    size_t batchLimit = 0;
    int failures = 0;
    double nextAttemptAt = 0.0;
    double lastBackoff = 0.0;
    double lastSendAt = 0.0;
    bool flushWanted = false;
    bool wasPaused = false;
    engine::RandomGenerator jitter{0};
    size_t queued = 0;
    // Bumped by Reset: answers of an earlier start are dropped.
    uint64_t generation = 0;
};

State& S() {
    static State s;
    return s;
}

double Now() {
    engine::World* w = engine::World::CurrentOrNull();
    return w ? w->time().realtime : 0.0;
}

class SenderPump final : public engine::WorldSystem {
public:
    int Order() const override { return -105; }
    void Input() override {
        engine::World& w = engine::World::Current();
        State& s = S();
        // A pause sends what is queued: the application may not come back.
        if (w.applicationPaused() && !s.wasPaused) Sender::Flush();
        s.wasPaused = w.applicationPaused();
        Sender::Update(w.time().realtime);
    }
    // It is the paused frames that send what is queued, and hear the answers.
    bool InputWhilePaused() const override { return true; }
};

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int64_t CountQueued(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int64_t n = 0;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM queue", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

std::vector<Row> NextBatch(sqlite3* db, size_t limit, size_t maxBytes) {
    std::vector<Row> rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT id, json, corrected FROM queue ORDER BY id LIMIT ?", -1, &st,
                           nullptr) != SQLITE_OK)
        return rows;
    sqlite3_bind_int64(st, 1, static_cast<int64_t>(limit));
    size_t bytes = 2;
    while (sqlite3_step(st) == SQLITE_ROW) {
        Row r{sqlite3_column_int64(st, 0),
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                          static_cast<size_t>(sqlite3_column_bytes(st, 1))),
              sqlite3_column_int(st, 2) != 0};
        // The body before compression stays within the limit, so the body sent does too.
        if (!rows.empty() && bytes + r.json.size() + 1 > maxBytes) break;
        bytes += r.json.size() + 1;
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    return rows;
}

// Removes the answered rows and records them as sent, in one transaction. False when it could not.
bool Settle(sqlite3* db, const std::vector<int64_t>& ids, const std::vector<std::string>& lines) {
    if (!Exec(db, "BEGIN IMMEDIATE")) return false;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* sent = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM queue WHERE id = ?", -1, &del, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO sent (digest, times) VALUES (?, 1) ON CONFLICT(digest) DO UPDATE SET "
                       "times = times + 1",
                       -1, &sent, nullptr);
    bool ok = del && sent;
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
    return Exec(db, ok ? "COMMIT" : "ROLLBACK") && ok;
}

void Backoff(State& s, const std::string& why) {
    ++s.failures;
    const double base = std::min(s.options.BackoffCapSeconds,
                                 s.options.FirstBackoffSeconds * std::pow(2.0, std::min(s.failures - 1, 30)));
    s.lastBackoff = base * (1.0 - 0.5 * s.jitter.value());
    s.nextAttemptAt = Now() + s.lastBackoff;
    if (s.failures == 1 || s.failures % 10 == 0)
        engine::Log::Warning("analytics: the collector did not take the batch (" + why + "); retrying in " +
                             std::to_string(static_cast<int>(std::ceil(s.lastBackoff))) + " s");
}

void StopSending(State& s, const std::string& why) {
    if (!s.stopped.empty()) return;
    s.stopped = why;
    engine::Log::Error("analytics: sending stops for this run: " + why);
}

std::string Url(const State& s, const char* call) {
    std::string base = s.options.CollectorUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/v2/" + s.options.GameKey + "/" + call;
}

// gzip and signature on the worker, of the exact bytes that go out.
std::function<void(engine::net::HttpRequest&)> SignAndPack(std::string secret) {
    return [secret = std::move(secret)](engine::net::HttpRequest& r) {
        std::string packed = Gzip(r.Body);
        if (!packed.empty()) {
            r.Body = std::move(packed);
            r.Headers.emplace_back("Content-Encoding", "gzip");
        }
        r.Headers.emplace_back("Authorization", CollectorAuthorization(r.Body, secret));
    };
}

void SendInit(State& s) {
    engine::net::HttpRequest r;
    r.Method = "POST";
    r.Url = Url(s, "init");
    r.Headers = {{"Content-Type", "application/json"}};
    r.Body = nlohmann::json{{"platform", s.options.Platform},
                            {"os_version", s.options.OsVersion},
                            {"sdk_version", kSdkVersion}}
                 .dump();
    r.TimeoutSeconds = s.options.TimeoutSeconds;
    r.Prepare = SignAndPack(s.options.SecretKey);
    s.initInFlight = true;
    const uint64_t gen = s.generation;
    const int64_t sentAt = engine::WallClock::UtcNowMs() / 1000;
    engine::net::HttpClient::Shared().Send(std::move(r), [gen, sentAt](const engine::net::HttpResponse& a) {
        State& s = S();
        if (gen != s.generation) return;
        s.initInFlight = false;
        if (a.Status == 401)
            return StopSending(s, "the collector refused the game key or the signature (401)");
        if (a.Status != 200)
            return Backoff(s, a.Status ? "init answered " + std::to_string(a.Status) : a.Error);
        std::string error;
        const nlohmann::json j = engine::ParseJson(a.Body, error).value_or(nlohmann::json());
        if (!j.is_object()) return Backoff(s, "init answered no JSON object");
        if (j.value("enabled", true) == false)
            return StopSending(s, "the collector says this game is not enabled");
        if (auto ts = j.find("server_ts"); ts != j.end() && ts->is_number_integer()) {
            s.clockOffset = ts->get<int64_t>() - sentAt;
            Analytics::SetClockOffset(s.clockOffset);
        }
        s.initialised = true;
        s.failures = 0;
    });
}

// The reasons the collector gave per rejected event, in the rejected file beside the event log.
void FileRejected(State& s, const std::string& answer) {
    std::string error;
    const nlohmann::json j = engine::ParseJson(answer, error).value_or(nlohmann::json());
    std::ofstream out(s.options.DataDir / Analytics::RejectedLogFileName, std::ios::app);
    if (!j.is_array()) {
        out << nlohmann::json{{"collector_reasons",
                               {"400 without the rejected events: " + answer.substr(0, 500)}}}
                   .dump()
            << '\n';
        return;
    }
    for (const nlohmann::json& item : j) {
        if (!item.is_object()) continue;
        nlohmann::json reasons = nlohmann::json::array();
        if (auto e = item.find("errors"); e != item.end() && e->is_array())
            for (const nlohmann::json& r : *e)
                reasons.push_back(r.is_object() ? r.value("reason", r.value("error_type", std::string("?")) +
                                                                        " " + r.value("path", std::string()))
                                                : r.dump());
        out << nlohmann::json{{"collector_reasons", reasons},
                              {"event", item.value("event", nlohmann::json())}}
                   .dump()
            << '\n';
        engine::Log::Warning("analytics: the collector rejected an event: " + reasons.dump());
    }
}

// One batch's work on the HTTP worker, on a connection of its own: the frame neither reads the
// queue nor settles it. WAL lets the main thread queue new events meanwhile.
struct BatchWork {
    std::filesystem::path file;
    size_t limit = 0;
    size_t maxBytes = 0;
    int64_t clockOffset = 0;
    int64_t firstIdOfRun = 0;
    std::vector<int64_t> ids;
    std::vector<std::string> lines;
    // How the answer was settled on the worker: rows taken off the queue, or a failure to.
    size_t settled = 0;
    bool settleFailed = false;
};

sqlite3* OpenQueue(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    Exec(db, "PRAGMA busy_timeout=5000; PRAGMA synchronous=NORMAL;");
    return db;
}

// Reads the batch and makes its body, then gzip and signature.
void ReadBatch(BatchWork& w, engine::net::HttpRequest& r) {
    sqlite3* db = OpenQueue(w.file);
    std::vector<Row> rows = db ? NextBatch(db, w.limit, w.maxBytes) : std::vector<Row>{};
    sqlite3_close(db);
    std::string body = "[";
    for (Row& row : rows) {
        w.ids.push_back(row.id);
        w.lines.push_back(row.json);
        if (body.size() > 1) body += ',';
        // Events made before the collector's time was known are moved onto it.
        if (!row.corrected && row.id >= w.firstIdOfRun && w.clockOffset != 0) {
            std::string error;
            nlohmann::json e =
                engine::ParseJson(row.json, error, kEventLineLimits).value_or(nlohmann::json());
            if (e.is_object() && e.contains("client_ts") && e["client_ts"].is_number_integer()) {
                e["client_ts"] = e["client_ts"].get<int64_t>() + w.clockOffset;
                body += e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                continue;
            }
        }
        body += row.json;
    }
    r.Body = body + "]";
}

// Takes the answered rows off the queue: all of a 200 (recorded as sent), all of a 400 (the
// collector kept the valid ones), the one event of a 413 that cannot be split.
void SettleBatch(BatchWork& w, const engine::net::HttpResponse& a) {
    const bool all = a.Status == 200 || a.Status == 400 || (a.Status == 413 && w.ids.size() == 1);
    if (!all || w.ids.empty()) return;
    sqlite3* db = OpenQueue(w.file);
    w.settleFailed = !db || !Settle(db, w.ids, a.Status == 200 ? w.lines : std::vector<std::string>{});
    sqlite3_close(db);
    if (!w.settleFailed) w.settled = w.ids.size();
}

void SendBatch(State& s) {
    auto work = std::make_shared<BatchWork>();
    work->file = s.options.DataDir / Sender::QueueFileName;
    work->limit = s.batchLimit;
    work->maxBytes = s.options.MaxBodyBytes;
    work->clockOffset = s.clockOffset;
    work->firstIdOfRun = s.firstIdOfRun;
    s.inFlight = std::min(s.queued, s.batchLimit);
    s.lastSendAt = Now();

    engine::net::HttpRequest req;
    req.Method = "POST";
    req.Url = Url(s, "events");
    req.Headers = {{"Content-Type", "application/json"}};
    req.TimeoutSeconds = s.options.TimeoutSeconds;
    req.Prepare = [work, pack = SignAndPack(s.options.SecretKey)](engine::net::HttpRequest& r) {
        ReadBatch(*work, r);
        pack(r);
    };
    req.Finish = [work](const engine::net::HttpResponse& a) { SettleBatch(*work, a); };
    const uint64_t gen = s.generation;
    engine::net::HttpClient::Shared().Send(std::move(req), [gen, work](const engine::net::HttpResponse& a) {
        State& s = S();
        if (gen != s.generation) return;
        s.inFlight = 0;
        s.queued -= std::min(s.queued, work->settled);
        if (work->settleFailed)
            engine::Log::Error(
                "analytics: the sent events could not be taken off the queue; they will be sent again");
        switch (a.Status) {
            case 200:
                s.failures = 0;
                s.batchLimit = 500;
                // More may wait behind this batch: go on at the next frame.
                if (s.queued > 0) s.flushWanted = true;
                return;
            case 400:
                FileRejected(s, a.Body);
                s.failures = 0;
                return;
            case 401:
                return StopSending(s, "the collector refused the game key or the signature (401)");
            case 413:
                if (work->ids.size() > 1) {
                    s.batchLimit = std::max<size_t>(1, work->ids.size() / 2);
                    s.flushWanted = true;
                } else if (!work->lines.empty()) {
                    FileRejected(s,
                                 nlohmann::json::array(
                                     {{{"event", nlohmann::json::parse(work->lines.front(), nullptr, false)},
                                       {"errors", {{{"reason", "larger than the collector takes (413)"}}}}}})
                                     .dump());
                }
                return;
            default:
                return Backoff(s, a.Status ? "answered " + std::to_string(a.Status) : a.Error);
        }
    });
}

std::string Open(State& s) {
    std::error_code ec;
    std::filesystem::create_directories(s.options.DataDir, ec);
    const std::filesystem::path file = s.options.DataDir / Sender::QueueFileName;
    if (sqlite3_open(file.string().c_str(), &s.db) != SQLITE_OK) {
        std::string text = "cannot open the analytics queue " + file.string() + ": " + sqlite3_errmsg(s.db);
        sqlite3_close(s.db);
        s.db = nullptr;
        return text;
    }
    // WAL with NORMAL sync: a committed event survives the process being killed.
    if (!Exec(s.db,
              "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=2000;"
              "CREATE TABLE IF NOT EXISTS queue (id INTEGER PRIMARY KEY AUTOINCREMENT, json TEXT NOT NULL,"
              " corrected INTEGER NOT NULL);"
              "CREATE TABLE IF NOT EXISTS sent (digest TEXT PRIMARY KEY, times INTEGER NOT NULL);") ||
        sqlite3_prepare_v2(s.db, "INSERT INTO queue (json, corrected) VALUES (?, ?)", -1, &s.insert,
                           nullptr) != SQLITE_OK) {
        std::string text = "cannot set up the analytics queue " + file.string() + ": " + sqlite3_errmsg(s.db);
        sqlite3_close(s.db);
        s.db = nullptr;
        return text;
    }
    sqlite3_stmt* st = nullptr;
    s.firstIdOfRun = 1;
    if (sqlite3_prepare_v2(s.db, "SELECT COALESCE(MAX(seq), 0) FROM sqlite_sequence WHERE name = 'queue'", -1,
                           &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        s.firstIdOfRun = sqlite3_column_int64(st, 0) + 1;
    sqlite3_finalize(st);
    s.queued = static_cast<size_t>(CountQueued(s.db));
    return {};
}

}  // namespace

std::string Sender::Start(const SenderOptions& options) {
    Reset();
    State& s = S();
    if (options.CollectorUrl.empty()) return {};
    if (options.DataDir.empty()) return "the analytics sender needs a data folder for its queue";
    s.options = options;
    if (std::string error = Open(s); !error.empty()) return error;
    s.running = true;
    s.batchLimit = 500;
    s.jitter = engine::RandomGenerator(options.JitterSeed);
    s.lastSendAt = Now();
    Analytics::SetAcceptedEventSink([](std::string_view line) { Sender::Enqueue(line); });
    engine::net::HttpClient::EnsurePump();
    if (engine::World* w = engine::World::CurrentOrNull()) w->GetOrAddSystem<SenderPump>();
    SendInit(s);
    return {};
}

void Sender::Enqueue(std::string_view eventJson) {
    State& s = S();
    if (!s.running || !s.insert) return;
    sqlite3_bind_text(s.insert, 1, eventJson.data(), static_cast<int>(eventJson.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s.insert, 2, s.initialised ? 1 : 0);
    const bool ok = sqlite3_step(s.insert) == SQLITE_DONE;
    sqlite3_reset(s.insert);
    if (ok)
        ++s.queued;
    else
        engine::Log::Error(std::string("analytics: an event could not be queued: ") + sqlite3_errmsg(s.db));
}

void Sender::Flush() {
    S().flushWanted = true;
}

void Sender::Update(double realtime) {
    State& s = S();
    if (!s.running || !s.stopped.empty() || s.initInFlight || s.inFlight > 0) return;
    if (realtime < s.nextAttemptAt) return;
    if (!s.initialised) return SendInit(s);
    const bool due = realtime - s.lastSendAt >= s.options.IntervalSeconds;
    if (!s.flushWanted && !due) return;
    s.flushWanted = false;
    if (s.queued == 0) {
        s.lastSendAt = realtime;
        return;
    }
    SendBatch(s);
}

void Sender::FlushAndWait(double seconds) {
    State& s = S();
    if (!s.running) return;
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + std::chrono::duration<double>(seconds);
    engine::net::HttpClient& http = engine::net::HttpClient::Shared();
    // Batch after batch until the queue is empty, a failure, or the time is up.
    while (clock::now() < until && s.stopped.empty()) {
        if (s.inFlight == 0 && !s.initInFlight) {
            if (s.queued == 0 || s.failures > 0) break;
            s.flushWanted = true;
            s.nextAttemptAt = 0;
            Update(Now() + s.options.IntervalSeconds);
            if (s.inFlight == 0 && !s.initInFlight) break;
        }
        http.WaitAnswered(std::chrono::duration<double>(until - clock::now()).count());
        http.Deliver();
    }
}

SenderStatus Sender::Status() {
    const State& s = S();
    SenderStatus st;
    st.Running = s.running;
    st.Stopped = s.stopped;
    st.Queued = s.queued;
    st.InFlight = s.inFlight;
    st.Failures = s.failures;
    st.NextAttemptAt = s.nextAttemptAt;
    st.LastBackoff = s.lastBackoff;
    st.Initialised = s.initialised;
    st.ClockOffsetSeconds = s.clockOffset;
    return st;
}

void Sender::Reset() {
    State& s = S();
    if (s.running) Analytics::SetAcceptedEventSink({});
    if (s.insert) sqlite3_finalize(s.insert);
    if (s.db) sqlite3_close(s.db);
    const uint64_t gen = s.generation + 1;
    s = State{};
    s.generation = gen;
}

std::string Sender::LineDigest(std::string_view line) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(line.data(), line.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

bool Sender::SentCounts(const std::filesystem::path& dataDir, std::map<std::string, int64_t>& out,
                        std::string& error) {
    out.clear();
    const std::filesystem::path file = dataDir / QueueFileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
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
