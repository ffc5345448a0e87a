/*
 * Checks what the analytics client records, warns about, writes to disk and carries from one
 * launch to the next. An event is checked against the service's rules and kept in memory with its
 * warnings; with a log configured, it becomes a JSON line in the event log or, if it breaks a
 * rule, in the rejected log. Initialize() sends the session's first event itself, so Configure()
 * has to come before it for that event to reach the file. Tests play a killed session by
 * relaunching without EndSession().
 */
#include "sdk/analytics/Analytics.h"
#include "sdk/common/Records.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WorldFixture.h"

namespace {

using namespace sdk::analytics;

class AnalyticsTest : public testing_support::WorldFixture {
protected:
    // The key texts are distinctive, so that tests can search the log and the event lines for
    // them.
    static InitOptions Keys() {
        InitOptions o;
        o.GameKey = "test-game-key";
        o.SecretKey = "test-secret-key-value";
        o.Build = "test";
        return o;
    }
    // Needs at least one recorded event, and is called afresh after each one sent.
    static const RecordedEvent& Last() { return Analytics::Events().back(); }

    // A launch of the program as far as the service sees it: a fresh process over the same data.
    void Launch() {
        // The order matters: the relaunch closes the old run's log file, then the new run opens
        // it, and only then is the session's first event sent.
        Relaunch();
        Analytics::Configure({}, m_dir.Path() / Analytics::EventLogFileName);
        Analytics::Initialize(Keys());
    }
    std::vector<nlohmann::json> Lines(const char* file) const {
        std::vector<nlohmann::json> lines;
        std::istringstream in(engine::test::ReadBytes(m_dir.Path() / file));
        // The parser throws on a line that is not JSON, so this suits whole logs only; tests with
        // torn lines read the text themselves.
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    std::vector<nlohmann::json> Logged() const { return Lines(Analytics::EventLogFileName); }
    std::vector<nlohmann::json> Rejected() const { return Lines(Analytics::RejectedLogFileName); }
    const std::filesystem::path& Dir() const { return m_dir.Path(); }

private:
    // Belongs to the test and not to a launch, so every launch in a test finds the same logs.
    engine::test::TempDir m_dir;
};

struct IdRow {
    std::string id;
    // True when the event is expected to carry no warning; a refused one is recorded all the same.
    bool accepted;
};

TEST_F(AnalyticsTest, DesignIdsOutsideTheServiceRulesAreRecordedWithAWarning) {
    Analytics::Initialize(Keys());
    // Rows stand on both sides of each limit: five parts pass and six fail, 64 characters in a
    // part pass and 65 fail. An empty part fails at the start, in the middle and at the end.
    const std::vector<IdRow> table = {
        {"homepage:enter", true},
        {"a:b:c:d:e", true},
        {"tenjin:Name with (spaces) - and _.!?", true},
        {"a:b:c:d:e:f", false},
        {"", false},
        {"homepage:", false},
        {":enter", false},
        {"homepage::enter", false},
        {"banner:filling:com/ads", false},
        {"tenjin:{\"key\":1}", false},
        {"caf\xc3\xa9", false},
        {std::string(64, 'x') + ":ok", true},
        {std::string(65, 'x'), false},
    };
    for (const IdRow& row : table) {
        SCOPED_TRACE(row.id);
        Analytics::AddDesignEvent(row.id);
        EXPECT_EQ(Last().EventId, row.id);
        EXPECT_EQ(Last().Warnings.empty(), row.accepted);
    }
    // Thirteen rows and the session start make 14.
    EXPECT_EQ(Analytics::Events().size(), table.size() + 1);  // every one kept, after the session start
    EXPECT_TRUE(log().Contains("the service would reject design 'a:b:c:d:e:f'", engine::LogLevel::Warning));
}

struct ProgressionRow {
    ProgressionStatus status;
    // An empty string stands for a part left out.
    const char* p1;
    const char* p2;
    const char* p3;
    bool accepted;
};

TEST_F(AnalyticsTest, ProgressionTakesOneToThreePartsInOrder) {
    Analytics::Initialize(Keys());
    // Parts may be left off only from the end: "game" alone passes, while "game", "" and "12"
    // leave a gap and fail. A colon inside a part fails too, since it is the separator.
    const std::vector<ProgressionRow> table = {
        {ProgressionStatus::Start, "game", "", "", true},
        {ProgressionStatus::Complete, "game", "level", "", true},
        {ProgressionStatus::Fail, "game", "level", "12", true},
        {ProgressionStatus::Start, "", "level", "12", false},
        {ProgressionStatus::Start, "game", "", "12", false},
        {ProgressionStatus::Undefined, "game", "level", "12", false},
        {ProgressionStatus::Start, "game", "lev:el", "12", false},
    };
    for (const ProgressionRow& row : table) {
        SCOPED_TRACE(std::string(row.p1) + "|" + row.p2 + "|" + row.p3);
        Analytics::AddProgressionEvent(row.status, row.p1, row.p2, row.p3);
        EXPECT_EQ(Last().Warnings.empty(), row.accepted);
    }
}

TEST_F(AnalyticsTest, ResourceEventsCheckFlowAmountAndTheConfiguredVocabulary) {
    InitOptions o = Keys();
    o.Vocabulary.ResourceCurrencies = {"gold"};
    // Listing names closes the vocabulary: "silver" and "steer_get" are refused because they are
    // not listed. Without such lists "steer_get" is accepted, as the event log test below shows.
    o.Vocabulary.ResourceItemTypes = {"car_get"};
    Analytics::Initialize(o);
    struct Row {
        ResourceFlowType flow;
        const char* currency;
        float amount;
        const char* itemType;
        bool accepted;
    };
    // Amounts are given as positive numbers for either flow, so 0 and -1 are refused. The sign
    // comes from the flow when the event is written: a sink of 150 is logged as -150.
    const std::vector<Row> table = {
        {ResourceFlowType::Sink, "gold", 10.f, "car_get", true},
        {ResourceFlowType::Undefined, "gold", 10.f, "car_get", false},
        {ResourceFlowType::Sink, "silver", 10.f, "car_get", false},
        {ResourceFlowType::Sink, "gold2", 10.f, "car_get", false},
        {ResourceFlowType::Sink, "gold", 0.f, "car_get", false},
        {ResourceFlowType::Source, "gold", -1.f, "car_get", false},
        {ResourceFlowType::Sink, "gold", 10.f, "steer_get", false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(std::string(row.currency) + " " + row.itemType + " " + std::to_string(row.amount));
        Analytics::AddResourceEvent(row.flow, row.currency, row.amount, row.itemType, "car_1");
        EXPECT_EQ(Last().Warnings.empty(), row.accepted);
    }
}

TEST_F(AnalyticsTest, AdEventsNeedAPlacement) {
    Analytics::Initialize(Keys());
    // The type of the last argument tells a duration from a failure reason, hence the explicit
    // int64_t here and the AdError below.
    Analytics::AddAdEvent(AdAction::Show, AdType::RewardedVideo, "admob", "unit-1", int64_t{2500});
    EXPECT_TRUE(Last().Warnings.empty());
    EXPECT_EQ(Last().AdDuration, 2500);
    Analytics::AddAdEvent(AdAction::FailedShow, AdType::Interstitial, "admob", "");
    EXPECT_FALSE(Last().Warnings.empty());
    Analytics::AddAdEvent(AdAction::FailedShow, AdType::Banner, "fb ad", "p", AdError::NoFill);
    // Read through ToJson() because the enum value and the text sent differ: NoFill becomes
    // "no_fill".
    EXPECT_EQ(Last().ToJson()["ad_fail_show_reason"], "no_fill");
}

TEST_F(AnalyticsTest, EventsBeforeInitialisationAreKeptWithAWarning) {
    Analytics::AddDesignEvent("homepage:enter");
    ASSERT_EQ(Analytics::Events().size(), 1u);
    ASSERT_FALSE(Last().Warnings.empty());
    // An early event is recorded, not dropped, and this warning is the first in its list.
    EXPECT_EQ(Last().Warnings.front(), "sent before the service was initialised");
}

TEST_F(AnalyticsTest, InitialisingWithoutAKeyIsAnErrorThatNeverShowsTheOtherKey) {
    InitOptions o = Keys();
    o.GameKey.clear();
    Analytics::Initialize(o);
    EXPECT_FALSE(Analytics::IsInitialized());
    EXPECT_TRUE(log().Contains("without a game key", engine::LogLevel::Error));
    // The secret was present in the options, so an error message that printed them whole would
    // fail here.
    EXPECT_FALSE(log().Contains(o.SecretKey));

    Analytics::Initialize(Keys());
    // A second call is answered with a warning and nothing more.
    Analytics::Initialize(Keys());
    EXPECT_TRUE(log().Contains("already initialised", engine::LogLevel::Warning));
    // Goes over every line captured so far, so neither the failed start nor the two later calls
    // may have printed a key.
    for (const engine::LogLine& line : log().Lines()) {
        EXPECT_EQ(line.text.find(Keys().SecretKey), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(Keys().GameKey), std::string::npos) << line.text;
    }
}

TEST_F(AnalyticsTest, EveryEventIsAppendedToTheEventLogAsOneJsonLine) {
    // A directory of its own, since this test configures the log with a profile instead of going
    // through Launch().
    engine::test::TempDir dir;
    SimulationProfile profile;
    profile.Seed = 42;
    Analytics::Configure(profile, dir.Path() / Analytics::EventLogFileName);
    Analytics::Initialize(Keys());
    Analytics::SetCustomDimension01("level-a");
    Analytics::AddProgressionEvent(ProgressionStatus::Fail, "revival_get", "rewardVideo", "people", 12);
    Analytics::AddResourceEvent(ResourceFlowType::Sink, "gold", 150.f, "steer_get", "steer_2");
    Relaunch();  // closes the file

    std::vector<nlohmann::json> lines;
    std::istringstream in(engine::test::ReadBytes(dir.Path() / Analytics::EventLogFileName));
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["category"], "user");
    EXPECT_EQ(lines[1]["category"], "progression");
    EXPECT_EQ(lines[1]["event_id"], "Fail:revival_get:rewardVideo:people");
    EXPECT_EQ(lines[1]["score"], 12);
    EXPECT_EQ(lines[1]["custom_01"], "level-a");
    // The log holds whole seconds while the fixture's clock counts milliseconds.
    EXPECT_EQ(lines[1]["client_ts"], testing_support::kDefaultUtcMs / 1000);
    EXPECT_EQ(lines[2]["event_id"], "Sink:gold:steer_get:steer_2");
    EXPECT_EQ(lines[2]["amount"], -150.0);  // spent
    const std::string session = lines[0]["session_id"];
    // The length of a UUID in its usual text form: 32 hex digits and four hyphens.
    EXPECT_EQ(session.size(), 36u);
    EXPECT_EQ(lines[2]["session_id"], session);
    EXPECT_EQ(lines[0].dump().find(Keys().SecretKey), std::string::npos);
}

// The game's setting: the event log keeps every event and memory none, however long the session.
TEST_F(AnalyticsTest, EventsNotKeptInMemoryStillReachTheEventLog) {
    Launch();
    // Switched off after Launch(), so the user event is still in memory, and on again after the
    // loop so that the setting is not left off.
    sdk_common::KeepRecords(false);
    for (int i = 0; i < 50; ++i)
        Analytics::AddProgressionEvent(ProgressionStatus::Start, "level", std::to_string(i));
    sdk_common::KeepRecords(true);
    EXPECT_EQ(Analytics::Events().size(), 1u);  // the user event, sent while records were kept
    Relaunch();                                 // closes the file
    // The 50 progression events and the user event.
    EXPECT_EQ(Logged().size(), 51u);
}

TEST_F(AnalyticsTest, TheUserAndTheSessionCountCarryOverLaunches) {
    Launch();
    const std::string user = Analytics::UserId();
    const std::string first = Analytics::SessionId();
    // Moves the wall clock, from which the session's length of 42 s is worked out.
    engine::WallClock::Advance(42.0);
    Analytics::EndSession();
    Analytics::AddDesignEvent("after:end");
    EXPECT_EQ(Last().Warnings.front(), "sent after the session ended");

    Launch();
    EXPECT_NE(Analytics::SessionId(), first);
    const std::vector<nlohmann::json> lines = Logged();
    // The event sent after the end has a warning and so stays out of this log. The three lines are
    // the first start, its end and the second start.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["category"], "user");
    EXPECT_EQ(lines[0]["session_num"], 1);
    EXPECT_EQ(lines[1]["category"], "session_end");
    EXPECT_EQ(lines[1]["session_id"], first);
    EXPECT_EQ(lines[1]["length"], 42);
    EXPECT_EQ(lines[2]["category"], "user");  // a clean end leaves nothing to end at the next start
    EXPECT_EQ(lines[2]["session_num"], 2);
    EXPECT_EQ(lines[2]["session_id"], Analytics::SessionId());
    for (const nlohmann::json& line : lines) EXPECT_EQ(line["user_id"], user);
}

TEST_F(AnalyticsTest, AKilledSessionIsEndedAtTheNextStartAsOfItsLastEvent) {
    Launch();
    const std::string killed = Analytics::SessionId();
    const int64_t start = engine::WallClock::UtcNowMs() / 1000;
    engine::WallClock::Advance(10.0);
    // Accepted, at 10 s into the session.
    Analytics::AddDesignEvent("homepage:enter");
    engine::WallClock::Advance(20.0);
    // At 30 s into the session. To date the end correctly, the next start has to look in the
    // rejected log as well as the event log.
    Analytics::AddDesignEvent("a:b:c:d:e:f");  // rejected: the last event is in the other log
    ASSERT_FALSE(Last().Warnings.empty());
    Relaunch();  // killed: no end
    // The kill cut the last line of the rejected log short.
    {
        // The temporary stream is closed at the end of the statement, so the fragment, which has
        // no newline, is on disk before the next start reads the file.
        std::ofstream(Dir() / Analytics::RejectedLogFileName, std::ios::app)
            << R"({"rules_broken":["x"],"ev)";
    }
    engine::WallClock::Advance(3600.0);

