/*
 * Starts a ServiceServer on a free local port and talks to it over real HTTP, checking how it
 * answers event posts, template requests and calls from web pages. Two tables drive most of it:
 * PostCase varies the key, body, compression and signature of a post, and CorsCase varies the
 * origin, method and headers a browser would announce. Each test has its own server and temporary
 * folder, so stored events and templates do not carry over. Start has to succeed before Address is
 * used, because the port is chosen there.
 */
#include "sdk/server/ServiceServer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/net/Http.h"
#include "sdk/analytics/AnalyticsTypes.h"
#include "sdk/analytics/CollectorBatch.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr const char* kGameKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kSecret = "fedcba9876543210fedcba9876543210fedcba98";

// An event that passes the server's checks, so a row can break one rule and know that this rule
// caused the refusal.
nlohmann::json GoodEvent() {
    return {{"category", "design"},
            {"event_id", "homepage:enter"},
            {"v", sdk::analytics::kEventVersion},
            {"user_id", "u"},
            {"session_id", "01234567-89ab-4cde-8f01-23456789abcd"},
            {"session_num", 1},
            {"client_ts", 1772366400},
            {"sdk_version", sdk::analytics::kSdkVersion},
            {"os_version", "android 13"},
            {"manufacturer", "google"},
            {"device", "pixel"},
            {"platform", "android"}};
}

struct PostCase {
    const char* name;
    // Goes into the URL alone. The signature is made with the same secret in each row, so the
    // unknown key is refused although the signing is correct.
    std::string gameKey;
    std::string body;
    bool gzip;
    bool badSignature;
    int status;
    // How many events the server must have kept, which can be above 0 even when the status is an
    // error.
    size_t stored;
};

class ServiceServerTest : public ::testing::TestWithParam<PostCase> {};

TEST_P(ServiceServerTest, AnswersAsTheCollectorDoes) {
    const PostCase& c = GetParam();
    engine::test::TempDir dir;
    sdk::server::ServiceServer server;
    ASSERT_EQ(server.Start({"127.0.0.1", 0, dir.Path(), kGameKey, kSecret, {}, true}), "");
    ASSERT_GT(server.Port(), 0);
    engine::net::HttpRequest r;
    r.Method = "POST";
    r.Url = server.Address() + "/v2/" + c.gameKey + "/events";
    r.Body = c.gzip ? sdk::analytics::Gzip(c.body) : c.body;
    if (c.gzip) r.Headers.emplace_back("Content-Encoding", "gzip");
    // The signature covers the bytes as sent, so it is made after compression. A bad one is made
    // over the same bytes plus an "x", which keeps it well formed but wrong for this body.
    r.Headers.emplace_back("Authorization", sdk::analytics::CollectorAuthorization(
                                                c.badSignature ? r.Body + "x" : r.Body, kSecret));
    const engine::net::HttpResponse a = engine::net::MakeCurlTransport()->Perform(r);
    EXPECT_EQ(a.Status, c.status) << a.Error << a.Body;
    EXPECT_EQ(server.StoredEvents().size(), c.stored);
}

const std::string kTwo = nlohmann::json::array({GoodEvent(), GoodEvent()}).dump();
// The good event comes first and the second has a device name of 33 characters, which is refused.
// The post is answered with 400, yet the good event is stored, so one bad event does not discard
// its neighbours.
const std::string kOneBad = [] {
    nlohmann::json bad = GoodEvent();
    bad["device"] = std::string(33, 'd');
    return nlohmann::json::array({GoodEvent(), bad}).dump();
}();
// 1048586 spaces and two brackets make 1048588 bytes, 12 over one megabyte. The text is still a
// valid empty list, so its size is the one reason to refuse it.
const std::string kHuge = "[" + std::string(1024 * 1024 + 10, ' ') + "]";

