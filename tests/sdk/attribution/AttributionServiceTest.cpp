#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Resources.h"
#include "sdk/attribution/AttributionService.h"
#include "tests/support/WorldFixture.h"

using namespace attribution;

namespace {
class AttributionServiceTest : public testing_support::WorldFixture {
protected:
    AttributionServiceTest() { AttributionService::ResetForTests(); }
    ~AttributionServiceTest() override { AttributionService::ResetForTests(); }
};
}  // namespace

TEST_F(AttributionServiceTest, AnswersFromTheProfileAfterItsDelayOrNever) {
    AttributionService::SetProfile({DeeplinkData{{"b", "2"}, {"a", "1"}}, 0.5});
    AttributionService* s = AttributionService::GetInstance("KEY");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(AttributionService::GetInstance("KEY"), s);
    std::optional<DeeplinkData> got;
    s->GetDeferredDeeplink([&](const DeeplinkData& d) { got = d; });
    RunSeconds(0.45);
    EXPECT_FALSE(got);
    RunSeconds(0.1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->front().first, "b");  // delivery order kept

    AttributionService::SetProfile({std::nullopt, 0.0});
    bool answered = false;
    s->GetDeferredDeeplink([&](const DeeplinkData&) { answered = true; });
    RunSeconds(5);
    EXPECT_FALSE(answered);
    EXPECT_EQ(AttributionService::Recorded().deeplinkRequests, 2);
}

TEST_F(AttributionServiceTest, ProfilesLoadInFileOrderAndBadOnesAreRefused) {
    ASSERT_TRUE(AttributionService::LoadProfile("Simulation/attribution"));
    const auto& data = *AttributionService::CurrentProfile().deferredDeeplink;
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.front().first, "clicked_tenjin_link");

    EXPECT_TRUE(AttributionService::ApplyProfileJson(
        nlohmann::ordered_json::parse(R"({"deferredDeeplink": {"answer": false}})")));
    EXPECT_FALSE(AttributionService::CurrentProfile().deferredDeeplink);
    EXPECT_FALSE(AttributionService::ApplyProfileJson(nlohmann::ordered_json::parse(R"({"other": 1})")));
    EXPECT_FALSE(AttributionService::CurrentProfile().deferredDeeplink);  // unchanged
    EXPECT_FALSE(AttributionService::LoadProfile("Simulation/none"));
    EXPECT_TRUE(log().Contains("no simulation profile", engine::LogLevel::Error));
}

TEST_F(AttributionServiceTest, CallLogNeverHoldsTheKey) {
    auto dir = std::filesystem::path(POSEWALL_TEST_BINARY_DIR) / "attribution";
    std::filesystem::remove_all(dir);
    AttributionService::SetDataDir(dir);
    AttributionService* s = AttributionService::GetInstance("SECRETKEY123");
    s->SetAppStoreType(AppStoreType::GooglePlay);
    s->Connect();
    auto text = engine::ReadFile(dir / "attribution.log");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "GetInstance\nSetAppStoreType GooglePlay\nConnect\n");
    EXPECT_FALSE(log().Contains("SECRETKEY123"));
    EXPECT_EQ(AttributionService::GetInstance(""), nullptr);
}