    // Done by hand and not through Launch(), because the relaunch has already taken place, before
    // the log was damaged.
    Analytics::Configure({}, Dir() / Analytics::EventLogFileName);
    Analytics::Initialize(Keys());
    const std::vector<nlohmann::json> lines = Logged();
    // User event, design event, the end added for the killed session, and the new user event.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2]["category"], "session_end");
    EXPECT_EQ(lines[2]["session_id"], killed);
    EXPECT_EQ(lines[2]["session_num"], 1);
    // 10 s and 20 s: the end is dated by the rejected event, neither by the accepted one at 10 s
    // nor by the restart an hour later.
    EXPECT_EQ(lines[2]["client_ts"], start + 30);
    EXPECT_EQ(lines[2]["length"], 30);
    EXPECT_EQ(lines[3]["category"], "user");
    EXPECT_EQ(lines[3]["session_num"], 2);

    // The next rejected event starts on a line of its own after the torn one.
    Analytics::AddDesignEvent("a:b:c:d:e:f");
    std::istringstream rejected(engine::test::ReadBytes(Dir() / Analytics::RejectedLogFileName));
    std::vector<std::string> rejectedLines;
    for (std::string line; std::getline(rejected, line);) rejectedLines.push_back(line);
    // The first rejection, the torn fragment and the new rejection. Only the last is parsed here,
    // as the fragment is not valid JSON.
    ASSERT_EQ(rejectedLines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(rejectedLines[2])["event"]["session_num"], 2);
    EXPECT_TRUE(log().Contains("was cut short", engine::LogLevel::Warning));

