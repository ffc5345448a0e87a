#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "engine/core/BuildSettings.h"
#include "engine/net/Http.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/Sender.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/sdk/analytics/IndependentHmac.h"
#include "tests/support/WorldFixture.h"

namespace {

using sdk::analytics::Analytics;

// Unlike any other text in these tests, so finding it in the output can only mean that the secret
// was printed.
constexpr const char* kSecret = "a-secret-that-must-never-show";

class AnalyticsBatchCommand : public testing_support::WorldFixture {
protected:
    // A data folder whose event log holds one short session.
    void WriteSession() {
        // The data folder must exist already, so callers create it first. The log is pointed there
        // before Initialize, which writes the session start; the design event and the session end
        // make three entries.
        Analytics::Configure({}, Data() / Analytics::EventLogFileName);
        sdk::analytics::InitOptions keys;
        keys.GameKey = "game-key";
        keys.SecretKey = kSecret;
        Analytics::Initialize(keys);
        Analytics::AddDesignEvent("homepage:enter");
        Analytics::EndSession();
        Relaunch();
    }
    // The name lets two settings files exist side by side; with the default name a second call
    // would overwrite the first. The stream is a temporary, so the file is written out and closed
    // before the path is returned.
    std::string Settings(const nlohmann::json& analytics, const std::string& name = "settings.json") {
        const std::filesystem::path p = m_dir.Path() / name;
        std::ofstream(p) << nlohmann::json{{"analytics", analytics}}.dump();
        return p.string();
    }
    // Both streams are emptied first, so each call is judged by its own output. An unknown command
    // gives -1, a status that no test expects, and the secret is searched for after each run,
    // failed ones included.
    int Run(std::vector<std::string> args) {
        out.str({});
        err.str({});
        args.insert(args.begin(), "analytics-batch");
        app::ParseResult r = app::ParseOptions(args);
        EXPECT_EQ(r.error, "");
        const app::Command* command = app::FindCommand(r.options.command);
        if (!command) return -1;
        const int status = command->run(r.options, out, err);
        EXPECT_EQ(out.str().find(kSecret), std::string::npos) << out.str();
        EXPECT_EQ(err.str().find(kSecret), std::string::npos) << err.str();
        return status;
    }
    // Only names the folder and does not create it; the "no log" case depends on its being absent.
    std::filesystem::path Data() const { return m_dir.Path() / "data"; }