// The last argument names each test after its row. GoogleTest requires these names to be unique
// and without spaces or dashes, hence the underscores.
INSTANTIATE_TEST_SUITE_P(
    Posts, ServiceServerTest,
    ::testing::Values(PostCase{"plain", kGameKey, kTwo, false, false, 200, 2},
                      PostCase{"gzip", kGameKey, kTwo, true, false, 200, 2},
                      PostCase{"unknown_game_key", std::string(32, 'a'), kTwo, false, false, 401, 0},
                      PostCase{"signature_of_other_bytes", kGameKey, kTwo, true, true, 401, 0},
                      PostCase{"one_event_breaks_a_rule", kGameKey, kOneBad, false, false, 400, 1},
                      PostCase{"not_json", kGameKey, "[{", false, false, 400, 0},
                      PostCase{"over_one_megabyte", kGameKey, kHuge, false, false, 413, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceServerTemplate, ServesTheTemplateWithAnEtagAndNotModified) {
    engine::test::TempDir dir;
    testing_support::WriteTestFile(dir.Path(), "remote_config.json", R"({"parameters":{}})");
    sdk::server::ServiceServer server;
    ASSERT_EQ(server.Start({"127.0.0.1", 0, dir.Path(), kGameKey, kSecret, {}, true}), "");
    auto http = engine::net::MakeCurlTransport();
    engine::net::HttpRequest r;
    r.Url = server.Address() + sdk::server::ServiceServer::kTemplatePath;
    engine::net::HttpResponse first = http->Perform(r);
    ASSERT_EQ(first.Status, 200);
    EXPECT_EQ(first.Body, R"({"parameters":{}})");
    ASSERT_FALSE(first.Header("ETag").empty());
    // The request keeps this header for both calls below: the same tag gives 304 while the file is
    // unchanged and 200 once it differs.
    r.Headers.emplace_back("If-None-Match", first.Header("ETag"));
    EXPECT_EQ(http->Perform(r).Status, 304);
    // Rewritten while the server runs, so the new answer shows that the file is looked at again
    // after Start.
    testing_support::WriteTestFile(dir.Path(), "remote_config.json", R"({"parameters":{"a":{}}})");
    EXPECT_EQ(http->Perform(r).Status, 200) << "a changed file is a new version";
}

struct CorsCase {
    const char* name;
    std::vector<std::string> allowed;
    std::string origin;
    std::string method;
    std::string path;
    std::string requestHeaders;
    // The preflight's status, and whether the answers carry Access-Control-Allow-Origin.
    int preflight;
    // Kept apart from the preflight status because the two can differ: a known origin that asks
    // for a foreign header or method gets 403, but its answers are still marked.
    bool allowedOrigin;
};

class ServiceServerCors : public ::testing::TestWithParam<CorsCase> {};

// A page may call the server only from an allowed origin, and only with what the game sends; its
// other checks stay as they are (a page's unsigned post is still refused, and the page reads why).
TEST_P(ServiceServerCors, AnswersAPagesPreflightAndMarksItsAnswers) {
    const CorsCase& c = GetParam();
    engine::test::TempDir dir;
    testing_support::WriteTestFile(dir.Path(), "remote_config.json", R"({"parameters":{}})");
    sdk::server::ServiceServer server;
    sdk::server::ServiceServerOptions options{"127.0.0.1", 0, dir.Path(), kGameKey, kSecret, {}, true};
    options.AllowedOrigins = c.allowed;
    ASSERT_EQ(server.Start(options), "");
    auto http = engine::net::MakeCurlTransport();
    engine::net::HttpRequest pre;
    pre.Method = "OPTIONS";
    pre.Url = server.Address() + c.path;
    pre.Headers = {{"Origin", c.origin}, {"Access-Control-Request-Method", c.method}};
    if (!c.requestHeaders.empty())
        pre.Headers.emplace_back("Access-Control-Request-Headers", c.requestHeaders);
    const engine::net::HttpResponse p = http->Perform(pre);
    EXPECT_EQ(p.Status, c.preflight) << p.Error;
    // The permission headers are compared only when the preflight was granted; for a refusal the
    // status is enough.
    if (c.preflight == 204) {
        EXPECT_EQ(p.Header("Access-Control-Allow-Origin"), c.origin);
        EXPECT_NE(p.Header("Access-Control-Allow-Methods").find(c.method), std::string::npos);
    }

    // The DELETE row is about the preflight alone, so it ends here.
    if (c.method != "POST" && c.method != "GET") return;
    // Sent even after a refused preflight. A browser would stop there, but curl does not, which
    // shows what the server itself does with such a request.
    engine::net::HttpRequest r;
    r.Method = c.method;
    r.Url = server.Address() + c.path;
    r.Headers = {{"Origin", c.origin}};
    // There is no Authorization header, so the post must get 401 whether or not the origin is
    // allowed.
    if (c.method == "POST") r.Body = "[]";
    const engine::net::HttpResponse a = http->Perform(r);
    EXPECT_EQ(a.Status, c.method == "POST" ? 401 : 200) << "no check is loosened for a page";
    // A header that is absent reads as empty text, which is what a refused origin expects.
    EXPECT_EQ(a.Header("Access-Control-Allow-Origin"), c.allowedOrigin ? c.origin : "");
    if (c.allowedOrigin && c.method == "GET") {
        // Browsers hide ETag from a page's script unless the answer exposes it, and the page needs
        // it to send If-None-Match later.
        EXPECT_EQ(a.Header("Access-Control-Expose-Headers"), "ETag") << "the page reads the ETag";
    }
}

const std::string kEvents = std::string("/v2/") + kGameKey + "/events";
// Lower case, as browsers write the names in this request header.
const std::string kSent = "authorization, content-type, content-encoding";
INSTANTIATE_TEST_SUITE_P(
    Origins, ServiceServerCors,
    ::testing::Values(
        CorsCase{"loopback_page_posts", {}, "http://127.0.0.1:8080", "POST", kEvents, kSent, 204, true},
        CorsCase{"localhost_page_fetches_the_template",
                 {},
                 "http://localhost:5173",
                 "GET",
                 sdk::server::ServiceServer::kTemplatePath,
                 "if-none-match",
                 204,
                 true},
        CorsCase{"other_site_by_default", {}, "http://example.com", "POST", kEvents, kSent, 403, false},
        CorsCase{
            "loopback_look_alike", {}, "http://127.0.0.1.example.com", "POST", kEvents, kSent, 403, false},
        CorsCase{"named_origin",
                 {"https://game.example"},
                 "https://game.example",
                 "POST",
                 kEvents,
                 kSent,
                 204,
                 true},
        CorsCase{"named_origin_only",
                 {"https://game.example"},
                 "http://127.0.0.1:8080",
                 "POST",
                 kEvents,
                 kSent,
                 403,
                 false},
        CorsCase{"any_origin", {"*"}, "https://elsewhere.example", "POST", kEvents, kSent, 204, true},
        CorsCase{"a_header_the_game_never_sends",
                 {},
                 "http://127.0.0.1:8080",
                 "POST",
                 kEvents,
                 "authorization, x-admin",
                 403,
                 true},
        CorsCase{"a_method_the_path_does_not_take",
                 {},
                 "http://127.0.0.1:8080",
                 "DELETE",
                 kEvents,
                 kSent,
                 403,
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