    Analytics::EndSession();
    Launch();
    EXPECT_EQ(Logged().size(), 6u);  // the clean end, the next start; nothing ended twice
}

TEST_F(AnalyticsTest, ALogLineOfOtherTypesDoesNotStopTheStartAfterAKill) {
    Launch();
    const std::string killed = Analytics::SessionId();
    const int64_t start = engine::WallClock::UtcNowMs() / 1000;
    engine::WallClock::Advance(10.0);
    Analytics::AddDesignEvent("homepage:enter");
    Relaunch();  // killed: no end
    // Lines edited by hand after the session's own: the reader passes over them to its last event.
    {
        // Three ways to mislead the reader: wrong types at the top level, wrong types inside an
        // "event" object as the rejected log has it, and the right session id with a time that is
        // not a number.
        std::ofstream(Dir() / Analytics::EventLogFileName, std::ios::app)
            << R"({"session_id":3,"client_ts":99})"
            << "\n"
            << R"({"event":{"session_id":[],"client_ts":"late"}})"
            << "\n"
            << R"({"session_id":")" << killed << R"(","client_ts":"soon"})"
            << "\n";
    }
    Analytics::Configure({}, Dir() / Analytics::EventLogFileName);
    Analytics::Initialize(Keys());
    ASSERT_TRUE(Analytics::IsInitialized());
    const std::vector<nlohmann::json> lines = Logged();
    // Two lines from the killed run, three added by hand, then the session's end at index 5 and
    // the new user event.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5]["category"], "session_end");
    EXPECT_EQ(lines[5]["session_id"], killed);
    // The time of the last usable event, 10 s in; none of the added lines may move it.
    EXPECT_EQ(lines[5]["client_ts"], start + 10);
}

TEST_F(AnalyticsTest, AttemptsCountPerProgressionAcrossLaunches) {
    struct Step {
        ProgressionStatus status;
        const char* p1;
        const char* p2;
        std::optional<int32_t> attempt;  // none: the event carries no attempt_num
        bool relaunchFirst = false;
    };
    // For "world:1" the start carries no number, the two failures count 1 and 2, and the
    // completion after a relaunch counts 3 and clears the count, so the next completion is 1
    // again. "world:2" counts separately: 1, then 2. The rejected failures both read 1 because
    // nothing was stored for them.
    const std::vector<Step> steps = {
        {ProgressionStatus::Start, "world", "1", std::nullopt},
        {ProgressionStatus::Fail, "world", "1", 1},
        {ProgressionStatus::Fail, "world", "1", 2},
        {ProgressionStatus::Fail, "world", "2", 1},
        {ProgressionStatus::Complete, "world", "1", 3, true},
        {ProgressionStatus::Complete, "world", "1", 1},
        {ProgressionStatus::Complete, "world", "2", 2},
        // An event the service rejects is no attempt: "bad:part" is no part.
        {ProgressionStatus::Fail, "world", "bad:part", 1},
        {ProgressionStatus::Fail, "world", "bad:part", 1},
    };
    Launch();
    for (const Step& step : steps) {
        if (step.relaunchFirst) Launch();
        SCOPED_TRACE(std::string(ToString(step.status)) + ":" + step.p1 + ":" + step.p2);
        Analytics::AddProgressionEvent(step.status, step.p1, step.p2);
        EXPECT_EQ(Last().AttemptNum, step.attempt);
        // Without an attempt the key is left out of the JSON altogether; it is not written as
        // null.
        EXPECT_EQ(Last().ToJson().contains("attempt_num"), step.attempt.has_value());
    }
}

TEST_F(AnalyticsTest, RejectedEventsGoToTheirOwnLogWithTheRulesTheyBroke) {
    Launch();
    Analytics::AddAdEvent(AdAction::Show, AdType::Banner, "fb ad", "p1");
    Analytics::AddDesignEvent("homepage:enter");
    Analytics::AddErrorEvent(ErrorSeverity::Warning, "level 12 has no walls");
    Analytics::AddErrorEvent(ErrorSeverity::Undefined, "no severity");

    const std::vector<nlohmann::json> logged = Logged();
    // The session's user event, the design event and the error with a valid severity.
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[1]["event_id"], "homepage:enter");
    EXPECT_EQ(logged[2]["category"], "error");
    EXPECT_EQ(logged[2]["severity"], "warning");
    EXPECT_EQ(logged[2]["message"], "level 12 has no walls");

