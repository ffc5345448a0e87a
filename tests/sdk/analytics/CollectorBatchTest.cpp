/*
 * Checks how a log with one JSON event per line becomes the body sent to the collector, and how
 * that body is signed. The fixture logs a session through the Analytics calls and appends bad
 * lines by hand, then BuildCollectorBatch sorts the file into accepted events, skipped lines and
 * advice. Gzip output is compared with the plain batch, and signatures with a second
 * implementation and with standard vectors.
 */
#include "sdk/analytics/CollectorBatch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/analytics/Analytics.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/sdk/analytics/IndependentHmac.h"
#include "tests/support/WorldFixture.h"

namespace {

using namespace sdk::analytics;
using analytics_test::Gunzip;
using analytics_test::IndependentAuthorization;

class CollectorBatchTest : public testing_support::WorldFixture {
protected:
    // A log of a short session, followed by lines the collector would not take.
    std::filesystem::path WriteLog() {
        const std::filesystem::path log = m_dir.Path() / Analytics::EventLogFileName;
        // The path is set before Initialize, since the log's first line, a user event, comes from
        // starting the session and not from an Add call.
        Analytics::Configure({}, log);
        InitOptions keys;
        keys.GameKey = "game";
        keys.SecretKey = "secret";
        Analytics::Initialize(keys);
        Analytics::AddProgressionEvent(ProgressionStatus::Fail, "game", "level", "3");
        Analytics::AddDesignEvent("homepage:enter");
        Analytics::EndSession();
        Relaunch();
        std::ofstream(log, std::ios::app) << R"({"category":"user","client_ts":1,"session_id":"old"})"
                                          << "\n"
                                          << R"({"event":"remote ad config","service":"remoteconfig","ts":1})"
                                          << "\n"
                                          << "\n"
                                          << "not json\n"
                                          << R"({"category":"design","v":2,"user_id")";
        return log;
    }

    engine::test::TempDir m_dir;
};

TEST_F(CollectorBatchTest, TheBodyIsTheArrayOfTheLinesTheCollectorTakes) {
    const std::filesystem::path log = WriteLog();
    CollectorBatch batch;
    ASSERT_EQ(BuildCollectorBatch(log, false, batch), "");
    EXPECT_FALSE(batch.Gzipped);
    EXPECT_EQ(batch.Events, 4u);
    const nlohmann::json body = nlohmann::json::parse(batch.Body);
    ASSERT_TRUE(body.is_array());
    std::istringstream lines(engine::test::ReadBytes(log));
    std::string line;
    // Both sides are parsed, so spacing and key order do not matter. The bound of 4 keeps to the
    // accepted lines; body.at(4) would throw.
    for (size_t i = 0; i < 4 && std::getline(lines, line); ++i)
        EXPECT_EQ(body.at(i), nlohmann::json::parse(line));
    EXPECT_EQ(body.at(0)["category"], "user");
    EXPECT_EQ(body.at(3)["category"], "session_end");

    const std::vector<std::string> skipped = {
        "analytics_events.jsonl line 5: v: missing",
        "analytics_events.jsonl line 6: category: ",
        "analytics_events.jsonl line 8: not valid JSON",
        "analytics_events.jsonl line 9: cut short (no end of line)",
    };
    ASSERT_EQ(batch.Skipped.size(), skipped.size()) << testing::PrintToString(batch.Skipped);
    for (size_t i = 0; i < skipped.size(); ++i)
        EXPECT_EQ(batch.Skipped[i].rfind(skipped[i], 0), 0u) << batch.Skipped[i];

    EXPECT_NE(BuildCollectorBatch(m_dir.Path() / "none.jsonl", false, batch).find("none.jsonl"),
              std::string::npos);
}

TEST_F(CollectorBatchTest, AGzipBodyHoldsThePlainOneAndIsSignedAsSent) {
    const std::filesystem::path log = WriteLog();
    CollectorBatch plain, zipped;
    ASSERT_EQ(BuildCollectorBatch(log, false, plain), "");
    ASSERT_EQ(BuildCollectorBatch(log, true, zipped), "");
    EXPECT_TRUE(zipped.Gzipped);
    ASSERT_GE(zipped.Body.size(), 2u);
    // The gzip magic bytes. Without the cast, 0x8b in a signed char would be -117, not 139.
    EXPECT_EQ(static_cast<unsigned char>(zipped.Body[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(zipped.Body[1]), 0x8b);
    EXPECT_EQ(Gunzip(zipped.Body), plain.Body);

    for (const CollectorBatch* b : {&plain, &zipped})
        EXPECT_EQ(CollectorAuthorization(b->Body, "16813a12f718bc5c620f56944e1abc3ea13ccbac"),
                  IndependentAuthorization(b->Body, "16813a12f718bc5c620f56944e1abc3ea13ccbac"));
    // Same key, different bytes: the signature covers the compressed body, not the JSON inside it.
    EXPECT_NE(CollectorAuthorization(zipped.Body, "secret"), CollectorAuthorization(plain.Body, "secret"));
}

// Known answers catch a mistake that the two implementations compared above might share.
TEST(CollectorAuthorization, MatchesTheStandardHmacSha256Vectors) {
    // RFC 4231, test cases 1 and 2, in base64.
    EXPECT_EQ(CollectorAuthorization("Hi There", std::string(20, '\x0b')),
              "sDRMYdjbOFNcqK/OrwvxK4gdwgDJgz2nJuk3bC4yz/c=");
    EXPECT_EQ(CollectorAuthorization("what do ya want for nothing?", "Jefe"),
              "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
}

TEST_F(CollectorBatchTest, MoreThanAHundredUniqueValuesInAProgressionPartIsAdvisedAgainst) {
    // The edge of the limit: 100 levels logged twice are 200 events but 100 values, so no advice;
    // 101 levels give one.
    struct Case {
        int levels;
        size_t advice;
    } cases[] = {{100, 0}, {101, 1}};
    for (const Case& c : cases) {
        const std::filesystem::path log = m_dir.Path() / ("log" + std::to_string(c.levels) + ".jsonl");
        Relaunch();
        Analytics::Configure({}, log);
        InitOptions keys;
        keys.GameKey = "game";
        keys.SecretKey = "secret";
        Analytics::Initialize(keys);
        // Twice each: a value seen again is not a new one.
        for (int round = 0; round < 2; ++round)
            for (int level = 1; level <= c.levels; ++level)
                Analytics::AddProgressionEvent(ProgressionStatus::Start, "game", "level",
                                               std::to_string(level));
        Relaunch();
        CollectorBatch batch;
        ASSERT_EQ(BuildCollectorBatch(log, false, batch), "");
        // Has to end the test on a mismatch, as Advice[0] is read next.
        ASSERT_EQ(batch.Advice.size(), c.advice) << c.levels;
        if (c.advice)
            EXPECT_NE(batch.Advice[0].find("progression part 3 has 101 unique values"), std::string::npos);
    }
}

}  // namespace
