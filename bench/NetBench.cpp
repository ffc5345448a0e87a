// The analytics sender: events queued durably per second, and events sent per second to the local
// collector, each beside what a competent engineer would write without a queue (the event log
// alone; one direct post of the same events). The level frame while a send is in flight is in
// LevelBench.cpp.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/Http.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/CollectorBatch.h"
#include "sdk/analytics/Sender.h"
#include "sdk/server/ServiceServer.h"

namespace {

namespace fs = std::filesystem;
using sdk::analytics::Analytics;
using sdk::analytics::Sender;

constexpr const char* kGameKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kSecret = "fedcba9876543210fedcba9876543210fedcba98";

// A data folder of the benchmark's own, gone at the end.
struct Folder {
    fs::path path;
    explicit Folder(const char* name)
        : path(fs::temp_directory_path() /
               (std::string("posewall-bench-") + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
};

// The analytics service of a game run, with the sender on (collector) or off.
struct Service {
    // The run's world: the service's state and the store are its own.
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    std::unique_ptr<engine::PrefsStore> prefs = engine::MakeMemoryPrefs();
    Service(const fs::path& dir, const std::string& collector, double interval = 20.0) {
        engine::Log::SetEchoToStderr(false);
        engine::PlayerPrefs::SetStore(prefs.get());
        Analytics::Configure({}, dir / Analytics::EventLogFileName);
        if (!collector.empty()) {
            sdk::analytics::SenderOptions o;
            o.CollectorUrl = collector;
            o.GameKey = kGameKey;
            o.SecretKey = kSecret;
            o.DataDir = dir;
            o.IntervalSeconds = interval;
            (void)Sender::Start(o);
        }
        sdk::analytics::InitOptions keys;
        keys.GameKey = kGameKey;
        keys.SecretKey = kSecret;
        keys.Build = "bench";
        Analytics::Initialize(keys);
    }
    ~Service() {
        engine::PlayerPrefs::SetStore(nullptr);
        engine::Log::SetEchoToStderr(true);
    }
};

// Baseline: the event log alone, written and flushed per event.
void BM_EventLogOnly(benchmark::State& state) {
    Folder folder("log");
    engine::World world;
    Service service(folder.path, "");
    for (auto _ : state) Analytics::AddDesignEvent("bench:event");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventLogOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The event log and the durable queue (nothing answers: the null transport).
void BM_EventQueued(benchmark::State& state) {
    Folder folder("queue");
    engine::World world;
    engine::net::HttpClient::SetSharedTransport(engine::net::MakeNullTransport());
    Service service(folder.path, "http://127.0.0.1:9");
    for (auto _ : state) Analytics::AddDesignEvent("bench:event");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventQueued)->Unit(benchmark::kMicrosecond)->UseRealTime();

constexpr int kBatchEvents = 1000;

// Events queued, then sent to the local collector until the queue is empty.
void BM_SenderToLocalServer(benchmark::State& state) {
    Folder folder("send"), serverFolder("server");
    sdk::server::ServiceServer server;
    if (!server.Start({"127.0.0.1", 0, serverFolder.path, kGameKey, kSecret, {}, true}).empty())
        return state.SkipWithError("the local server does not start");
    engine::net::HttpClient::SetSharedTransport(engine::net::MakeCurlTransport());
    engine::World world;
    Service service(folder.path, server.Address());
    for (int i = 0; i < 2000 && !Sender::Status().Initialised; ++i) {
        engine::net::HttpClient::Shared().WaitAnswered(0.01);
        world.Frame(1.0 / 60.0);
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kBatchEvents; ++i) Analytics::AddDesignEvent("bench:event");
        state.ResumeTiming();
        Sender::FlushAndWait(30.0);
    }
    if (Sender::Status().Queued != 0) state.SkipWithError("the queue did not empty");
    state.SetItemsProcessed(state.iterations() * kBatchEvents);
    engine::net::HttpClient::SetSharedTransport(engine::net::MakeNullTransport());
}
BENCHMARK(BM_SenderToLocalServer)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same events posted once, gzip and signed, with no queue to keep or settle.
void BM_DirectPostToLocalServer(benchmark::State& state) {
    Folder folder("direct"), serverFolder("server-direct");
    sdk::server::ServiceServer server;
    if (!server.Start({"127.0.0.1", 0, serverFolder.path, kGameKey, kSecret, {}, true}).empty())
        return state.SkipWithError("the local server does not start");
    engine::World world;
    {
        Service service(folder.path, "");
        for (int i = 0; i < kBatchEvents - 1; ++i) Analytics::AddDesignEvent("bench:event");
    }
    sdk::analytics::CollectorBatch batch;
    if (!sdk::analytics::BuildCollectorBatch(folder.path / Analytics::EventLogFileName, false, batch).empty())
        return state.SkipWithError("no batch");
    const std::string body = batch.Body;
    auto curl = engine::net::MakeCurlTransport();
    for (auto _ : state) {
        engine::net::HttpRequest r;
        r.Method = "POST";
        r.Url = server.Address() + "/v2/" + kGameKey + "/events";
        r.Body = sdk::analytics::Gzip(body);
        r.Headers = {{"Content-Encoding", "gzip"},
                     {"Authorization", sdk::analytics::CollectorAuthorization(r.Body, kSecret)}};
        if (curl->Perform(r).Status != 200) return state.SkipWithError("the post was refused");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(batch.Events));
}
BENCHMARK(BM_DirectPostToLocalServer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