    std::ostringstream out, err;

private:
    engine::test::TempDir m_dir;
};

TEST_F(AnalyticsBatchCommand, WritesTheBodyAndTheAuthorizationOfItsExactBytes) {
    std::filesystem::create_directories(Data());
    WriteSession();
    const std::string settings = Settings(
        {{"game_key", "game-key"}, {"secret_key", kSecret}, {"collector_url", "https://collector.example"}});
    struct Case {
        std::vector<std::string> args;
        std::filesystem::path file;
        bool gzip;
    };
    // The first case takes the default file in the data folder, the second a chosen name with a
    // space and a quote, to test compression and shell quoting together.
    const Case cases[] = {
        {{}, Data() / "analytics_batch.json", false},
        {{"--gzip", "--out", (Data() / "it's here.gz").string()}, Data() / "it's here.gz", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::vector<std::string> args = {"--data-dir", Data().string(), "--settings", settings};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(Run(args), 0) << err.str();
        // The signature covers the bytes as they are posted, so with --gzip it is computed over
        // the compressed file; the unpacked text serves only to read the events.
        const std::string body = engine::test::ReadBytes(c.file);
        const std::string plain = c.gzip ? analytics_test::Gunzip(body) : body;
        const nlohmann::json events = nlohmann::json::parse(plain);
        ASSERT_EQ(events.size(), 3u);  // start, design event, end
        EXPECT_EQ(events[1]["event_id"], "homepage:enter");

        const std::string auth = analytics_test::IndependentAuthorization(body, kSecret);
        EXPECT_NE(out.str().find("\nAuthorization: " + auth + "\n"), std::string::npos) << out.str();
        // If no curl command was printed, substr throws out_of_range and the test fails here.
        const std::string curl = out.str().substr(out.str().find("curl "));
        EXPECT_NE(curl.find("'https://collector.example/v2/game-key/events'"), std::string::npos) << curl;
        EXPECT_NE(curl.find("-H 'Authorization: " + auth + "'"), std::string::npos) << curl;
        EXPECT_EQ(curl.find("Content-Encoding: gzip") != std::string::npos, c.gzip) << curl;
        // The file name is one shell word, quote and all.
        std::string quoted = c.file.string();
        // Inside single quotes a quote is written as '\'' , so it's becomes it'\''s. The search
        // goes on four characters later, past the inserted text, or it would find its own quotes
        // and not end.
        for (size_t at = quoted.find('\''); at != std::string::npos; at = quoted.find('\'', at + 4))
            quoted.replace(at, 1, "'\\''");
        EXPECT_NE(curl.find("--data-binary @'" + quoted + "'"), std::string::npos) << curl;
    }
}

TEST_F(AnalyticsBatchCommand, WhatStandsInTheWayIsSaidAndNothingIsWritten) {
    const std::string good = Settings({{"game_key", "game-key"}, {"secret_key", kSecret}});
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::vector<std::string> args;
        int status;
        std::string error;
    };
    // The cases share one folder and must stay in this order: the first needs it missing, the
    // second creates it with a session, and the third replaces that log with a single line. The
    // settings in the arguments are written while this table is built, before any prepare step
    // runs. Status 2 goes with input that is absent or unusable, 1 with a readable log that yields
    // nothing.
    const std::vector<Case> cases = {
        {"no log",
         [] {},
         {"--data-dir", Data().string(), "--settings", good},
         2,
         "cannot read the event log"},
        {"no secret",
         [this] {
             std::filesystem::create_directories(Data());
             WriteSession();
         },
         {"--data-dir", Data().string(), "--settings",
          Settings({{"game_key", "game-key"}}, "no-secret.json")},
         2,
         "have no analytics.secret_key"},
        {"nothing the collector takes",
         [this] {
             std::ofstream(Data() / Analytics::EventLogFileName) << R"({"category":"user"})"
                                                                 << "\n";
         },
         {"--data-dir", Data().string(), "--settings", good},
         1,
         "nothing written"},
        {"empty folder name", [] {}, {"--data-dir", ""}, 2, "--data-dir: the folder name is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        EXPECT_EQ(Run(c.args), c.status);
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
        EXPECT_FALSE(std::filesystem::exists(Data() / "analytics_batch.json"));
    }
}

// Answers every call 200, as a collector that takes everything.
class TakingCollector final : public engine::net::HttpTransport {
public:
    engine::net::HttpResponse Perform(const engine::net::HttpRequest&) override {
        engine::net::HttpResponse a;
        a.Status = 200;
        a.Body = R"({"enabled":true,"server_ts":1772366400})";
        return a;
    }
};

TEST_F(AnalyticsBatchCommand, EventsTheGameAlreadySentAreLeftOutSoNoneCountsTwice) {
    // Installed before the sender starts, so its posts are answered in-process and the address
    // below is not contacted.
    engine::net::HttpClient::SetSharedTransport(std::make_unique<TakingCollector>());
    sdk::analytics::SenderOptions sender;
    sender.CollectorUrl = "http://127.0.0.1:1";
    // These keys differ from the ones in the settings passed to the command, and the events must
    // still be recognised as sent.
    sender.GameKey = std::string(32, 'a');
    sender.SecretKey = std::string(40, 'b');
    sender.DataDir = Data();
    std::filesystem::create_directories(Data());
    Analytics::Configure({}, Data() / Analytics::EventLogFileName);
    ASSERT_EQ(sdk::analytics::Sender::Start(sender), "");
    sdk::analytics::InitOptions keys;
    keys.GameKey = "game-key";
    keys.SecretKey = kSecret;
    Analytics::Initialize(keys);
    Analytics::AddDesignEvent("homepage:enter");
    sdk::analytics::Sender::FlushAndWait(5.0);
    ASSERT_EQ(sdk::analytics::Sender::Status().Queued, 0u);
    // The sender started again with no collector sends nothing: one event made after it is the only
    // one left to post.
    ASSERT_EQ(sdk::analytics::Sender::Start({}), "");
    Analytics::AddDesignEvent("homepage:shop");
    // The session is not ended explicitly, so the log's third line, homepage:shop, is the one
    // event the command should write.
    Relaunch();
    engine::net::HttpClient::SetSharedTransport(engine::net::MakeNullTransport());

    const std::string settings = Settings({{"game_key", "game-key"}, {"secret_key", kSecret}});
    ASSERT_EQ(Run({"--data-dir", Data().string(), "--settings", settings}), 0) << err.str();
    EXPECT_NE(err.str().find("left out 2 events the game has already sent to the collector (answered 200): "
                             "analytics_events.jsonl line 1, 2\n"),
              std::string::npos)
        << err.str();
    EXPECT_NE(out.str().find("1 events"), std::string::npos) << out.str();
}

}  // namespace
