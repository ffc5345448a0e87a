#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Startup.h"
#include "engine/core/Application.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Log.h"
#include "layout/MainScene.h"
#include "sdk/notifications/LocalNotifications.h"
#include "sdk/social/SocialSdk.h"
#include "tests/support/WorldFixture.h"

namespace {
std::filesystem::path WriteTemp(const std::string& name, const std::string& text) {
    auto p = std::filesystem::temp_directory_path() / ("posewall-startup-" + name);
    std::ofstream(p) << text;
    return p;
}
}  // namespace

TEST(Startup, ShippedSettingsAndProfilesLoad) {
    engine::Log::SetEchoToStderr(false);
    app::Options o = app::ParseOptions({}).options;
    EXPECT_EQ(app::ConfigureServices(o, {}), "");
    EXPECT_TRUE(engine::BuildSettings::Current().Has("analytics.game_key"));
    // The package identifier comes from the settings file alone.
    EXPECT_FALSE(engine::Application::Identifier().empty());
    EXPECT_EQ(engine::Application::Identifier(),
              engine::BuildSettings::Current().GetString("app.identifier"));
    engine::Log::SetEchoToStderr(true);
}

TEST(Startup, BadInputIsAClearErrorThatNamesIt) {
    struct Case {
        std::vector<std::string> args;
        std::string expect;
    };
    auto bad = WriteTemp("bad.json", "{not json");
    const Case cases[] = {
        {{"--settings", bad.string()}, bad.string()},
        {{"--settings", "/nonexistent/settings.json"}, "not found"},
        {{"--profile", "analytics=" + bad.string()}, bad.string()},
        {{"--profile", "weather=x.json"}, "no stand-in service named 'weather'"},
        {{"--profile", "ads=" + bad.string()}, bad.string()},
    };
    for (const Case& c : cases) {
        app::ParseResult r = app::ParseOptions(c.args);
        ASSERT_TRUE(r.error.empty()) << r.error;
        std::string error = app::ConfigureServices(r.options, {});
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
    std::filesystem::remove(bad);
}

TEST(Startup, ALaunchReminderThatIsNotScheduledIsAWarning) {
    namespace ln = local_notifications;
    const auto dir = std::filesystem::path(POSEWALL_TEST_BINARY_DIR) /
                     ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::LogCapture log;
    ASSERT_EQ(app::ConfigureServices(app::ParseOptions({}).options, dir), "");
    ln::NotificationChannel channel;
    channel.Id = "daily";
    ln::NotificationCenter::RegisterNotificationChannel(channel);
    ln::Notification reminder;
    reminder.Title = "Come back";
    const int32_t id = ln::NotificationCenter::SendNotification(reminder, "daily");
    ASSERT_GT(id, 0);

    struct Case {
        int32_t launch;
        bool warned;
    } cases[] = {{id, false}, {id + 1, true}};
    for (const Case& c : cases) {
        log.Clear();
        app::ParseResult r = app::ParseOptions({"--launch-notification", std::to_string(c.launch)});
        ASSERT_EQ(app::ConfigureServices(r.options, dir), "");
        const std::string warning = "--launch-notification " + std::to_string(c.launch) +
                                    ": no reminder with that id is scheduled in " + dir.string();
        EXPECT_EQ(log.Contains(warning, engine::LogLevel::Warning), c.warned) << c.launch;
        // The program still starts as opened from it.
        ASSERT_TRUE(ln::NotificationCenter::GetLastNotificationIntent());
        EXPECT_EQ(ln::NotificationCenter::GetLastNotificationIntent()->Id, c.launch);
    }
    ln::NotificationCenter::SetDataDir({});
    ln::NotificationCenter::SetLaunchNotification(std::nullopt);
    std::filesystem::remove_all(dir);
}

class WorldStartup : public testing_support::WorldFixture {};

TEST_F(WorldStartup, ShippedSettingsStartTheSocialSdk) {
    social_sdk::SocialSdk::ResetForTests();
    ASSERT_EQ(app::ConfigureServices(app::ParseOptions({}).options, {}), "");
    layout::RegisterScenes();
    engine::SceneManager::LoadScene("Main");
    RunSeconds(1);
    EXPECT_TRUE(social_sdk::SocialSdk::IsInitialized());
    EXPECT_EQ(social_sdk::SocialSdk::Recorded().activations, 1);
    EXPECT_FALSE(log().Contains("no app id"));
    social_sdk::SocialSdk::ResetForTests();
}

TEST_F(WorldStartup, RemoteConfigProfileErrorsNameTheFile) {
    auto bad = WriteTemp("rc-bad.json", "[1, 2");
    app::ParseResult r = app::ParseOptions({"--profile", "remoteconfig=" + bad.string()});
    ASSERT_TRUE(r.error.empty());
    EXPECT_NE(app::ConfigureWorldServices(r.options, {}).find(bad.string()), std::string::npos);
    EXPECT_EQ(app::ConfigureWorldServices(app::ParseOptions({}).options, {}), "");
    std::filesystem::remove(bad);
}
