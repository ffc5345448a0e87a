#pragma once
// Sends the analytics events to the collector as the service's own SDKs do. Every event the
// service takes is queued durably (an EventQueue: SQLite in the data folder, "analytics_queue.db",
// natively; the browser's local storage in the page) before the call that made it returns; the sender posts
// the queue in batches every IntervalSeconds, at a pause of the application and at exit, each body at most
// the collector's 1 MB, gzip with its Content-Encoding and signed with the Authorization the collector
// checks. An init call comes first: its server_ts corrects the events' client_ts, and enabled false stops
// sending. An event leaves the queue only when its batch is answered 200 (or 400, which keeps the events the
// collector rejected in the rejected file with its reasons); a network error or a 5xx retries with
// exponential backoff and jitter, 413 splits the batch, 401 stops sending and says why once. A kill at any
// moment loses no queued event and re-sends at most the batch that was in flight. With no collector
// configured nothing is queued or sent. Main-thread only; the network work runs on the engine's HTTP client.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::analytics {

class EventQueue;

struct SenderOptions {
    // "https://api.gameanalytics.com" or a local server; empty sends nothing.
    std::string CollectorUrl;
    std::string GameKey;
    std::string SecretKey;
    // The rejected file lives here, and natively the queue with its record of what was answered 200.
    std::filesystem::path DataDir;
    // The queue; none opens the SQLite queue of DataDir (the native build).
    std::shared_ptr<EventQueue> Queue;
    double IntervalSeconds = 20.0;
    double TimeoutSeconds = 10.0;
    size_t MaxBodyBytes = 1024 * 1024;
    // Backoff after the n-th failure in a row: min(cap, first * 2^(n-1)), less a random part of up
    // to half of it, so that many devices do not retry in step.
    double FirstBackoffSeconds = 1.0;
    double BackoffCapSeconds = 64.0;
    uint32_t JitterSeed = 0;
    // What init reports of the device.
    std::string Platform = "linux";
    std::string OsVersion = "linux 1";
};

struct SenderStatus {
    bool Running = false;
    // Why sending stopped for this run (401, enabled false); empty while it goes on.
    std::string Stopped;
    size_t Queued = 0;
    size_t InFlight = 0;
    // Failures in a row; the next attempt waits until NextAttemptAt (real time of the world).
    int Failures = 0;
    double NextAttemptAt = 0.0;
    // The last backoff drawn, in seconds.
    double LastBackoff = 0.0;
    bool Initialised = false;
    int64_t ClockOffsetSeconds = 0;
};

// The service's keys are of a documented form: a game key of 32 and a secret key of 40 hexadecimal
// characters. Empty when both are; otherwise which one is not (never what it holds).
std::string CheckServiceKeys(std::string_view gameKey, std::string_view secretKey);

class Sender {
public:
    Sender() = delete;

    static constexpr const char* QueueFileName = "analytics_queue.db";

    // Opens the queue and starts sending on the current world, in place of a sender it had. Empty on
    // success; otherwise why. Also hooks itself to the world's analytics service, so its accepted
    // events are queued. The sender goes with its world: a dropped world's answers are not heard,
    // as a killed process never hears them. The calls below act on the current world's sender.
    [[nodiscard]] static std::string Start(const SenderOptions& options);
    // Queues one event (its JSON line); durable when it returns.
    static void Enqueue(std::string_view eventJson);
    // Sends what is queued now, whatever the interval says (not during a backoff).
    static void Flush();
    // Flushes, then waits up to seconds for the answers (the program's exit).
    static void FlushAndWait(double seconds);
    // Timers and sends; the pump calls it once a frame with the world's real time.
    static void Update(double realtime);
    static SenderStatus Status();

    // How many times each event was answered 200, by the digest of its exact JSON line
    // (LineDigest), as the queue file of dataDir records it. Empty when there is no such file; false
    // with error when it cannot be read.
    static bool SentCounts(const std::filesystem::path& dataDir, std::map<std::string, int64_t>& out,
                           std::string& error);
    static std::string LineDigest(std::string_view line);
};

}  // namespace sdk::analytics
