/*
 * Tests the simulated attribution service: a profile decides whether and when a deferred deeplink
 * is answered, and instances are fetched by key. Requests are answered on the world's clock, so
 * the tests step time to see a callback arrive or stay away. Profiles come from code, a file or
 * JSON, and a bad document must leave the current one as it was. The last test reads back the log
 * of calls and checks that the key is not in it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Resources.h"
#include "sdk/attribution/AttributionService.h"
#include "tests/support/WorldFixture.h"

using namespace attribution;

namespace {
class AttributionServiceTest : public testing_support::WorldFixture {
protected:
};
}  // namespace

TEST_F(AttributionServiceTest, AnswersFromTheProfileAfterItsDelayOrNever) {
    AttributionService::SetProfile({DeeplinkData{{"b", "2"}, {"a", "1"}}, 0.5});
    AttributionService* s = AttributionService::GetInstance("KEY");
    ASSERT_NE(s, nullptr);
    // A second request with the same key gives the same instance.
    EXPECT_EQ(AttributionService::GetInstance("KEY"), s);
    std::optional<DeeplinkData> got;
    s->GetDeferredDeeplink([&](const DeeplinkData& d) { got = d; });
    // The answer is due at 0.5 s: at 0.45 s there is none yet, and at 0.55 s it has arrived.
    RunSeconds(0.45);
    EXPECT_FALSE(got);
    RunSeconds(0.1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->front().first, "b");  // delivery order kept

    // A profile without data never answers, even with a delay of 0. The request is still counted,
    // so the total below is 2.
    AttributionService::SetProfile({std::nullopt, 0.0});
    bool answered = false;
    s->GetDeferredDeeplink([&](const DeeplinkData&) { answered = true; });
    RunSeconds(5);
    EXPECT_FALSE(answered);
    EXPECT_EQ(AttributionService::Recorded().deeplinkRequests, 2);
}

TEST_F(AttributionServiceTest, ProfilesLoadInFileOrderAndBadOnesAreRefused) {
    ASSERT_TRUE(AttributionService::LoadProfileFile(AttributionService::ShippedProfilePath()));
    const auto& data = *AttributionService::CurrentProfile().deferredDeeplink;
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.front().first, "clicked_tenjin_link");
    const double shippedDelay = AttributionService::CurrentProfile().answerDelaySeconds;

    // A document changes only what it names: answer false removes the deeplink data, while the
    // delay of the shipped profile stays.
    EXPECT_TRUE(AttributionService::ApplyProfileJson(
        nlohmann::ordered_json::parse(R"({"deferredDeeplink": {"answer": false}})")));
    EXPECT_FALSE(AttributionService::CurrentProfile().deferredDeeplink);
    EXPECT_DOUBLE_EQ(AttributionService::CurrentProfile().answerDelaySeconds, shippedDelay);

    struct Case {
        const char* doc;
        const char* problem;
    } cases[] = {
        {R"({"other": 1})", "unknown key \"other\""},
        {R"({"deferredDeeplink": {"answer": true, "dat": {}}})", "unknown key \"deferredDeeplink.dat\""},
        {R"({"deferredDeeplink": {"answer": "yes"}})", "deferredDeeplink.answer must be true or false"},
        {R"({"deferredDeeplink": {"delaySeconds": -1}})", "deferredDeeplink.delaySeconds must be a number"},
        {R"({"deferredDeeplink": {"data": ["a"]}})", "deferredDeeplink.data must be an object"},
        {R"([])", "must hold a JSON object"},
    };
    // Each document must be refused as a whole. The second one also says answer true, so applying
    // it in part would change the profile that the last check of the loop expects to be empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        std::vector<std::string> errors;
        EXPECT_FALSE(AttributionService::ApplyProfileJson(nlohmann::ordered_json::parse(c.doc), &errors));
        // Stops this test if the count is wrong, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
        EXPECT_FALSE(AttributionService::CurrentProfile().deferredDeeplink);  // unchanged
    }
    std::vector<std::string> errors;
    EXPECT_FALSE(AttributionService::LoadProfileFile("/nonexistent/attribution.json", &errors));
    EXPECT_EQ(errors, std::vector<std::string>{"file not found"});
    EXPECT_TRUE(log().Lines().empty());  // the caller reports
}

TEST_F(AttributionServiceTest, CallLogNeverHoldsTheKey) {
    auto dir = std::filesystem::path(POSEWALL_TEST_BINARY_DIR) / "attribution";
    // The log is compared as a whole below, so lines left by an earlier run must go first.
    std::filesystem::remove_all(dir);
    // Set before GetInstance, because that call is the first line expected in the log.
    AttributionService::SetDataDir(dir);
    AttributionService* s = AttributionService::GetInstance("SECRETKEY123");
    s->SetAppStoreType(AppStoreType::GooglePlay);
    s->Connect();
    auto text = engine::ReadFile(dir / "attribution.log");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "GetInstance\nSetAppStoreType GooglePlay\nConnect\n");
    EXPECT_FALSE(log().Contains("SECRETKEY123"));
    // An empty key gives no instance.
    EXPECT_EQ(AttributionService::GetInstance(""), nullptr);
}
