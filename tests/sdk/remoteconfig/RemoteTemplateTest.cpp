/*
 * Checks how a remote configuration template turns into plain values for a device, first on JSON
 * alone and then over HTTP. The first tests call ValuesFromDocument and EvaluateCondition
 * directly, where an empty result text means success. The last one runs a ServiceServer on the
 * local machine and follows the values through fetch, activation, the copy kept on disk, and
 * finally the defaults. The endpoint and the HTTP transport are set through static calls, so the
 * fixture has to put both back.
 */
#include "sdk/remoteconfig/RemoteTemplate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/Http.h"
#include "sdk/analytics/Sender.h"
#include "sdk/remoteconfig/RemoteConfig.h"
#include "sdk/server/ServiceServer.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WorldFixture.h"

namespace {

using remoteconfig::ValuesFromDocument;
using Values = std::map<std::string, std::string>;

// "ad_inter" names "everyone" before "tr_de", the reverse of the conditions list, so a reader that
// followed the parameter's own order would give "a1" instead of "f1" in Germany. "ad_retry" leaves
// its value to the game and must not appear in the result.
const char* kTemplate = R"({
  "conditions": [
    {"name": "tr_de", "expression": "device.country in ['tr', 'de']"},
    {"name": "everyone", "expression": "true"}
  ],
  "parameters": {
    "ad_banner": {"defaultValue": {"value": "a1,u"},
                  "conditionalValues": {"tr_de": {"value": "f1,a1"}}},
    "ad_inter": {"defaultValue": {"value": "u"},
                 "conditionalValues": {"everyone": {"value": "a1"}, "tr_de": {"value": "f1"}}},
    "ad_retry": {"defaultValue": {"useInAppDefault": true}}
  },
  "version": {"versionNumber": "7"}
})";

TEST(RemoteTemplate, ADeviceGetsTheFirstListedConditionThatHoldsElseTheDefault) {
    struct Case {
        // "DE" has to match 'de' in the expression, so letter case does not count.
        const char* country;
        Values want;
    } cases[] = {
        {"tr", {{"ad_banner", "f1,a1"}, {"ad_inter", "f1"}}},
        {"DE", {{"ad_banner", "f1,a1"}, {"ad_inter", "f1"}}},
        // "everyone" comes after tr_de in the list, so it wins only where tr_de does not hold.
        {"br", {{"ad_banner", "a1,u"}, {"ad_inter", "a1"}}},
    };
    for (const Case& c : cases) {
        Values got;
        EXPECT_EQ(ValuesFromDocument(nlohmann::json::parse(kTemplate), c.country, got), "");
        EXPECT_EQ(got, c.want) << c.country;
    }
    // A document without "parameters" is read as a plain map from name to value.
    Values flat;
    EXPECT_EQ(ValuesFromDocument(nlohmann::json::parse(R"({"ad_banner": "u"})"), "tr", flat), "");
    EXPECT_EQ(flat, (Values{{"ad_banner", "u"}}));
}

TEST(RemoteTemplate, ExpressionsAndBrokenTemplates) {
    struct Case {
        const char* expression;
        // The expected return value: whether the expression could be understood at all. What it
        // evaluates to is checked only when this is true.
        bool readable;
        bool holds;
    } cases[] = {
        {"device.country in ['tr', 'de']", true, true},
        {"device.country in [\"us\"]", true, false},
        {"device.country in ['us'] || device.country in ['tr']", true, true},
        {"device.country in ['tr'] && false", true, false},
        {"app.version > 3", false, false},
        {"device.country in [tr]", false, false},
    };
    for (const Case& c : cases) {
        bool holds = false;
        std::string error;
        EXPECT_EQ(remoteconfig::EvaluateCondition(c.expression, "tr", holds, error), c.readable)
            << c.expression;
        if (c.readable) EXPECT_EQ(holds, c.holds) << c.expression;
    }
    // A template of the wrong shape gives an error text: here a default that is a number, then
    // conditions that are not a list.
    Values out;
    EXPECT_NE(
        ValuesFromDocument(nlohmann::json::parse(R"({"parameters": {"a": {"defaultValue": 3}}})"), "tr", out),
        "");
    EXPECT_NE(ValuesFromDocument(nlohmann::json::parse(R"({"parameters": {}, "conditions": {}})"), "tr", out),
              "");
    // A single unreadable condition is milder. The call succeeds with the default "d" and leaves
    // one warning.
    std::vector<std::string> warnings;
    EXPECT_EQ(ValuesFromDocument(nlohmann::json::parse(R"({"conditions": [{"name": "n", "expression": "x"}],
        "parameters": {"a": {"defaultValue": {"value": "d"}, "conditionalValues": {"n": {"value": "c"}}}}})"),
                                 "tr", out, &warnings),
              "");
    EXPECT_EQ(out, (Values{{"a", "d"}})) << "an unreadable condition never holds";
    EXPECT_EQ(warnings.size(), 1u);
}

