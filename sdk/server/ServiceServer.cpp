/*
 * Runs an HTTP server that takes signed event batches into SQLite and serves a template file.
 * Start opens the store, registers the handlers, binds the port and then starts the listening
 * thread; Stop ends that thread. A collector call first has its Content-Encoding moved aside, then
 * Admit checks the key and signature, unpacks and parses the body, and Init or Events answers;
 * CORS headers are added last. Handlers can run at the same time, so Store and StoredEvents share
 * dbMutex, the counters are atomic, and the options are set before the thread exists.
 */
#include "sdk/server/ServiceServer.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/core/WallClock.h"
#include "sdk/analytics/CollectorBatch.h"
#include "sdk/analytics/EventRules.h"

namespace sdk::server {

namespace {

// A gzip body may not unpack to more than this (a small body can unpack to gigabytes).
constexpr size_t kMaxUnpackedBytes = 16u << 20;
constexpr size_t kMaxTemplateBytes = 1u << 20;
// Where the body's own encoding is kept while the library reads the raw bytes (see Start).
constexpr const char* kRawEncodingHeader = "X-Posewall-Content-Encoding";

void Answer(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// The template's ETag: a digest of its bytes, so any change to the file is a new version.
std::string Etag(const std::string& bytes) {
    // Eight digest bytes give 16 hex digits, each byte high half first: 0xAF becomes "af". The
    // quotes belong to the tag, as HTTP writes it, and Template compares the whole string with
    // them.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned int i = 0; i < 8 && i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out + "\"";
}

// What the game's clients send that a browser asks leave for (lower case, as preflights name them).
constexpr const char* kCorsHeaders[] = {"authorization", "content-type", "content-encoding", "if-none-match"};

bool LoopbackOrigin(const std::string& origin) {
    for (const char* host : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        const std::string prefix = host;
        if (origin == prefix) return true;
        if (origin.size() > prefix.size() + 1 && origin.compare(0, prefix.size(), prefix) == 0 &&
            origin[prefix.size()] == ':' &&
            std::all_of(origin.begin() + static_cast<std::ptrdiff_t>(prefix.size()) + 1, origin.end(),
                        [](char c) { return c >= '0' && c <= '9'; }))
            return true;
    }
    return false;
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Whether every header a preflight names is one the clients send.
bool KnownHeaders(const std::string& list) {
    // The loop runs while at is no more than the size, so an empty list takes one round with an
    // empty name, which passes. For "Content-Type, If-None-Match" the comma is at 12, the next
    // round starts at 13, and trimming removes the space.
    size_t at = 0;
    while (at <= list.size()) {
        size_t end = list.find(',', at);
        if (end == std::string::npos) end = list.size();
        std::string name = list.substr(at, end - at);
        const size_t first = name.find_first_not_of(" \t");
        const size_t last = name.find_last_not_of(" \t");
        name = first == std::string::npos ? std::string() : Lower(name.substr(first, last - first + 1));
        if (!name.empty() &&
            std::find(std::begin(kCorsHeaders), std::end(kCorsHeaders), name) == std::end(kCorsHeaders))
            return false;
        at = end + 1;
    }
    return true;
}

}  // namespace

struct ServiceServer::Impl {
    ServiceServerOptions options;
    httplib::Server http;
    // Joinable means running: Start refuses and Stop acts on that alone.
    std::thread thread;
    int port = 0;
    // Opened by OpenStore and kept open through Stop, so the events can still be read after the
    // server has stopped.
    sqlite3* db = nullptr;
    // The connection is shared by the handlers and StoredEvents. Holding this for a whole
    // transaction keeps the statements of another request out of it.
    mutable std::mutex dbMutex;
    std::atomic<size_t> initCalls{0}, eventCalls{0};

    ~Impl() {
        if (db) sqlite3_close(db);
    }

    std::string OpenStore() {
        std::error_code ec;
        // The error code is not looked at here: a folder that could not be made shows up as a
        // failure to open the file next.
        std::filesystem::create_directories(options.DataDir, ec);
        const std::filesystem::path file = options.DataDir / kStoreFileName;
        if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK)
            return "cannot open the event store " + file.string() + ": " + sqlite3_errmsg(db);
        char* error = nullptr;
        // With synchronous FULL a commit reaches the disk before it returns, so a 200 is sent
        // after the events are written. IF NOT EXISTS keeps the rows of earlier runs, and
        // StoredEvents returns those too.
        if (sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                         "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, game_key TEXT NOT NULL,"
                         " received INTEGER NOT NULL, category TEXT NOT NULL, json TEXT NOT NULL);",
                         nullptr, nullptr, &error) != SQLITE_OK) {
            std::string text = "cannot set up the event store " + file.string() + ": " + (error ? error : "");
            // SQLite allocated the message, so it is freed with SQLite's own call, after the text
            // has been copied out of it.
            sqlite3_free(error);
            return text;
        }
        return {};
    }

