/*
 * Drives the analytics sender end to end: events made in a test world go through its queue and
 * over HTTP to a collector, and the tests compare what was logged with what arrived. The fixture
 * launches a sender over a temporary folder and steps frames until Sender::Status() shows the
 * wanted state. The far side is a ServiceServer, a fault proxy in front of one, or a
 * ScriptedCollector that replays status codes. The shared HTTP transport has to be installed
 * before Launch, because the launch leads to the init call. Frames move the world's clock, while
 * requests are answered in real time.
 */
#include "sdk/analytics/Sender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/WallClock.h"
#include "engine/net/Http.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/CollectorBatch.h"
#include "sdk/analytics/EventQueue.h"
#include "sdk/server/ServiceServer.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/FaultProxy.h"
#include "tests/support/MemoryItems.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WorldFixture.h"

namespace {

using namespace sdk::analytics;
using engine::net::HttpRequest;
using engine::net::HttpResponse;

// The game key has 32 hex digits and the secret 40, the forms that CheckServiceKeys accepts in the
// ServiceKeys test. Server and sender get the same pair unless a test swaps the secret.
constexpr const char* kGameKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kSecret = "fedcba9876543210fedcba9876543210fedcba98";

// Answers init with 200 and every events call with the next scripted status (200 once the script
// runs out), recording how many events each body held.
class ScriptedCollector final : public engine::net::HttpTransport {
public:
    // Init calls use up none of the statuses; only events calls do. serverTs is the clock reading,
    // in seconds, that init hands to the sender.
    explicit ScriptedCollector(std::vector<int> statuses, int64_t serverTs = 1772366400)
        : m_statuses(std::move(statuses)), m_serverTs(serverTs) {}
    HttpResponse Perform(const HttpRequest& r) override {
        HttpResponse a;
        if (r.Url.ends_with("/init")) {
            a.Status = 200;
            a.Body =
                nlohmann::json{
                    {"enabled", true}, {"server_ts", m_serverTs}, {"flags", nlohmann::json::array()}}
                    .dump();
            return a;
        }
        std::string body, error;
        Gunzip(r.Body, 1u << 24, body, error);
        // Perform can run on a worker thread while the test reads the results, so the script
        // position and both records share one mutex.
        std::lock_guard lock(m_mutex);
        batches.push_back(nlohmann::json::parse(body).size());
        for (const nlohmann::json& e : nlohmann::json::parse(body)) clientTs.push_back(e["client_ts"]);
        // With {413, 413} the third events call is past the end and gets 200, so a short script
        // means some failures and then recovery.
        a.Status = m_next < m_statuses.size() ? m_statuses[m_next++] : 200;
        // Only the first event is named as refused, whatever the size of the batch: 4 events give
        // one line in the rejected log.
        if (a.Status == 400)
            a.Body = nlohmann::json::array({{{"event", nlohmann::json::parse(body)[0]},
                                             {"errors", {{{"reason", "device: 1 to 32 characters"}}}}}})
                         .dump();
        return a;
    }
    // Returns a copy made under the lock, so the caller can compare it while workers go on adding.
    std::vector<size_t> Batches() {
        std::lock_guard lock(m_mutex);
        return batches;
    }
    std::vector<int64_t> ClientTs() {
        std::lock_guard lock(m_mutex);
        return clientTs;
    }

private:
    std::mutex m_mutex;
    std::vector<int> m_statuses;
    int64_t m_serverTs;
    size_t m_next = 0;
    std::vector<size_t> batches;
    std::vector<int64_t> clientTs;
};

class SenderTest : public testing_support::WorldFixture {
protected:
    // Each test's world has a sender of its own, gone with it; the HTTP client is the process's.
    ~SenderTest() override { engine::net::HttpClient::SetSharedTransport(engine::net::MakeNullTransport()); }