    const std::vector<nlohmann::json> rejected = Rejected();
    ASSERT_EQ(rejected.size(), 2u);
    // A rejected line wraps the event: "event" holds its fields and "rules_broken" a list of
    // texts.
    EXPECT_EQ(rejected[0]["event"]["ad_sdk_name"], "fb ad");
    EXPECT_EQ(rejected[0]["event"]["session_id"], Analytics::SessionId());
    ASSERT_EQ(rejected[0]["rules_broken"].size(), 1u);
    // rfind with position 0 tests for a prefix: each text begins with the name of the field at
    // fault.
    EXPECT_EQ(rejected[0]["rules_broken"][0].get<std::string>().rfind("ad_sdk_name: ", 0), 0u);
    EXPECT_EQ(rejected[1]["event"]["severity"], "undefined");
    EXPECT_TRUE(log().Contains("the service would reject ads", engine::LogLevel::Warning));
}

TEST_F(AnalyticsTest, RemoteConfigsArriveOnTheMainLoopAfterTheirDelay) {
    SimulationProfile profile;
    // The number is the delay in seconds, counted from initialisation.
    profile.RemoteConfigs.push_back({1.5, {{"show_ad", "0"}}});
    profile.RemoteConfigs.push_back({10.0, {{"banner", "1"}}});
    Analytics::Configure(profile);
    int told = 0;
    Analytics::AddRemoteConfigsListener([&] { ++told; });
    Analytics::Initialize(Keys());

    RunSeconds(1.4);
    EXPECT_FALSE(Analytics::IsRemoteConfigsReady());
    // Before the first document the caller's default comes back. It differs from the delivered
    // "0", so the two cases cannot be confused.
    EXPECT_EQ(Analytics::GetRemoteConfigsValueAsString("show_ad", "1"), "1");
    // Reaches 1.6 s, just past the first delay of 1.5 s.
    RunSeconds(0.2);
    EXPECT_TRUE(Analytics::IsRemoteConfigsReady());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(Analytics::GetRemoteConfigsValueAsString("show_ad", "1"), "0");

    // A later document replaces the earlier one.
    RunSeconds(9.0);
    EXPECT_EQ(told, 2);
    // Only the first document held show_ad, so the default is returned again: documents are not
    // merged. 1.6 s and 9 s make 10.6 s, past the second delay.
    EXPECT_EQ(Analytics::GetRemoteConfigsValueAsString("show_ad", "1"), "1");
    EXPECT_EQ(Analytics::GetRemoteConfigsValueAsString("banner", "0"), "1");
}