    // Writes the batch as one transaction, so either all of the events are kept or the call
    // returns false.
    bool Store(const std::vector<nlohmann::json>& events) {
        std::lock_guard lock(dbMutex);
        // IMMEDIATE takes the write lock at the start, so a database busy with another writer is
        // noticed before any row is inserted.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO events (game_key, received, category, json) VALUES (?,?,?,?)", -1,
                           &st, nullptr);
        // A failed prepare leaves st null; the loop then inserts nothing and the transaction is
        // rolled back.
        bool ok = st != nullptr;
        // One time in whole seconds for the whole batch: 1700000000123 ms is stored as 1700000000.
        const int64_t now = engine::WallClock::UtcNowMs() / 1000;
        for (const nlohmann::json& e : events) {
            if (!ok) break;
            const std::string text = e.dump();
            const std::string category = e.value("category", "");
            sqlite3_bind_text(st, 1, options.GameKey.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 2, now);
            sqlite3_bind_text(st, 3, category.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(st) == SQLITE_DONE;
            // The statement must be reset before new values can be bound for the next event.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        // A successful ROLLBACK also returns SQLITE_OK, so ok is tested as well to report the
        // failed insert.
        return sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    }

    // The checks both collector calls make, in the collector's order. On failure the answer is set
    // and nothing is returned.
    std::optional<nlohmann::json> Admit(const httplib::Request& req, httplib::Response& res) {
        // Element 0 of matches is the whole path; element 1 is the key caught by the route's
        // pattern.
        if (req.matches.size() < 2 || req.matches[1].str() != options.GameKey) {
            Answer(res, 401, {{"error", "unknown game key"}});
            return std::nullopt;
        }
        // The signature covers the bytes as they were sent, so it is checked before any unpacking.
        const std::string expected = analytics::CollectorAuthorization(req.body, options.SecretKey);
        const std::string given = req.get_header_value("Authorization");
        // The lengths must agree first, because CRYPTO_memcmp reads expected.size() bytes from
        // both sides. It takes the same time wherever the bytes differ. An empty expected value is
        // refused, since a request without the header would otherwise equal it.
        if (expected.empty() || given.size() != expected.size() ||
            CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0) {
            Answer(res, 401, {{"error", "the Authorization is not the HMAC of the body"}});
            return std::nullopt;
        }
        std::string text;
        const std::string encoding = req.get_header_value(kRawEncodingHeader);
        if (encoding == "gzip") {
            std::string error;
            if (!analytics::Gunzip(req.body, kMaxUnpackedBytes, text, error)) {
                // The status hangs on the exact words "too large" from Gunzip; if that text
                // changes, an oversized body is answered 400 instead of 413.
                Answer(res, error == "too large" ? 413 : 400, {{"error", "gzip body: " + error}});
                return std::nullopt;
            }
        } else if (!encoding.empty()) {
            Answer(res, 400, {{"error", "unsupported Content-Encoding " + encoding}});
            return std::nullopt;
        } else {
            text = req.body;
        }
        std::string error;
        std::optional<nlohmann::json> doc =
            engine::ParseJson(text, error, engine::JsonLimits{kMaxUnpackedBytes, 16});
        if (!doc) {
            Answer(res, 400, {{"error", "the body is not JSON: " + error}});
            return std::nullopt;
        }
        return doc;
    }

    void Init(const httplib::Request& req, httplib::Response& res) {
        // Counted before the checks, so refused requests are included.
        ++initCalls;
        std::optional<nlohmann::json> doc = Admit(req, res);
        if (!doc) return;
        for (const char* key : {"platform", "os_version", "sdk_version"}) {
            // For a body that is not an object, find is skipped, and the test below asks is_object
            // first, so the iterator is neither compared nor read.
            auto it = doc->is_object() ? doc->find(key) : doc->end();
            if (!doc->is_object() || it == doc->end() || !it->is_string()) {
                Answer(res, 400, {{"error", std::string("init needs the text ") + key}});
                return;
            }
        }
        Answer(res, 200,
               {{"enabled", options.Enabled},
                {"server_ts", engine::WallClock::UtcNowMs() / 1000},
                {"flags", nlohmann::json::array()}});
    }

    // Sorts the batch into valid and rejected events. With three events of which one is broken,
    // two are stored and the answer is 400 with one entry. An empty array stores nothing and is
    // answered 200.
    void Events(const httplib::Request& req, httplib::Response& res) {
        ++eventCalls;
        std::optional<nlohmann::json> doc = Admit(req, res);
        if (!doc) return;
        if (!doc->is_array()) {
            Answer(res, 400, {{"error", "the body must be a JSON array of events"}});
            return;
        }
        std::vector<nlohmann::json> accepted;
        nlohmann::json rejected = nlohmann::json::array();
        for (const nlohmann::json& event : *doc) {
            std::vector<std::string> broken = event.is_object() ? analytics::CheckCollectorEvent(event)
                                                                : std::vector<std::string>{"not an object"};
            if (broken.empty()) {
                accepted.push_back(event);
                continue;
            }
            nlohmann::json errors = nlohmann::json::array();
            for (const std::string& b : broken) {
                // The part of the message before its first colon names the field: "category:
                // missing" gives the path "/category", and a message without a colon gives "/".
                const size_t colon = b.find(':');
                errors.push_back(
                    {{"error_type", "invalid"},
                     {"path", "/" + (colon == std::string::npos ? std::string() : b.substr(0, colon))},
                     {"reason", b}});
            }
            rejected.push_back({{"event", event}, {"errors", errors}});
        }
        // Storing comes before the answer, so the client is not told of success for events that
        // were lost. A failed store is answered 500 even if some events were also rejected.
        if (!accepted.empty() && !Store(accepted)) {
            Answer(res, 500, {{"error", "the events could not be stored"}});
            return;
        }
        if (!rejected.empty())
            Answer(res, 400, rejected);
        else
            Answer(res, 200, nlohmann::json::object());
    }

    // Decides only about CORS headers and preflights; a call without an Origin is still handled.
    // Once AllowedOrigins has an entry the loopback default no longer applies, so loopback pages
    // must then be listed too.
    bool OriginAllowed(const std::string& origin) const {
        if (origin.empty()) return false;
        if (options.AllowedOrigins.empty()) return LoopbackOrigin(origin);
        return std::any_of(options.AllowedOrigins.begin(), options.AllowedOrigins.end(),
                           [&](const std::string& o) { return o == "*" || o == origin; });
    }

    // Every answer to an allowed page says so, errors too, so that the page reads the collector's
    // reasons; the ETag is readable by the page's script only when named.
    void CorsHeaders(const httplib::Request& req, httplib::Response& res) const {
        const std::string origin = req.get_header_value("Origin");
        if (!OriginAllowed(origin)) return;
        // The answer names the caller's own origin, so it differs between pages; Vary tells caches
        // not to give one page's answer to another.
        res.set_header("Access-Control-Allow-Origin", origin);
        res.set_header("Vary", "Origin");
        res.set_header("Access-Control-Expose-Headers", "ETag");
    }

    void Preflight(const httplib::Request& req, httplib::Response& res) const {
        const std::string method = req.get_header_value("Access-Control-Request-Method");
        // Searching backwards from position 0 can match only at the start, so this tests whether
        // the path begins with "/v2/".
        const bool post = req.path.rfind("/v2/", 0) == 0;
        const bool known = post ? method == "POST" : req.path == kTemplatePath && method == "GET";
        if (!OriginAllowed(req.get_header_value("Origin")) || !known ||
            !KnownHeaders(req.get_header_value("Access-Control-Request-Headers"))) {
            res.status = 403;
            return;
        }
        // Allow-Origin is not set here; CorsHeaders adds it afterwards, as it does for other
        // answers.
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", post ? "POST" : "GET");
        res.set_header("Access-Control-Allow-Headers",
                       "Authorization, Content-Type, Content-Encoding, If-None-Match");
        // In seconds: a browser may reuse this answer for up to ten minutes.
        res.set_header("Access-Control-Max-Age", "600");
    }

    void Template(const httplib::Request& req, httplib::Response& res) {
        const std::filesystem::path file =
            options.TemplateFile.empty() ? options.DataDir / "remote_config.json" : options.TemplateFile;
        std::string error;
        // The file is read on each request, so an edited template is served without a restart.
        std::optional<std::string> text = engine::ReadTextFile(file, kMaxTemplateBytes, error);
        if (!text) {
            Answer(res, 404, {{"error", "no template: " + error}});
            return;
        }
        const std::string etag = Etag(*text);
        // Set before the comparison so that a 304 carries the tag as well.
        res.set_header("ETag", etag);
        if (req.get_header_value("If-None-Match") == etag) {
            res.status = 304;
            return;
        }
        res.status = 200;
        res.set_content(*text, "application/json");
    }
};

ServiceServer::ServiceServer() : m(std::make_unique<Impl>()) {}
// The handlers hold a plain pointer to Impl, so the thread must have ended before Impl goes.
// Destroying a thread that is still joinable would also end the program.
ServiceServer::~ServiceServer() {
    Stop();
}

std::string ServiceServer::Start(const ServiceServerOptions& options) {
    if (m->thread.joinable()) return "the server is already running";
    // Copied before the thread starts, which is why the handlers can read the options without a
    // lock.
    m->options = options;
    if (options.GameKey.empty() || options.SecretKey.empty())
        return "the server needs the game key and secret key";
    if (std::string error = m->OpenStore(); !error.empty()) return error;
    Impl* impl = m.get();
    // The library unpacks a gzip body before a handler sees it, but the Authorization is of the bytes
    // sent: the encoding is moved aside here, before the body is read, and the handler unpacks it.
    m->http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        // The request object is the server's own, not a constant one; only its headers change.
        auto& headers = const_cast<httplib::Request&>(req).headers;
        auto it = headers.find("Content-Encoding");
        if (it != headers.end()) {
            // The value is copied out first because erasing the entry invalidates the iterator.
            std::string value = it->second;
            headers.erase(it);
            headers.emplace(kRawEncodingHeader, value);
        }
        // Unhandled lets the request go on to its normal route.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    m->http.set_post_routing_handler(
        [impl](const httplib::Request& q, httplib::Response& r) { impl->CorsHeaders(q, r); });
    m->http.Options(R"(/.*)",
                    [impl](const httplib::Request& q, httplib::Response& r) { impl->Preflight(q, r); });
    // The library itself answers a body above this size with 413, before Init or Events is called.
    m->http.set_payload_max_length(analytics::kCollectorMaxBodyBytes);
    // The group in the pattern catches the game key, which Admit reads as matches[1].
    m->http.Post(R"(/v2/([^/]+)/init)",
                 [impl](const httplib::Request& q, httplib::Response& r) { impl->Init(q, r); });
    m->http.Post(R"(/v2/([^/]+)/events)",
                 [impl](const httplib::Request& q, httplib::Response& r) { impl->Events(q, r); });
    m->http.Get(kTemplatePath,
                [impl](const httplib::Request& q, httplib::Response& r) { impl->Template(q, r); });
    if (options.Port == 0) {
        m->port = m->http.bind_to_any_port(options.Host);
        if (m->port <= 0) return "cannot listen on " + options.Host;
    } else {
        if (!m->http.bind_to_port(options.Host, options.Port))
            return "cannot listen on " + options.Host + ":" + std::to_string(options.Port);
        m->port = options.Port;
    }
    // The port is bound before the thread starts, so a failure to bind is returned to the caller,
    // and Port() and Address() are right as soon as Start returns.
    m->thread = std::thread([impl] { impl->http.listen_after_bind(); });
    return {};
}

// Does nothing when the server is not running, so it may be called twice or before Start. After
// the join, no thread of the server touches Impl.
void ServiceServer::Stop() {
    if (!m->thread.joinable()) return;
    m->http.stop();
    m->thread.join();
}

// 0 until a Start has bound a port; Stop leaves the last value in place.
int ServiceServer::Port() const {
    return m->port;
}

std::string ServiceServer::Address() const {
    return "http://" + m->options.Host + ":" + std::to_string(m->port);
}

// Returns an empty list when the store is not open or the query cannot be prepared, so an empty
// result does not prove that nothing was stored.
std::vector<std::string> ServiceServer::StoredEvents() const {
    std::vector<std::string> out;
    std::lock_guard lock(m->dbMutex);
    if (!m->db) return out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m->db, "SELECT json FROM events ORDER BY id", -1, &st, nullptr) != SQLITE_OK)
        return out;
    // Each text is copied before the next step, which invalidates SQLite's pointer. The length
    // comes from SQLite and not from a search for a terminating zero.
    while (sqlite3_step(st) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                         static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    sqlite3_finalize(st);
    return out;
}

size_t ServiceServer::InitCalls() const {
    return m->initCalls;
}
size_t ServiceServer::EventCalls() const {
    return m->eventCalls;
}

}  // namespace sdk::server