    // Each call names the same folder, so a second Launch in one test finds the queue that the
    // first one left.
    SenderOptions Options(const std::string& url) const {
        SenderOptions o;
        o.CollectorUrl = url;
        o.GameKey = kGameKey;
        o.SecretKey = kSecret;
        o.DataDir = m_dir.Path();
        o.TimeoutSeconds = 5.0;
        return o;
    }
    // A launch: the service and the sender of a fresh process over the same data folder.
    void Launch(const SenderOptions& options) {
        Relaunch();
        Analytics::Configure({}, m_dir.Path() / Analytics::EventLogFileName);
        ASSERT_EQ(Sender::Start(options), "");
        InitOptions keys;
        keys.GameKey = kGameKey;
        keys.SecretKey = kSecret;
        keys.Build = "test";
        // A launch queues one session start event of its own, so a test that makes 3 events finds
        // 4 queued.
        Analytics::Initialize(keys);
    }
    void MakeEvents(int n) {
        // The counter is not reset between calls or launches: MakeEvents(10) and then
        // MakeEvents(5) give test:event:0 to test:event:14. Distinct names let the later
        // comparison tell a resent event from a new one.
        for (int i = 0; i < n; ++i) Analytics::AddDesignEvent("test:event:" + std::to_string(made++));
    }
    // Frames until pred holds; each frame also gives the worker threads a moment of real time.
    template <class Pred>
    bool RunUntil(Pred pred, int maxFrames = 3000) {
        // pred is tried before each frame, so a state that already holds costs no frame and no
        // virtual time.
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            // Without this wait of up to 0.05 s, the frames could use up maxFrames before a worker
            // thread had its answer.
            engine::net::HttpClient::Shared().WaitAnswered(0.05);
            RunFrames(1);
        }
        // One more try, since the last frame of the loop may be the one that made pred true.
        return pred();
    }
    std::vector<std::string> LoggedLines() const {
        std::vector<std::string> lines;
        std::istringstream in(engine::test::ReadBytes(m_dir.Path() / Analytics::EventLogFileName));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Checks that every event logged reached the collector; returns how many it stored more than
    // once (those of a batch whose answer was lost).
    size_t RepeatsOfLoggedEvents(const std::vector<std::string>& storedLines) const {
        // Parsing and dumping again gives each event one spelling, because nlohmann::json sorts
        // object keys. Differences in spacing or key order between the log and the server then do
        // not count.
        std::map<std::string, int> logged, stored;
        for (const std::string& l : LoggedLines()) ++logged[nlohmann::json::parse(l).dump()];
        for (const std::string& l : storedLines) ++stored[nlohmann::json::parse(l).dump()];
        size_t repeats = 0;
        for (const auto& [event, n] : logged) {
            // stored[event] makes a zero entry for an event the collector never got, so a loss
            // fails here with the event's text.
            EXPECT_GE(stored[event], n) << "lost: " << event;
            // An event logged once and stored 3 times adds 2; one stored as often as it was logged
            // adds 0.
            repeats += static_cast<size_t>(std::max(0, stored[event] - n));
        }
        return repeats;
    }
    const std::filesystem::path& Dir() const { return m_dir.Path(); }
    int made = 0;

private:
    // Belongs to the fixture and not to a launch, so it lasts through every Launch of one test.
    engine::test::TempDir m_dir;
};

TEST_F(SenderTest, EveryEventMadeReachesTheServerOnceAndLeavesTheQueue) {
    engine::test::TempDir serverDir;
    sdk::server::ServiceServer server;
    // Port 0 lets the system pick a free port, so Address() can be read only after Start. The last
    // value is the enabled flag that init answers with.
    ASSERT_EQ(server.Start({"127.0.0.1", 0, serverDir.Path(), kGameKey, kSecret, {}, true}), "");
    engine::net::HttpClient::SetSharedTransport(engine::net::MakeCurlTransport());
    Launch(Options(server.Address()));
    ASSERT_TRUE(RunUntil([] { return Sender::Status().Initialised; }));
    MakeEvents(25);
    // Nothing goes out before the interval, then the whole queue does.
    RunSeconds(19.0 - world().time().realtime);
    // The step above runs only what is left up to 19 s, so the world stands at 19 s however many
    // frames init took.
    EXPECT_EQ(server.EventCalls(), 0u);
    EXPECT_EQ(server.InitCalls(), 1u);
    ASSERT_TRUE(RunUntil([] { return Sender::Status().Queued == 0 && Sender::Status().InFlight == 0; }));
    std::vector<std::string> logged = LoggedLines();
    std::vector<std::string> stored = server.StoredEvents();
    // client_ts aside: the sender moves events made before init onto the collector's clock.
    auto key = [](const std::string& line) {
        nlohmann::json j = nlohmann::json::parse(line);
        j.erase("client_ts");
        return j.dump();
    };
    // Multisets keep the count of equal lines, so an event stored twice fails the comparison
    // although its text is right.
    std::multiset<std::string> want, got;
    for (const std::string& l : logged) want.insert(key(l));
    for (const std::string& l : stored) got.insert(key(l));
    EXPECT_EQ(got, want);
    // 25 made events and the session start come to 26.
    EXPECT_EQ(stored.size(), static_cast<size_t>(made) + 1) << "the session start and every event made";
}

// A world beside the one that sends (a level check, a replay) has no sender of its own: what it
// makes is not posted, and what it does leaves the sending world's queue as it was.
TEST_F(SenderTest, AWorldBesideTheSendingOneNeitherSendsNorTouchesItsQueue) {
    engine::test::TempDir serverDir;
    sdk::server::ServiceServer server;
    ASSERT_EQ(server.Start({"127.0.0.1", 0, serverDir.Path(), kGameKey, kSecret, {}, true}), "");
    engine::net::HttpClient::SetSharedTransport(engine::net::MakeCurlTransport());
    Launch(Options(server.Address()));
    ASSERT_TRUE(RunUntil([] { return Sender::Status().Initialised; }));
    MakeEvents(3);
    const size_t queued = Sender::Status().Queued;
    // With an empty queue the comparison after the block would prove nothing.
    ASSERT_GT(queued, 0u);
    {
        engine::World beside;
        // The static calls of Sender act on the world in scope, so Enqueue and Flush here go to
        // beside. The scope ends with the block, and the checks after it see the sending world
        // again.
        engine::World::Scope in(beside);
        EXPECT_FALSE(Sender::Status().Running);
        Sender::Enqueue(R"({"category":"design","event_id":"beside:event"})");
        Sender::Flush();
        beside.RunFrames(3);
    }
    EXPECT_EQ(Sender::Status().Queued, queued);
    // Sends the queue, so that StoredEvents() has lines in which the other world's event could
    // turn up.
    Sender::Flush();
    ASSERT_TRUE(RunUntil([] { return Sender::Status().Queued == 0 && Sender::Status().InFlight == 0; }));
    for (const std::string& line : server.StoredEvents())
        EXPECT_EQ(line.find("beside:event"), std::string::npos) << line;
}

TEST_F(SenderTest, RetriesAfterFailuresWithCappedJitteredBackoffOnTheVirtualClock) {
    // Ten failures, after which the script has run out and the eleventh batch is answered with
    // 200.
    auto transport = std::make_unique<ScriptedCollector>(std::vector<int>(10, 503));
    engine::net::HttpClient::SetSharedTransport(std::move(transport));
    Launch(Options("http://127.0.0.1:1"));
    MakeEvents(3);
    ASSERT_TRUE(RunUntil([] { return Sender::Status().Initialised; }));
    Sender::Flush();
    for (int failure = 1; failure <= 10; ++failure) {
        ASSERT_TRUE(RunUntil([&] { return Sender::Status().Failures == failure; })) << failure;
        const SenderStatus st = Sender::Status();
        // The base doubles from 1 s at the first failure: failure 3 gives a wait of 2 to 4 s,
        // failure 7 reaches 64 s, and failures 8 to 10 stay there. Jitter may pick any wait from
        // half the base to the whole, so the test checks a range.
        const double base = std::min(64.0, std::pow(2.0, failure - 1));
        EXPECT_GE(st.LastBackoff, base / 2) << failure;
        EXPECT_LE(st.LastBackoff, base) << failure;
        // No attempt before the backoff is over.
        const size_t calls = st.Failures;
        // Stops 0.1 s short of the next attempt, so a retry that came too early would show as a
        // higher failure count. The session start and the 3 made events must stay queued through
        // every failure.
        RunSeconds(st.NextAttemptAt - world().time().realtime - 0.1);
        EXPECT_EQ(Sender::Status().Failures, static_cast<int>(calls));
        EXPECT_EQ(Sender::Status().Queued, 4u);
    }
    ASSERT_TRUE(RunUntil([] { return Sender::Status().Queued == 0; }));
    // One accepted batch clears the failure count.
    EXPECT_EQ(Sender::Status().Failures, 0);
}

TEST_F(SenderTest, TheCollectorsClockCorrectsEventsMadeBeforeAndAfterInit) {
    // Two seeded runs on one folder start at one device instant; the collector's clock tells them apart.
    const int64_t device = engine::WallClock::UtcNowMs() / 1000;
    // The collector's clock runs one hour ahead. An event left on device time would fall about
    // 3600 s below the lower bound checked at the end.
    auto transport = std::make_unique<ScriptedCollector>(std::vector<int>{}, device + 3600);
    // The pointer is taken before the move and stays valid while the shared client owns the
    // collector, which here lasts until the fixture's destructor installs another transport.
    ScriptedCollector* collector = transport.get();
    engine::net::HttpClient::SetSharedTransport(std::move(transport));
    Launch(Options("http://127.0.0.1:1"));
    MakeEvents(2);  // before init is answered
    ASSERT_TRUE(RunUntil([] { return Sender::Status().Initialised; }));
    MakeEvents(2);
    Sender::Flush();
    ASSERT_TRUE(RunUntil([] { return Sender::Status().Queued == 0 && Sender::Status().InFlight == 0; }));
    const std::vector<int64_t> ts = collector->ClientTs();
    // The session start, two events made before init was answered and two made after it.
    ASSERT_EQ(ts.size(), 5u);
    const int64_t now = engine::WallClock::UtcNowMs() / 1000;
    for (int64_t t : ts) {
        EXPECT_GE(t, device + 3600);
        EXPECT_LE(t, now + 3600);
    }
}

TEST_F(SenderTest, APauseOfTheApplicationSendsWhatIsQueuedWithoutWaitingForTheInterval) {
    auto transport = std::make_unique<ScriptedCollector>(std::vector<int>{});
    ScriptedCollector* collector = transport.get();
    engine::net::HttpClient::SetSharedTransport(std::move(transport));
    Launch(Options("http://127.0.0.1:1"));
    ASSERT_TRUE(RunUntil([] { return Sender::Status().Initialised; }));
    MakeEvents(3);
    RunFrames(2);
    EXPECT_TRUE(collector->Batches().empty()) << "the interval is not over";
    world().SetApplicationPaused(true);
    ASSERT_TRUE(RunUntil([] { return Sender::Status().Queued == 0; }, 200));
    // The session start and the 3 made events leave together as one batch.
    EXPECT_EQ(collector->Batches(), (std::vector<size_t>{4}));
    // EveryEventMadeReachesTheServerOnceAndLeavesTheQueue sees no batch by 19 s, so a queue that
    // is empty before 10 s was sent by the pause and not by the interval.
    EXPECT_LT(world().time().realtime, 10.0);
}

// One row holds the collector's script and the state expected after three flushes of a queue that
// starts with 4 events.
struct AnswerCase {
    const char* name;
    std::vector<int> statuses;
    // What stays queued, and whether sending stopped.
    size_t queuedAfter;
    bool stops;
    // Events per batch the collector saw, in order.
    std::vector<size_t> batches;
    size_t rejectedLines;
};

class SenderAnswerTest : public SenderTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SenderAnswerTest, ActsOnTheCollectorsAnswer) {
    const AnswerCase& c = GetParam();
    auto transport = std::make_unique<ScriptedCollector>(c.statuses);
    ScriptedCollector* collector = transport.get();
    engine::net::HttpClient::SetSharedTransport(std::move(transport));
    Launch(Options("http://127.0.0.1:1"));
    MakeEvents(3);
    ASSERT_TRUE(RunUntil([] { return Sender::Status().Initialised; }));
    // Three rounds, also where one would do: a sender that has stopped must ignore the later
    // flushes, which the expected batches show.
    for (int i = 0; i < 3; ++i) {
        Sender::Flush();
        // InFlight may still be 0 right after Flush, before a frame has sent the batch, so this
        // can return at once. The frames and the real-time wait below let the batch go out and its
        // answer be handled.
        RunUntil([] { return Sender::Status().InFlight == 0; });
        RunFrames(2);
        engine::net::HttpClient::Shared().WaitAnswered(1.0);
        RunFrames(2);
    }
    EXPECT_EQ(Sender::Status().Queued, c.queuedAfter);
    EXPECT_EQ(!Sender::Status().Stopped.empty(), c.stops);
    EXPECT_EQ(collector->Batches(), c.batches);
    std::ifstream rejected(Dir() / Analytics::RejectedLogFileName);
    // A file that does not exist reads as no lines, which is what the rows without refused events
    // expect.
    size_t lines = 0;
    for (std::string line; std::getline(rejected, line);) {
        ++lines;
        EXPECT_NE(line.find("collector_reasons"), std::string::npos) << line;
    }
    EXPECT_EQ(lines, c.rejectedLines);
    if (c.stops) EXPECT_EQ(log().Count("sending stops"), 1u) << "said once";
}