TEST_F(AnalyticsTest, RemoteConfigsNeverArriveWhenTheProfileHasNone) {
    int told = 0;
    Analytics::AddRemoteConfigsListener([&] { ++told; });
    Analytics::Initialize(Keys());
    RunSeconds(60.0);
    EXPECT_FALSE(Analytics::IsRemoteConfigsReady());
    EXPECT_EQ(told, 0);
}

TEST_F(AnalyticsTest, AProfileGivenAfterInitialisationStillDelivers) {
    Analytics::Initialize(Keys());  // no documents yet
    RunSeconds(1.0);
    SimulationProfile profile;
    profile.RemoteConfigs.push_back({2.0, {{"show_ad", "0"}}});
    // The delay runs from Initialize() and not from this call. One second has already passed, so
    // 1.1 s more are enough; counted from here they would not be.
    Analytics::Configure(profile);
    RunSeconds(1.1);  // 2 s after initialisation
    EXPECT_TRUE(Analytics::IsRemoteConfigsReady());
    EXPECT_EQ(Analytics::GetRemoteConfigsValueAsString("show_ad", "1"), "0");
}

TEST_F(AnalyticsTest, NamedTimersCountRealTimeExceptWhilePaused) {
    Analytics::Initialize(Keys());
    Analytics::StartTimer("a");
    RunSeconds(1.0);
    Analytics::PauseTimer("a");
    // A second pause must change nothing, and the single resume below must still end it.
    Analytics::PauseTimer("a");
    RunSeconds(3.0);
    Analytics::ResumeTimer("a");
    RunSeconds(0.5);
    // 1.0 s before the pause and 0.5 s after it make 1500 ms; the 3 s in between are left out. The
    // tolerance covers a few frames.
    EXPECT_NEAR(static_cast<double>(Analytics::StopTimer("a")), 1500.0, 50.0);
    EXPECT_EQ(Analytics::StopTimer("a"), 0);  // forgotten once stopped
}

