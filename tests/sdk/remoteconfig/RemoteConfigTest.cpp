/*
 * Tests a simulated remote configuration service: parsing its profile, the path of a value from
 * default through fetch to activation, the outcomes of fetches and dependency checks, and the
 * event log. A test installs a profile with SetProfile, starts an asynchronous call and then runs
 * world time, since the answers arrive as that time passes. A fetched value takes effect after a
 * separate activation, and keys the server does not supply keep their defaults.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "sdk/remoteconfig/RemoteConfig.h"
#include "tests/support/WorldFixture.h"

namespace {

using namespace remoteconfig;

class RemoteConfigTest : public testing_support::WorldFixture {};

TEST_F(RemoteConfigTest, AProfileChangesWhatItNamesOrNothingWhenItHasAProblem) {
    ServiceProfile base;
    base.fetchDelay = 2.5;
    base.serverValues["old"] = "x";
    std::vector<std::string> errors;
    // Absent keys keep the value from the base, here the delay of 2.5. The values map is replaced
    // as a whole, so old disappears, and a value that is not text is stored as compact JSON text.
    auto p = ServiceProfile::FromJson(nlohmann::json::parse(R"({"fetch": "error",
        "values": {"a": "text", "b": {"default": "u"}}})"),
                                      &errors, base);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(p.fetch, "error");
    EXPECT_DOUBLE_EQ(p.fetchDelay, 2.5);
    EXPECT_EQ(p.serverValues,
              (std::map<std::string, std::string>{{"a", "text"}, {"b", R"({"default":"u"})"}}));

    // Parsing goes on after a problem, so the four messages arrive together, the unknown key
    // first. The valid values entry is dropped with the rest, and the result equals the base.
    p = ServiceProfile::FromJson(nlohmann::json::parse(R"({"dependency": "Sometimes", "fetch_delay": -1,
        "fetch": "maybe", "fetch_dealy": 0, "values": {"a": "text"}})"),
                                 &errors, base);
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  "unknown key \"fetch_dealy\"", "dependency names no dependency status",
                  "fetch_delay must be a number of seconds, 0 or more",
                  "fetch must be one of success, throttled, error, invalid, pending, canceled, faulted"}));
    EXPECT_EQ(p.fetch, "success");
    EXPECT_DOUBLE_EQ(p.fetchDelay, 2.5);
    EXPECT_EQ(p.serverValues, base.serverValues);
}

TEST_F(RemoteConfigTest, ValuesAnswerWithDefaultsUntilTheFetchIsActivated) {
    ServiceProfile p;
    p.serverValues["k"] = "server";
    SetProfile(p);
    RemoteConfig::SetDefaultsAsync({{"k", "default"}, {"only", "d"}}, {});
    RunSeconds(0.1);
    EXPECT_EQ(RemoteConfig::GetValue("k").StringValue(), "default");
    // Set just by a completed task, so the assertion below covers both that the callback ran and
    // how the task ended.
    bool fetched = false;
    RemoteConfig::FetchAsync(0, [&](Task t) { fetched = t.IsCompleted(); });
    RunSeconds(1.1);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(RemoteConfig::Info().LastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(RemoteConfig::GetValue("k").StringValue(), "default");  // fetched, not yet active
    // Activation is asynchronous too; the server's value is expected once the time below has run.
    RemoteConfig::ActivateAsync();
    RunSeconds(0.2);
    EXPECT_EQ(RemoteConfig::GetValue("k").StringValue(), "server");
    // The server has no value for this key, so activation must leave its default in place.
    EXPECT_EQ(RemoteConfig::GetValue("only").StringValue(), "d");
    EXPECT_EQ(RemoteConfig::GetValue("missing").StringValue(), "");
}

TEST_F(RemoteConfigTest, FetchOutcomes) {
    struct Case {
        const char* kind;
        TaskStatus task;
        LastFetchStatus status;
        FetchFailureReason reason;
    } cases[] = {
        {"throttled", TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Throttled},
        {"error", TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error},
        {"invalid", TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Invalid},
        {"pending", TaskStatus::Faulted, LastFetchStatus::Pending, FetchFailureReason::Invalid},
        {"canceled", TaskStatus::Canceled, LastFetchStatus::Failure, FetchFailureReason::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The fetch of a row belongs to this world, so time has to be run on it and not through
        // the fixture.
        engine::World fresh;
        ServiceProfile p;
        p.fetch = c.kind;
        SetProfile(p);
        std::optional<Task> got;
        RemoteConfig::FetchAsync(0, [&](Task t) { got = t; });
        fresh.RunSeconds(1.1);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->status, c.task);
        EXPECT_EQ(RemoteConfig::Info().LastFetchStatus, c.status);
        // A pending fetch has no failure reason yet; the one in its row fills the column and is
        // not compared.
        if (c.status == LastFetchStatus::Failure) {
            EXPECT_EQ(RemoteConfig::Info().LastFetchFailureReason, c.reason);
        }
    }
}

TEST_F(RemoteConfigTest, DefaultAppOnlyAfterASuccessfulCheck) {
    ServiceProfile p;
    p.dependency = DependencyStatus::UnavailableUpdating;
    SetProfile(p);
    // Left empty until the callback runs, so no answer can be told apart from an answer with some
    // status.
    std::optional<DependencyStatus> got;
    App::CheckAndFixDependenciesAsync([&](DependencyStatus s) { got = s; });
    EXPECT_FALSE(got.has_value());  // never answered within the call
    RunSeconds(0.3);
    EXPECT_EQ(got, DependencyStatus::UnavailableUpdating);
    // The check has answered, but with a status other than available, so there is still no default
    // app.
    EXPECT_EQ(App::DefaultInstance(), nullptr);
}

}  // namespace

namespace {

TEST_F(RemoteConfigTest, EventsGoToTheLogFileOneJsonLineEach) {
    const std::string path = std::string(POSEWALL_TEST_BINARY_DIR) + "/remoteconfig_events.jsonl";
    // The first two lines are read back below, so lines from an earlier run would be taken for
    // this test's events.
    std::remove(path.c_str());
    Analytics::SetLogFile(path);
    Analytics::LogEvent("[quorra]init ads");
    Analytics::LogEvent("local ad config");
    Analytics::SetLogFile("");
    std::ifstream in(path);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    // Parsing throws on an incomplete document, so a line that parses holds a whole JSON object.
    EXPECT_EQ(nlohmann::json::parse(first)["event"], "[quorra]init ads");
    EXPECT_EQ(nlohmann::json::parse(second)["event"], "local ad config");
    // Events are kept in memory as well as written to the file.
    EXPECT_EQ(Analytics::Events().size(), 2u);
}

TEST_F(RemoteConfigTest, ProfileFileThatCannotBeUsedGivesTheBaseAndSaysWhy) {
    std::vector<std::string> errors;
    auto p = ServiceProfile::FromFile("/nonexistent/remoteconfig.json", &errors);
    EXPECT_EQ(p.fetch, "success");
    EXPECT_EQ(errors, std::vector<std::string>{"file not found"});
    auto shipped = ServiceProfile::FromFile(ServiceProfile::ShippedPath(), &errors);
    // The message about the missing file is still in the vector, so a size of 1 means that the
    // shipped profile added none.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(shipped.dependency, DependencyStatus::Available);
}

}  // namespace