// A 401 keeps all 4 events and ends sending after one batch, while a 400 drops the batch from the
// queue and logs the refused event. For 413 the batch is halved: 4 and 2 are refused, 1 is taken,
// and the other 3 then go as one batch, so the small size does not outlast a success.
INSTANTIATE_TEST_SUITE_P(Answers, SenderAnswerTest,
                         ::testing::Values(AnswerCase{"ok", {200}, 0, false, {4}, 0},
                                           AnswerCase{"unauthorised", {401}, 4, true, {4}, 0},
                                           AnswerCase{"rejected", {400}, 0, false, {4}, 1},
                                           AnswerCase{"too_large", {413, 413}, 0, false, {4, 2, 1, 3}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SenderTest, AKillDuringASendLosesNothingAndResendsAtMostTheBatchInFlight) {
    engine::test::TempDir serverDir;
    sdk::server::ServiceServer server;
    ASSERT_EQ(server.Start({"127.0.0.1", 0, serverDir.Path(), kGameKey, kSecret, {}, true}), "");
    engine::net::HttpClient::SetSharedTransport(engine::net::MakeCurlTransport());
    Launch(Options(server.Address()));
    MakeEvents(10);
    ASSERT_TRUE(RunUntil([] { return Sender::Status().Initialised; }));
    Sender::Flush();
    RunFrames(1);
    // The frame after Flush put this batch in flight. Its size is the bound for the repeats
    // counted at the end.
    const size_t batch = Sender::Status().InFlight;
    ASSERT_GT(batch, 0u);
    // The collector took the batch, but the process dies before it hears the answer.
    ASSERT_TRUE(engine::net::HttpClient::Shared().WaitAnswered(5.0));
    // No frame runs between the answer and the new launch, so the old sender never handles it. The
    // batch is still queued in the data folder and may be sent again.
    engine::net::HttpClient::SetSharedTransport(engine::net::MakeCurlTransport());
    Launch(Options(server.Address()));
    MakeEvents(5);
    ASSERT_TRUE(RunUntil([] { return Sender::Status().Initialised && Sender::Status().Queued == 0; }));
    Sender::Flush();
    ASSERT_TRUE(RunUntil([] { return Sender::Status().Queued == 0 && Sender::Status().InFlight == 0; }));

    EXPECT_LE(RepeatsOfLoggedEvents(server.StoredEvents()), batch);
}

TEST(ServiceKeys, OnlyTheDocumentedFormIsTaken) {
    // An empty string means that both keys are accepted; otherwise the text names the key at
    // fault.
    EXPECT_EQ(CheckServiceKeys(kGameKey, kSecret), "");
    EXPECT_NE(CheckServiceKeys("posewall-game-key", kSecret).find("game_key"), std::string::npos);
    // Forty times g has the right length but is not hex, and the 31 characters on the next line
    // are one short.
    EXPECT_NE(CheckServiceKeys(kGameKey, std::string(40, 'g')).find("secret_key"), std::string::npos);
    EXPECT_NE(CheckServiceKeys(std::string(31, 'a'), kSecret), "");
}

using testing_support::FaultProxy;
using Fault = FaultProxy::Fault;

TEST_F(SenderTest, ThroughAFaultyNetworkEveryEventArrivesAndAtMostTheUnansweredBatchTwice) {
    engine::test::TempDir serverDir;
    sdk::server::ServiceServer server;
    ASSERT_EQ(server.Start({"127.0.0.1", 0, serverDir.Path(), kGameKey, kSecret, {}, true}), "");
    // The proxy needs the port of a started server, and the sender is given the proxy's address,
    // so each request meets the next fault in the list.
    FaultProxy proxy;
    // init: dropped, then a 500, then through late; the batches: a dropped connection, a 503, a 413,
    // an answer lost after the collector took the batch, a slow answer.
    ASSERT_EQ(proxy.Start(server.Port(), {{Fault::Drop},
                                          {Fault::Status, 500},
                                          {Fault::Delay, 0, 0.3},
                                          {Fault::Drop},
                                          {Fault::Status, 503},
                                          {Fault::Status, 413},
                                          {Fault::DropAnswer},
                                          {Fault::Delay, 0, 0.3}}),
              "");
    engine::net::HttpClient::SetSharedTransport(engine::net::MakeCurlTransport());
    SenderOptions options = Options(proxy.Address());
    options.IntervalSeconds = 1.0;
    Launch(options);
    MakeEvents(12);
    // Requests() >= 8 makes sure that all 8 listed faults were met before the results are judged.
    // The high frame limit leaves room for the backoffs between attempts.
    ASSERT_TRUE(RunUntil(
        [&] { return Sender::Status().Initialised && Sender::Status().Queued == 0 && proxy.Requests() >= 8; },
        20000));
    EXPECT_EQ(server.InitCalls(), 1u) << "only the init that got through reached the collector";

    // At least one repeat has to appear, which shows that the collector did take a batch whose
    // answer was lost.
    const size_t twice = RepeatsOfLoggedEvents(server.StoredEvents());
    // The batch whose answer was lost was the half that 413 left: at most 7 of the 13 events.
    EXPECT_GE(twice, 1u);
    EXPECT_LE(twice, 7u);
}

// The secret is the one the collector knows; the sender keeps kSecret, so a different value here
// makes its signatures wrong.
struct RefusalCase {
    const char* name;
    std::string secret;
    bool enabled;
};

class SenderRefusalTest : public SenderTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SenderRefusalTest, ACollectorThatRefusesTheGameStopsTheSendingAndSaysSoOnce) {
    engine::test::TempDir serverDir;
    sdk::server::ServiceServer server;
    ASSERT_EQ(
        server.Start({"127.0.0.1", 0, serverDir.Path(), kGameKey, GetParam().secret, {}, GetParam().enabled}),
        "");
    engine::net::HttpClient::SetSharedTransport(engine::net::MakeCurlTransport());
    Launch(Options(server.Address()));
    MakeEvents(3);
    ASSERT_TRUE(RunUntil([] { return !Sender::Status().Stopped.empty(); }));
    // Gives a sender that was still active time to try again; one init call and no events calls
    // show that it did not.
    RunSeconds(60.0);
    EXPECT_EQ(server.InitCalls(), 1u);
    EXPECT_EQ(server.EventCalls(), 0u);
    EXPECT_EQ(Sender::Status().Queued, 4u) << "kept for a run with the right key";
    EXPECT_EQ(log().Count("sending stops for this run"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Refusals, SenderRefusalTest,
                         ::testing::Values(
                             // The collector knows another secret: every signature is wrong (401).
                             RefusalCase{"unauthorised", std::string(40, 'e'), true},
                             // Init answers enabled false.
                             RefusalCase{"disabled", kSecret, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The page's way: no worker threads. Begin parks a request, and each turn of the event loop between
// frames sends what is parked (Prepare, the request, Finish) and hands the answers back, as the
// browser's fetch does. A reload mid-way is a turn whose answers never come back.
class PageTransport final : public engine::net::HttpTransport {
public:
    HttpResponse Perform(const HttpRequest&) override { return {}; }
    bool Nonblocking() const override { return true; }
    // done is kept with its request and runs later, from Turn, on the thread that steps the
    // frames.
    void Begin(HttpRequest request, std::function<void(HttpResponse)> done) override {
        m_parked.push_back({std::move(request), std::move(done)});
    }
    void Turn(bool answersComeBack = true) {
        // The list is taken out first because a done callback may call Begin, which would
        // otherwise grow the vector during the loop. Requests parked that way wait for the next
        // Turn.
        auto parked = std::move(m_parked);
        m_parked.clear();
        for (auto& [request, done] : parked) {
            if (request.Prepare) request.Prepare(request);
            HttpResponse a = m_curl->Perform(request);
            // The request has already reached the server here; only Finish and done are skipped,
            // so the sender never learns the outcome.
            if (!answersComeBack) continue;
            if (request.Finish) request.Finish(a);
            done(std::move(a));
        }
    }

private:
    std::unique_ptr<engine::net::HttpTransport> m_curl = engine::net::MakeCurlTransport();
    std::vector<std::pair<HttpRequest, std::function<void(HttpResponse)>>> m_parked;
};

TEST_F(SenderTest, InThePageItsQueueInLocalStorageDeliversEveryEventOnceAcrossAReload) {
    engine::test::TempDir serverDir;
    sdk::server::ServiceServer server;
    ASSERT_EQ(server.Start({"127.0.0.1", 0, serverDir.Path(), kGameKey, kSecret, {}, true}), "");
    auto storage = std::make_shared<testing_support::MemoryItems>();
    PageTransport* page = nullptr;
    // Each load replaces the transport, which drops the old page's parked requests, and points
    // page at the new one. storage lives outside the lambda, so the queue in it carries over to
    // the next launch.
    auto load = [&] {
        auto transport = std::make_unique<PageTransport>();
        page = transport.get();
        engine::net::HttpClient::SetSharedTransport(std::move(transport));
        SenderOptions options = Options(server.Address());
        std::string error;
        options.Queue = OpenItemEventQueue(storage, "posewall.analytics_queue", error);
        ASSERT_TRUE(options.Queue) << error;
        Launch(options);
    };
    // Used in place of RunUntil, which never calls Turn and would leave the requests parked.
    auto play = [&](auto pred) {
        for (int i = 0; i < 600 && !pred(); ++i) {
            page->Turn();
            RunFrames(1);
        }
        return pred();
    };
    load();
    MakeEvents(12);
    ASSERT_TRUE(play([] { return Sender::Status().Initialised; }));
    Sender::Flush();
    RunFrames(1);
    const size_t batch = Sender::Status().InFlight;
    ASSERT_GT(batch, 0u);
    // The collector stores the batch, but the page is reloaded before its answer comes back.
    page->Turn(false);
    // Shows that the batch was stored although the sender heard nothing, so a resend after the
    // reload would be a true repeat.
    ASSERT_EQ(server.StoredEvents().size(), batch);
    load();
    // At least, and not exactly, because the second launch may add its own session start.
    EXPECT_GE(Sender::Status().Queued, batch) << "the unanswered batch is still queued";
    MakeEvents(5);
    ASSERT_TRUE(play([] { return Sender::Status().Initialised; }));
    Sender::Flush();
    ASSERT_TRUE(play([] { return Sender::Status().Queued == 0 && Sender::Status().InFlight == 0; }));

    EXPECT_LE(RepeatsOfLoggedEvents(server.StoredEvents()), batch);
    for (const auto& [name, text] : storage->items)
        EXPECT_EQ(name.find(".e."), std::string::npos) << "left in the queue: " << name;
}

}  // namespace
