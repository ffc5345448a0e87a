#include <gtest/gtest.h>

#include <atomic>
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
    std::atomic<std::thread::id> ranOn{};
};

TEST(HttpClient, AnswersArriveOnlyWhenTheMainThreadDeliversThem) {
    auto transport = std::make_unique<EchoTransport>();
    EchoTransport* echo = transport.get();
    HttpClient client(std::move(transport));
    std::vector<std::string> got;
    std::thread::id deliveredOn;
    HttpRequest request;
    request.Method = "POST";
    request.Body = "first";
    client.Send(request, [&](const HttpResponse& r) {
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
    EXPECT_EQ(answer->Status, 0);
    EXPECT_FALSE(answer->Error.empty());
}

}  // namespace