struct ProfileRow {
    std::string text;
    const char* error;  // part of the message; empty for a valid profile
};

TEST_F(AnalyticsTest, SimulationProfilesAreCheckedWithClearErrors) {
    // Errors are matched by a fragment that names the path of the value at fault. 1e309 is valid
    // JSON text but exceeds the largest double, about 1.8e308, and the last row checks that depth
    // is limited.
    const std::vector<ProfileRow> table = {
        {R"({"remoteConfigs": [{"afterSeconds": 2, "values": {"show_ad": "1", "in_startlv": 3}}]})", ""},
        {R"({})", ""},
        {R"({"seed": 7})", ""},
        {R"({"remoteConfigs": [)", "not valid JSON"},
        {R"([1, 2])", "must hold a JSON object"},
        {R"({"remoteConfigs": {}})", "\"remoteConfigs\" must be a list"},
        {R"({"remoteConfigs": [{"values": {}}]})", "remoteConfigs[0].afterSeconds"},
        {R"({"remoteConfigs": [{"afterSeconds": -1, "values": {}}]})", "remoteConfigs[0].afterSeconds"},
        {R"({"remoteConfigs": [{"afterSeconds": 1}]})", "remoteConfigs[0].values must be an object"},
        {R"({"remoteConfigs": [{"afterSeconds": 1, "values": {"a": [1]}}]})",
         "values.a must be a text or a number"},
        {R"({"seed": -3})", "\"seed\""},
        {R"({"sede": 7})", "unknown key \"sede\""},
        {R"({"remoteConfigs": [{"afterSeconds": 1, "values": {}, "after": 2}]})",
         "unknown key \"remoteConfigs[0].after\""},
        {R"({"remoteConfigs": [{"afterSeconds": 1e309, "values": {}}]})", "a number out of range"},
        {testing_support::Nested(100000, true), "nested deeper than 64 levels"},
    };
    for (const ProfileRow& row : table) {
        SCOPED_TRACE(row.text.substr(0, 80));
        SimulationProfile p;
        // A value preset before parsing, so that a failed parse which had already written
        // something would be noticed.
        p.Seed = 99;
        std::string error = SimulationProfile::Parse(row.text, "test.json", p);
        if (*row.error == '\0') {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(row.error), std::string::npos) << error;
            EXPECT_NE(error.find("test.json"), std::string::npos) << error;
            EXPECT_EQ(p.Seed, 99u);  // left as it was
        }
    }
    SimulationProfile p;
    ASSERT_EQ(SimulationProfile::Parse(table[0].text, "test.json", p), "");
    // The document gives the number 3; configuration values are held as text.
    EXPECT_EQ(p.RemoteConfigs.at(0).Values.at("in_startlv"), "3");
}

TEST_F(AnalyticsTest, AProfileReadOverAnotherChangesOnlyWhatItNames) {
    SimulationProfile p;
    ASSERT_EQ(SimulationProfile::Load(SimulationProfile::DefaultPath(), p), "");
    ASSERT_FALSE(p.RemoteConfigs.empty());
    ASSERT_EQ(SimulationProfile::Parse(R"({"seed": 3})", "test.json", p), "");
    EXPECT_EQ(p.Seed, 3u);
    EXPECT_FALSE(p.RemoteConfigs.empty());
    // An empty list and a null are given values, unlike a missing key: the first empties the
    // configurations, the second unsets the seed.
    ASSERT_EQ(SimulationProfile::Parse(R"({"remoteConfigs": [], "seed": null})", "test.json", p), "");
    EXPECT_TRUE(p.RemoteConfigs.empty());
    EXPECT_FALSE(p.Seed);
}

