/*
 * Checks how HttpClient carries a request to its transport and the answer back to the callback.
 * Each test hands the client a transport, sends, and where an answer is due lets it arrive before
 * calling Deliver, the step that runs callbacks on the calling thread. Blocking transports do
 * their work in Perform, away from the test's thread; a nonblocking one takes the request in Begin
 * and reports through done. The tests also cover closing the client while a request is still open.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/net/Http.h"

namespace {

using engine::net::HttpClient;
using engine::net::HttpRequest;
using engine::net::HttpResponse;

// Answers with the request's body and records the thread it ran on.
class EchoTransport final : public engine::net::HttpTransport {
public:
    HttpResponse Perform(const HttpRequest& request) override {
        ranOn = std::this_thread::get_id();
        HttpResponse r;
        r.Status = 200;
        r.Headers = {{"ETag", "\"v1\""}};
        r.Body = request.Body;
        return r;
    }
    // Atomic because Perform writes it on the client's thread while the test reads it from its
    // own.
    std::atomic<std::thread::id> ranOn{};
};

TEST(HttpClient, AnswersArriveOnlyWhenTheMainThreadDeliversThem) {
    auto transport = std::make_unique<EchoTransport>();
    // Taken before the move, since the client owns the transport from then on; the pointer is good
    // only while the client lives.
    EchoTransport* echo = transport.get();
    HttpClient client(std::move(transport));
    std::vector<std::string> got;
    std::thread::id deliveredOn;
    HttpRequest request;
    request.Method = "POST";
    request.Body = "first";
    client.Send(request, [&](const HttpResponse& r) {
        // The transport wrote the header as "ETag" and it is asked for as "etag", so the lookup
        // has to ignore case.
        got.push_back(r.Body + " " + r.Header("etag"));
        deliveredOn = std::this_thread::get_id();
        // A request made from a callback is answered at a later delivery, not in this one.
        HttpRequest again;
        again.Body = "second";
        client.Send(again, [&](const HttpResponse& r2) { got.push_back(r2.Body); });
    });
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(client.WaitAnswered(5.0));
    EXPECT_TRUE(got.empty()) << "nothing is delivered before Deliver";
    EXPECT_NE(echo->ranOn.load(), std::this_thread::get_id());
    client.Deliver();
    // Still one entry, even if the nested request has been answered by now: Deliver must not pick
    // up requests made by the callbacks it is running.
    ASSERT_EQ(got, (std::vector<std::string>{"first \"v1\""}));
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    ASSERT_TRUE(client.WaitAnswered(5.0));
    client.Deliver();
    EXPECT_EQ(got.back(), "second");
    EXPECT_EQ(client.Pending(), 0u);
}

TEST(HttpClient, NullTransportAnswersEveryRequestWithANetworkError) {
    HttpClient client(engine::net::MakeNullTransport());
    std::optional<HttpResponse> answer;
    HttpRequest request;
    request.Url = "http://127.0.0.1:9/";
    client.Send(request, [&](const HttpResponse& r) { answer = r; });
    ASSERT_TRUE(client.WaitAnswered(5.0));
    client.Deliver();
    ASSERT_TRUE(answer);
    // Status 0 together with a non-empty Error is how a request that got no HTTP answer is told
    // from one that did.
    EXPECT_EQ(answer->Status, 0);
    EXPECT_FALSE(answer->Error.empty());
}

TEST(HttpClient, ClosingCancelsARequestToAPeerThatNeverAnswers) {
    // A loopback port that takes connections (the kernel's backlog) and never answers.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // The port stays zero, so bind picks a free one; getsockname below reads it back for the URL.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length), 0);
    const auto started = std::chrono::steady_clock::now();
    {
        // The inner scope makes the client's destructor run before the clock is read again, so the
        // time measured includes the cancelling.
        HttpClient client(engine::net::MakeCurlTransport());
        HttpRequest request;
        request.Url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
        request.TimeoutSeconds = 120.0;
        client.Send(request, {});
        EXPECT_FALSE(client.WaitAnswered(0.3)) << "the peer does not answer";
    }
    // Far less than the request's own timeout: the exit of the program is not held by it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    ::close(fd);
}

// The browser's kind of transport: Begin only takes the request, and the test plays the event loop
// that later sends it and hears the answer.
class LaterTransport final : public engine::net::HttpTransport {
public:
    HttpResponse Perform(const HttpRequest&) override { return {}; }
    bool Nonblocking() const override { return true; }
    void Begin(HttpRequest request, std::function<void(HttpResponse)> done) override {
        waiting.push_back({std::move(request), std::move(done)});
    }
    // The event loop's turn: the request goes out and its answer comes back.
    void AnswerAll() {
        // Taken out first, so that a request begun by a handler during the loop lands in the
        // emptied member and waits for the next turn instead of disturbing the iteration.
        auto all = std::move(waiting);
        waiting.clear();
        for (auto& [request, done] : all) {
            // Prepare may rewrite the body, so it has to run before the body is echoed: "raw" goes
            // in and "packed" comes back.
            if (request.Prepare) request.Prepare(request);
            HttpResponse r;
            r.Status = 200;
            r.Body = request.Body;
            if (request.Finish) request.Finish(r);
            done(std::move(r));
        }
    }
    std::vector<std::pair<HttpRequest, std::function<void(HttpResponse)>>> waiting;
};

TEST(HttpClient, ANonblockingTransportsAnswersWaitForTheMainThreadsDelivery) {
    auto transport = std::make_unique<LaterTransport>();
    LaterTransport* later = transport.get();
    HttpClient client(std::move(transport));
    std::vector<std::string> steps;
    HttpRequest request;
    request.Body = "raw";
    request.Prepare = [&](HttpRequest& r) {
        steps.push_back("prepare");
        r.Body = "packed";
    };
    request.Finish = [&](const HttpResponse& r) { steps.push_back("finish " + r.Body); };
    client.Send(request, [&](const HttpResponse& r) { steps.push_back("done " + r.Body); });
    EXPECT_TRUE(steps.empty()) << "the body is prepared outside the caller's frame";
    EXPECT_EQ(client.Pending(), 1u);
    EXPECT_FALSE(client.WaitAnswered(5.0)) << "nothing can arrive while the main thread waits";
    later->AnswerAll();
    // AnswerAll has already called done, yet the caller's callback has not run: the client holds
    // the answer until Deliver.
    EXPECT_EQ(steps, (std::vector<std::string>{"prepare", "finish packed"}));
    EXPECT_TRUE(client.WaitAnswered(0.0));
    client.Deliver();
    EXPECT_EQ(steps, (std::vector<std::string>{"prepare", "finish packed", "done packed"}));
    EXPECT_EQ(client.Pending(), 0u);
}

TEST(HttpClient, ANonblockingAnswerThatComesAfterTheClientIsGoneIsDropped) {
    auto transport = std::make_unique<LaterTransport>();
    LaterTransport* later = transport.get();
    auto client = std::make_unique<HttpClient>(std::move(transport));
    bool called = false;
    client->Send(HttpRequest{}, [&](const HttpResponse&) { called = true; });
    // The transport goes with the client; the event loop may still hold its callback.
    auto waiting = std::move(later->waiting);
    client.reset();
    // These callbacks outlive the client they were made by, so calling them must neither reach
    // into it nor run the caller's callback.
    for (auto& [request, done] : waiting) done(HttpResponse{});
    EXPECT_FALSE(called);
}

}  // namespace
