#include "sdk/analytics/Sender.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>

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
#include "sdk/analytics/EventQueue.h"
#include "sdk/common/Sha256.h"

namespace sdk::analytics {

namespace {

struct State {
    SenderOptions options;
    std::shared_ptr<EventQueue> queue;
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
    // The answers' way back to this state, while it lives.
    std::weak_ptr<State> self;
};

// The sender of a world, made by Start. The answers of the HTTP client (shared by every world) hold
// it weakly: an answer that comes back after its world was dropped, or after the sender was started
// again, finds nothing and is dropped, as a new process would never hear it.
struct WorldSender {
    std::shared_ptr<State> state;
};

State* S() {
    engine::World* w = engine::World::CurrentOrNull();
    WorldSender* ws = w ? w->FindService<WorldSender>() : nullptr;
    return ws ? ws->state.get() : nullptr;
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
        State* s = S();
        if (!s) return;
        // A pause sends what is queued: the application may not come back.
        if (w.applicationPaused() && !s->wasPaused) Sender::Flush();
        s->wasPaused = w.applicationPaused();
        Sender::Update(w.time().realtime);
    }
    // It is the paused frames that send what is queued, and hear the answers.
    bool InputWhilePaused() const override { return true; }
};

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
    const int64_t sentAt = engine::WallClock::UtcNowMs() / 1000;
    engine::net::HttpClient::Shared().Send(
        std::move(r), [held = s.self, sentAt](const engine::net::HttpResponse& a) {
            const std::shared_ptr<State> kept = held.lock();
            if (!kept) return;
            State& s = *kept;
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

// One batch's work on the HTTP worker (natively; in the page between frames): the frame neither
// reads the queue nor settles it.
struct BatchWork {
    std::shared_ptr<EventQueue> queue;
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

// Reads the batch and makes its body, then gzip and signature.
void ReadBatch(BatchWork& w, engine::net::HttpRequest& r) {
    std::vector<QueuedEvent> rows = w.queue->Oldest(w.limit, w.maxBytes);
    std::string body = "[";
    for (QueuedEvent& row : rows) {
        w.ids.push_back(row.Id);
        w.lines.push_back(row.Json);
        if (body.size() > 1) body += ',';
        // Events made before the collector's time was known are moved onto it.
        if (!row.Corrected && row.Id >= w.firstIdOfRun && w.clockOffset != 0) {
            std::string error;
            nlohmann::json e =
                engine::ParseJson(row.Json, error, kEventLineLimits).value_or(nlohmann::json());
            if (e.is_object() && e.contains("client_ts") && e["client_ts"].is_number_integer()) {
                e["client_ts"] = e["client_ts"].get<int64_t>() + w.clockOffset;
                body += e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                continue;
            }
        }
        body += row.Json;
    }
    r.Body = body + "]";
}

// Takes the answered rows off the queue: all of a 200 (recorded as sent), all of a 400 (the
// collector kept the valid ones), the one event of a 413 that cannot be split.
void SettleBatch(BatchWork& w, const engine::net::HttpResponse& a) {
    const bool all = a.Status == 200 || a.Status == 400 || (a.Status == 413 && w.ids.size() == 1);
    if (!all || w.ids.empty()) return;
    w.settleFailed = !w.queue->Settle(w.ids, a.Status == 200 ? w.lines : std::vector<std::string>{});
    if (!w.settleFailed) w.settled = w.ids.size();
}

void SendBatch(State& s) {
    auto work = std::make_shared<BatchWork>();
    work->queue = s.queue;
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
    engine::net::HttpClient::Shared().Send(
        std::move(req), [held = s.self, work](const engine::net::HttpResponse& a) {
            const std::shared_ptr<State> kept = held.lock();
            if (!kept) return;
            State& s = *kept;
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
                        FileRejected(
                            s, nlohmann::json::array(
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
    if (s.options.Queue) {
        s.queue = s.options.Queue;
    } else {
#ifdef __EMSCRIPTEN__
        return "the analytics sender in the page needs a queue in the browser's storage";
#else
        std::string error;
        s.queue = OpenSqliteEventQueue(s.options.DataDir / Sender::QueueFileName, error);
        if (!s.queue) return error;
#endif
    }
    s.firstIdOfRun = s.queue->FirstIdOfRun();
    s.queued = s.queue->CountAtOpen();
    return {};
}

}  // namespace

std::string Sender::Start(const SenderOptions& options) {
    engine::World& w = engine::World::Current();
    // A start replaces the world's sender: what the earlier one had in flight is not heard.
    if (State* old = S(); old && old->running) Analytics::SetAcceptedEventSink({});
    auto fresh = std::make_shared<State>();
    fresh->self = fresh;
    State& s = *w.SetService<WorldSender>(WorldSender{fresh}).state;
    if (options.CollectorUrl.empty()) return {};
    if (options.DataDir.empty() && !options.Queue)
        return "the analytics sender needs a data folder for its queue";
    s.options = options;
    if (std::string error = Open(s); !error.empty()) return error;
    s.running = true;
    s.batchLimit = 500;
    s.jitter = engine::RandomGenerator(options.JitterSeed);
    s.lastSendAt = Now();
    Analytics::SetAcceptedEventSink([](std::string_view line) { Sender::Enqueue(line); });
    engine::net::HttpClient::EnsurePump();
    w.GetOrAddSystem<SenderPump>();
    SendInit(s);
    return {};
}

void Sender::Enqueue(std::string_view eventJson) {
    State* held = S();
    if (!held || !held->running || !held->queue) return;
    State& s = *held;
    std::string error;
    if (s.queue->Push(eventJson, s.initialised, error))
        ++s.queued;
    else
        engine::Log::Error("analytics: an event could not be queued in " + s.queue->Name() + ": " + error);
}

void Sender::Flush() {
    if (State* s = S()) s->flushWanted = true;
}

void Sender::Update(double realtime) {
    State* held = S();
    if (!held) return;
    State& s = *held;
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
    State* held = S();
    if (!held || !held->running) return;
    State& s = *held;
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
    SenderStatus st;
    const State* held = S();
    if (!held) return st;
    const State& s = *held;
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

std::string Sender::LineDigest(std::string_view line) {
    sdk::Sha256 sha;
    sha.Update(line);
    const Sha256Digest digest = sha.Finish();
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (uint8_t b : digest) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

}  // namespace sdk::analytics