TEST_F(AnalyticsTest, AnEventLogWhoseLastLineWasTornGoesOnOnANewLine) {
    engine::test::TempDir dir;
    const auto file = dir.Path() / Analytics::EventLogFileName;
    // The previous session lost power in the middle of an event.
    engine::test::WriteBytes(file, "{\"category\":\"user\"}\n{\"category\":\"desi");
    // The torn line is noticed on opening the log, before any event is sent.
    Analytics::Configure({}, file);
    EXPECT_TRUE(log().Contains("the last line of the event log " + file.string() + " was cut short",
                               engine::LogLevel::Warning));
    Analytics::Initialize(Keys());
    Analytics::AddDesignEvent("guide:start");
    Relaunch();

    std::istringstream in(engine::test::ReadBytes(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The whole line, the fragment, the new user event and the design event. The fragment is kept
    // and ended with a newline, so the next event does not run into it.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "{\"category\":\"desi");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["category"], "user");
    EXPECT_EQ(nlohmann::json::parse(lines[3])["event_id"], "guide:start");

    // A whole log is left as it is.
    log().Clear();
    Analytics::Configure({}, file);
    Relaunch();
    EXPECT_FALSE(log().Contains("cut short"));
    EXPECT_EQ(engine::test::ReadBytes(file).back(), '\n');
}

TEST_F(AnalyticsTest, TheShippedProfileLoads) {
    SimulationProfile p;
    EXPECT_EQ(SimulationProfile::Load(SimulationProfile::DefaultPath(), p), "");
    EXPECT_FALSE(p.RemoteConfigs.empty());
    EXPECT_NE(SimulationProfile::Load("no/such/profile.json", p), "");
}

}  // namespace

namespace {

// Borrows the launches and log readers of the base fixture under a suite name of its own.
class DeviceFieldsTest : public AnalyticsTest {};

TEST_F(DeviceFieldsTest, LongDeviceNamesAreCutAtACharacterBoundaryNotRejected) {
    const std::string cjk13 = [] {
        std::string s;
        for (int i = 0; i < 13; ++i) s += "\xe5\x9e\x8b";  // 3 bytes each: 39 bytes, 13 characters
        return s;
    }();
    // The limit is 32 characters, not bytes. Forty letters are cut to 32; 13 characters of three
    // bytes pass whole at 39 bytes; 39 such characters are cut to 13 + 13 + 6 = 32; and 31 letters
    // with two accented ones keep just the first of these.
    struct Case {
        std::string model;
        std::string device;
    } cases[] = {
        {std::string(40, 'p'), std::string(32, 'p')},
        {cjk13, cjk13},
        {cjk13 + cjk13 + cjk13,
         [&] {
             std::string s = cjk13 + cjk13;
             for (int i = 0; i < 6; ++i) s += "\xe5\x9e\x8b";
             return s;
         }()},
        {std::string(31, 'a') + "\xc3\xa9\xc3\xa9", std::string(31, 'a') + "\xc3\xa9"},
    };
    for (const Case& c : cases) {
        engine::DeviceProfile d;
        d.model = c.model;
        // Set before Launch(), so that the new session starts on this device.
        engine::DeviceProfile::SetCurrent(d);
        Launch();
        Analytics::AddDesignEvent("homepage:enter");
        EXPECT_TRUE(Last().Warnings.empty()) << c.model;
        EXPECT_EQ(Last().Device, c.device);
        EXPECT_EQ(Logged().back()["device"], c.device);
    }
    // Puts a default device back, so that the last row's does not stay current.
    engine::DeviceProfile::SetCurrent(engine::DeviceProfile{});
}

}  // namespace

namespace {

// Counts an edited store may hold: the session count and a progression's attempts go on from them
// without turning negative.
TEST_F(AnalyticsTest, EditedCountsInTheStoreGoOnWithoutOverflow) {
    struct Row {
        int32_t stored;
        int32_t next;
    };
    // At the maximum the count stays there, one below it goes up to it, a negative count starts
    // over at 1, and 4 goes on to 5 as usual.
    for (const Row& row : {Row{INT32_MAX, INT32_MAX}, Row{INT32_MAX - 1, INT32_MAX}, Row{-7, 1}, Row{4, 5}}) {
        SCOPED_TRACE(row.stored);
        // Both counts are written before the launch, because the session count is taken up when
        // the service is initialised.
        prefs().SetInt("analytics.session_num", row.stored);
        prefs().SetInt("analytics.attempts.world:1", row.stored);
        Launch();
        EXPECT_EQ(Analytics::SessionNum(), row.next);
        Analytics::AddProgressionEvent(ProgressionStatus::Fail, "world", "1");
        EXPECT_EQ(Last().AttemptNum, row.next);
        EXPECT_EQ(prefs().GetInt("analytics.attempts.world:1"), row.next);
    }
}

}  // namespace

namespace {

size_t StoredAttemptCounts(const engine::PrefsStore& store) {
    // Held here: a range-for over *Entries() would walk a temporary that is gone before the loop.
    const auto entries = store.Entries();
    size_t n = 0;
    // The prefix ends in a dot, so the key "analytics.attempts" itself is not counted. Each
    // comparison adds 0 or 1.
    for (const auto& [key, value] : *entries) n += key.starts_with("analytics.attempts.");
    return n;
}

// Levels failed and never passed again leave a count each; thousands of levels must not leave
// thousands of keys, whether they were failed in this version or stored by one before it.
TEST_F(AnalyticsTest, StoredAttemptCountsStayBoundedAndTheRecentOnesCountOn) {
    Launch();
    // 300 different progressions with one failure each, far more than the 64 counts that may stay.
    for (int level = 1; level <= 300; ++level)
        Analytics::AddProgressionEvent(ProgressionStatus::Fail, "game", "times", std::to_string(level));
    EXPECT_LE(StoredAttemptCounts(prefs()), 64u);
    Launch();
    Analytics::AddProgressionEvent(ProgressionStatus::Fail, "game", "times", "300");
    // Level 300 was the latest to fail, so its count was kept and goes on to 2, even after a
    // relaunch. Level 1 was among the first, its count was dropped, and it starts again at 1.
    EXPECT_EQ(Last().AttemptNum, 2);
    Analytics::AddProgressionEvent(ProgressionStatus::Fail, "game", "times", "1");
    EXPECT_EQ(Last().AttemptNum, 1);

    // A store written before the counts were bounded: the next start keeps only the bound's worth.
    Relaunch();
    // Leaves the store with plain counts only, as the 500 keys below are written directly and not
    // through the client.
    prefs().DeleteKey("analytics.attempts");
    for (int level = 1; level <= 500; ++level)
        prefs().SetInt("analytics.attempts.old:" + std::to_string(level), 3);
    Launch();
    EXPECT_LE(StoredAttemptCounts(prefs()), 64u);
}

// A log that would grow by every event of every session is set aside whole once full, the events
// running on in a new one.
TEST_F(AnalyticsTest, AFullEventLogIsSetAsideAndANewOneBegun) {
    Launch();
    Analytics::SetEventLogLimit(4000);
    for (int i = 0; i < 200; ++i) Analytics::AddDesignEvent("level:" + std::to_string(i));
    // This local hides the fixture's log() for the rest of the test.
    const auto log = Dir() / Analytics::EventLogFileName;
    const auto aside = Dir() / (std::string(Analytics::EventLogFileName) + ".1");
    ASSERT_TRUE(std::filesystem::exists(aside));
    EXPECT_LT(std::filesystem::file_size(log), 4000u);
    // The file set aside is given 1000 bytes of slack over the limit; the current one must be
    // below it.
    EXPECT_LT(std::filesystem::file_size(aside), 4000u + 1000u);
    // No event falls between the two: the new log begins with the one after the last set aside.
    std::vector<std::string> before, after;
    std::istringstream a(engine::test::ReadBytes(aside)), b(engine::test::ReadBytes(log));
    for (std::string line; std::getline(a, line);) before.push_back(nlohmann::json::parse(line)["event_id"]);
    for (std::string line; std::getline(b, line);) after.push_back(nlohmann::json::parse(line)["event_id"]);
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), "level:199");
    // "level:" has six characters, so the rest is the number: if the old log ends with level:120,
    // the new one must begin with level:121.
    const int lastAside = std::stoi(before.back().substr(6));
    EXPECT_EQ(after.front(), "level:" + std::to_string(lastAside + 1));
}

}  // namespace