constexpr const char* kGameKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kSecret = "fedcba9876543210fedcba9876543210fedcba98";

class RemoteFetchTest : public testing_support::WorldFixture {
protected:
    // The fetches need real HTTP, so the shared client gets the curl transport for the life of the
    // fixture; the destructor puts the null one back.
    RemoteFetchTest() { engine::net::HttpClient::SetSharedTransport(engine::net::MakeCurlTransport()); }
    ~RemoteFetchTest() override {
        remoteconfig::ClearEndpoint();
        engine::net::HttpClient::SetSharedTransport(engine::net::MakeNullTransport());
    }
    // Fetch, then activate, as the game does; the value of key afterwards.
    std::string FetchAndActivate(const std::string& key, remoteconfig::LastFetchStatus* status = nullptr) {
        bool done = false;
        remoteconfig::RemoteConfig::FetchAsync(0.0, [&](remoteconfig::Task) {
            done = true;
            remoteconfig::RemoteConfig::ActivateAsync();
        });
        // The answer is delivered while frames run, so waiting alone would not finish the fetch.
        // The limit of 2000 rounds turns a missing answer into a failed check instead of a hang.
        for (int i = 0; i < 2000 && !done; ++i) {
            engine::net::HttpClient::Shared().WaitAnswered(0.05);
            RunFrames(1);
        }
        EXPECT_TRUE(done);
        // Activation is asynchronous as well, so frames go on before the value is read.
        RunSeconds(0.5);
        if (status) *status = remoteconfig::RemoteConfig::Info().LastFetchStatus;
        return remoteconfig::RemoteConfig::GetValue(key).StringValue();
    }
    // One folder holds the game's kept copy and the other what the server hands out, so either
    // side can be taken away without touching the other.
    engine::test::TempDir game, services;
};

TEST_F(RemoteFetchTest, FetchesTheTemplateKeepsItAndStartsOfflineFromTheLastGoodCopy) {
    engine::DeviceProfile d = engine::DeviceProfile::Current();
    // Makes the tr_de condition hold, hence "f1,a1" and "f1" below.
    d.region = "de";
    engine::DeviceProfile::SetCurrent(d);
    testing_support::WriteTestFile(services.Path(), "remote_config.json", kTemplate);
    auto server = std::make_unique<sdk::server::ServiceServer>();
    // Port 0 lets the system choose a free one, so the URL can be built only after Start.
    ASSERT_EQ(server->Start({"127.0.0.1", 0, services.Path(), kGameKey, kSecret, {}, true}), "");
    const std::string url = server->Address() + sdk::server::ServiceServer::kTemplatePath;
    ASSERT_EQ(remoteconfig::UseEndpoint(url, game.Path(), 0), "");
    Relaunch();
    remoteconfig::LastFetchStatus status{};
    EXPECT_EQ(FetchAndActivate("ad_banner", &status), "f1,a1");
    EXPECT_EQ(status, remoteconfig::LastFetchStatus::Success);
    // Unchanged: the server answers 304 and the copy kept is used.
    EXPECT_EQ(FetchAndActivate("ad_inter", &status), "f1");
    EXPECT_EQ(status, remoteconfig::LastFetchStatus::Success);

    // Offline: a new run starts from the last good copy and keeps it when the fetch fails, also when
    // the endpoint is set after the world's service exists, as the program sets it.
    server.reset();
    Relaunch();
    remoteconfig::ClearEndpoint();
    remoteconfig::SetProfile({});
    EXPECT_EQ(remoteconfig::RemoteConfig::GetValue("ad_banner").StringValue(), "");
    ASSERT_EQ(remoteconfig::UseEndpoint(url, game.Path(), 0), "");
    // No fetch has run since the relaunch, so this value can come only from the copy on disk.
    EXPECT_EQ(remoteconfig::RemoteConfig::GetValue("ad_banner").StringValue(), "f1,a1");
    EXPECT_EQ(FetchAndActivate("ad_banner", &status), "f1,a1");
    // The failure is reported, yet the value stays usable.
    EXPECT_EQ(status, remoteconfig::LastFetchStatus::Failure);

    // No copy at all: the defaults.
    std::filesystem::remove(game.Path() / remoteconfig::kCacheFileName);
    // Removing the file is not enough, since the values are also in memory; the relaunch drops
    // those.
    Relaunch();
    remoteconfig::RemoteConfig::SetDefaultsAsync({{"ad_banner", "default"}}, {});
    RunSeconds(0.2);
    EXPECT_EQ(FetchAndActivate("ad_banner"), "default");
}

}  // namespace
