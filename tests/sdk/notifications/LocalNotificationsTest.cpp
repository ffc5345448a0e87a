#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sdk/notifications/LocalNotifications.h"
#include "tests/support/WorldFixture.h"

namespace ln = local_notifications;

namespace {
class LocalNotificationsTest : public testing_support::WorldFixture {
protected:
    LocalNotificationsTest() {
        // ctest runs each test in a process of its own, side by side: each needs its own folder.
        dir = std::filesystem::path(POSEWALL_TEST_BINARY_DIR) / "local_notifications" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ln::NotificationCenter::ResetForTests();
    }
    ~LocalNotificationsTest() override { ln::NotificationCenter::ResetForTests(); }
    void WriteSchedule(const std::string& json) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "notifications.json") << json;
    }
    static std::string Schedule(const std::string& id, const std::string& nextId) {
        return R"({"nextId": )" + nextId + R"(, "channels": [{"id": "c"}], "scheduled": [{"id": )" + id +
               R"(, "channel": "c", "fireTime": "2024-03-11 02:00:00"}]})";
    }
    std::filesystem::path dir;
};
}  // namespace

TEST_F(LocalNotificationsTest, IdsThatDoNotFitMarkTheFileDamaged) {
    // The schedule file is outside input: an id that cannot be numbered on from is set aside, never
    // wrapped or overflowed.
    struct Case {
        const char* id;
        const char* nextId;
        bool loads;
    } cases[] = {
        // clang-format off
        {"7", "8", true},
        {"2147483646", "1", true},
        {"7", "-5", true},  // a stale next id: numbering goes on after the highest id
        {"2147483647", "1", false},
        {"4294967301", "1", false},  // would read as 5 in 32 bits
        {"0", "1", false},
        {"-3", "1", false},
        {"7", "2147483648", false},
        // clang-format on
    };
    for (const Case& c : cases) {
        WriteSchedule(Schedule(c.id, c.nextId));
        log().Clear();
        ln::NotificationCenter::SetDataDir(dir);
        EXPECT_EQ(ln::NotificationCenter::Scheduled().size(), c.loads ? 1u : 0u) << c.id << " " << c.nextId;
        EXPECT_EQ(std::filesystem::exists(dir / "notifications.json.damaged"), !c.loads)
            << c.id << " " << c.nextId;
    }
}

TEST_F(LocalNotificationsTest, NumberingStopsAtTheLastIdInsteadOfOverflowing) {
    WriteSchedule(Schedule("2147483645", "1"));
    ln::NotificationCenter::SetDataDir(dir);
    ln::Notification n;
    n.Title = "t";
    EXPECT_EQ(ln::NotificationCenter::SendNotification(n, "c"), 2147483646);
    EXPECT_EQ(ln::NotificationCenter::SendNotification(n, "c"), -1);
    EXPECT_TRUE(log().Contains("no notification ids left", engine::LogLevel::Error));
    EXPECT_EQ(ln::NotificationCenter::Scheduled().size(), 2u);
}