namespace {

// The adapters report an ad's request and load as the SDK lets them; the collector's ad event has no
// such actions, so the SDK keeps them to itself instead of sending what would be refused.
TEST_F(AnalyticsTest, AdRequestAndLoadedActionsStayOnTheDevice) {
    Launch();
    // A capture of its own, begun after the launch, so only messages from the calls below are
    // counted. It hides the fixture's log().
    engine::LogCapture log;
    Analytics::AddAdEvent(AdAction::Loaded, AdType::Banner, "admob", "unit1");
    Analytics::AddAdEvent(AdAction::Request, AdType::Interstitial, "fbad", "unit2");
    // The event is still recorded in memory; only the two log files go without it.
    EXPECT_EQ(Last().Action, AdAction::Request);
    Analytics::AddAdEvent(AdAction::Show, AdType::Banner, "admob", "unit1");
    EXPECT_EQ(log.Count("would reject"), 0u);
    // The file's absence shows that nothing at all was rejected in this launch.
    EXPECT_FALSE(std::filesystem::exists(Dir() / Analytics::RejectedLogFileName));
    const std::vector<nlohmann::json> logged = Logged();
    ASSERT_EQ(logged.size(), 2u);  // the session's start and the show
    EXPECT_EQ(logged[1]["ad_action"], "show");
}

}  // namespace
