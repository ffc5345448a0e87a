/*
 * Checks how start-up turns parsed options into configured services. Options go to
 * ConfigureServices, or to ConfigureWorldServices once the fixture has an engine world, and both
 * answer with an empty string on success or with the error that stops start-up. The table of bad
 * profiles serves two tests, split by kind, because remote config profiles are read only by the
 * world step. The configured settings and profiles are process-wide, so tests first load the
 * shipped ones where they need a baseline to compare with.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Startup.h"
#include "engine/core/Application.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "layout/MainScene.h"
#include "sdk/adsim/SimProfile.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/attribution/AttributionService.h"
#include "sdk/notifications/LocalNotifications.h"
#include "sdk/remoteconfig/RemoteConfig.h"
#include "sdk/social/SocialSdk.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WorldFixture.h"

namespace {
// The unnamed stream is closed at the end of its statement, so the text is on disk before the path
// is returned. The name is fixed and lies in the system's temporary folder; the callers remove the
// file themselves.
std::filesystem::path WriteTemp(const std::string& name, const std::string& text) {
    auto p = std::filesystem::temp_directory_path() / ("posewall-startup-" + name);
    std::ofstream(p) << text;
    return p;
}
}  // namespace

TEST(Startup, ShippedSettingsAndProfilesLoad) {
    // Echoing is a process-wide switch, so it is turned on again at the end of the test.
    engine::Log::SetEchoToStderr(false);
    app::Options o = app::ParseOptions({}).options;
    // An empty string means success. The second argument is the data directory, left empty here
    // because this test reads nothing back from one.
    EXPECT_EQ(app::ConfigureServices(o, {}), "");
    EXPECT_TRUE(engine::BuildSettings::Current().Has("analytics.game_key"));
    // The package identifier comes from the settings file alone.
    EXPECT_FALSE(engine::Application::Identifier().empty());
    // Comparing with the settings value shows that the identifier is the one configured, where the
    // check above shows only that there is one.
    EXPECT_EQ(engine::Application::Identifier(),
              engine::BuildSettings::Current().GetString("app.identifier"));
    engine::Log::SetEchoToStderr(true);
}

TEST(Startup, BadInputIsAClearErrorThatNamesIt) {
    // The arguments to parse, and a part of the message they must lead to: the bad file's path, or
    // the reason.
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
        // Parsing has to succeed in every case, even for the unknown service "weather". File
        // contents and service names are judged only by ConfigureServices, so the error must come
        // from there.
        app::ParseResult r = app::ParseOptions(c.args);
        ASSERT_TRUE(r.error.empty()) << r.error;
        std::string error = app::ConfigureServices(r.options, {});
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
    std::filesystem::remove(bad);
}

TEST(Startup, ALaunchReminderThatIsNotScheduledIsAWarning) {
    namespace ln = local_notifications;
    // The folder is named after the running test and emptied first. A reminder left by an earlier
    // run could otherwise count as scheduled and hide the expected warning.
    const auto dir = std::filesystem::path(POSEWALL_TEST_BINARY_DIR) /
                     ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::LogCapture log;
    // This first pass names no launch notification. It comes before the reminder is sent because
    // the later passes look for scheduled reminders in this same folder.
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
        // Only one reminder was sent into an emptied folder, so the id after it belongs to none.
        // If the reminder got id 1, launching from 1 must be silent and launching from 2 must
        // warn.
        bool warned;
    } cases[] = {{id, false}, {id + 1, true}};
    for (const Case& c : cases) {
        // Cleared for each case, so a warning from the case before is not counted again.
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
    // The notification centre keeps its state in statics that outlive the test. Its folder and
    // launch id are reset before the folder is deleted, so later tests do not start from them.
    ln::NotificationCenter::SetDataDir({});
    ln::NotificationCenter::SetLaunchNotification(std::nullopt);
    std::filesystem::remove_all(dir);
}

namespace {
using testing_support::Nested;
using testing_support::TestFolder;
using testing_support::WriteTestFile;

// The shipped settings with one section's member changed or taken out.
std::string SettingsWith(const char* section, const char* key, const nlohmann::json* value) {
    std::string problem;
    // The shipped file is read afresh on each call, so one case's change never carries over into
    // the next.
    nlohmann::json s = *engine::ReadJsonFile(engine::BuildSettings::DefaultPath(), problem);
    // A null pointer takes the key out and any other pointer sets its value. A key that is missing
    // and a key that is an empty string can thus be tested apart, though both must give the same
    // message.
    if (value)
        s[section][key] = *value;
    else
        s[section].erase(key);
    return s.dump();
}
}  // namespace

TEST(Startup, SettingsThatCannotBeUsedStopStartUpNamingTheFileAndWhy) {
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    const auto dir = TestFolder();
    const nlohmann::json empty = "";
    // The first value is neither hexadecimal nor 32 characters long. The second is made of valid
    // digits but has 39 of them, one short of 40, so only the length check can refuse it.
    const nlohmann::json wordKey = "posewall-game-key", shortSecret = std::string(39, 'a');
    // Each case is the full text of a settings file and the reason expected for refusing it. 1e309
    // is beyond the largest double, about 1.8e308, and 100000 levels of nesting are far over the
    // limit of 64.
    struct Case {
        std::string text;
        std::string expect;
    } cases[] = {
        {"{}",
         "required keys missing or empty: analytics.game_key, analytics.secret_key, attribution.api_key"},
        {SettingsWith("attribution", "api_key", nullptr),
         "required keys missing or empty: attribution.api_key"},
        {SettingsWith("analytics", "secret_key", &empty),
         "required keys missing or empty: analytics.secret_key"},
        // The keys are of the collector's form; one of another form is refused, never sent.
        {SettingsWith("analytics", "game_key", &wordKey),
         "analytics.game_key must be 32 hexadecimal characters"},
        {SettingsWith("analytics", "secret_key", &shortSecret),
         "analytics.secret_key must be 40 hexadecimal characters"},
        {R"({"ads": {"limit": 1e309}})", "a number out of range"},
        {Nested(100000, true), "nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        app::Options o;
        o.settingsFile = WriteTestFile(dir, "settings.json", c.text);
        std::string error = app::ConfigureServices(o, {});
        // The prefix, the path and the reason are searched for as one string, so the reason must
        // follow directly after the name of the file it is about.
        EXPECT_NE(error.find("build settings " + o.settingsFile->string() + ": " + c.expect),
                  std::string::npos)
            << error;
    }
    engine::Log::SetEchoToStderr(true);
}

// One profile text that must be refused. The kind is also the key under which the file is put into
// the options.
struct ProfileCase {
    const char* kind;
    std::string text;
    std::string expect;  // after "<kind> profile <file>"
};

// A bad profile is reported once, in the message that stops start-up: nothing said about keeping a
// default, and nothing in the log.
void ExpectRefused(const ProfileCase& c, const std::string& error, const engine::LogCapture& log,
                   const std::filesystem::path& file) {
    // The option key is "remoteconfig" but the message spells it as two words; the other kinds
    // appear in messages as they are written in the options.
    const std::string name = std::string(c.kind) == "remoteconfig" ? "remote config" : c.kind;
    EXPECT_NE(error.find(name + " profile " + file.string() + ":"), std::string::npos) << error;
    // The expected text may span lines. The ads case with two values out of range expects both
    // complaints, on separate lines of one message.
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    EXPECT_EQ(error.find("kept"), std::string::npos) << error;
    EXPECT_EQ(error.find("defaults used"), std::string::npos) << error;
    // Only lines that mention the profile's path count as a second report, so other log output
    // during configuration is allowed.
    for (const engine::LogLine& line : log.Lines())
        EXPECT_EQ(line.text.find(file.string()), std::string::npos) << line.text;
}

// The table is built on the first call and then shared by reference, so the very deep texts are
// generated once. Misspelled keys sit at different depths to check that the message gives the full
// path, such as networks.admob.formats.banner.fill_rat. Deep link data has a size limit besides
// the depth limit: 100000 levels run into the 65536 bytes first, while 100 levels fit and are
// refused for passing 64 levels.
const std::vector<ProfileCase>& BadProfiles() {
    static const std::vector<ProfileCase> cases = {
        {"analytics", R"({"remoteConfig": []})", "unknown key \"remoteConfig\""},
        {"analytics", R"({"remoteConfigs": [{"afterSeconds": 1, "value": {}}]})",
         "unknown key \"remoteConfigs[0].value\""},
        {"attribution", R"({"deferredDeeplink": {"answer": true, "delay": 2}})",
         "unknown key \"deferredDeeplink.delay\""},
        {"attribution", R"({"deferredDeeplink": {"data": )" + Nested(100000, true) + "}}",
         "over the size limit of 65536 bytes"},
        {"attribution", R"({"deferredDeeplink": {"data": )" + Nested(100, true) + "}}",
         "nested deeper than 64 levels"},
        {"ads", R"({"networks": {"admob": {"formats": {"banner": {"fill_rat": 0.5}}}}})",
         "unknown key \"networks.admob.formats.banner.fill_rat\""},
        {"ads", R"({"networks": {"admbo": {}}})", "unknown key \"networks.admbo\""},
        {"ads", R"({"networks": {"unityads": {"formats": {"rewardd": {}}}}})",
         "unknown key \"networks.unityads.formats.rewardd\""},
        {"ads", R"({"networks": {"admob": {"init_delay": -1, "formats": {"banner": {"fill_rate": 2}}}}})",
         "networks.admob.init_delay must be a number from 0 to 3600\n  "
         "networks.admob.formats.banner.fill_rate must be a number from 0 to 1"},
        {"ads", Nested(100000), "nested deeper than 64 levels"},
        {"ads", "", "empty"},
        {"remoteconfig", R"({"fetch_dealy": 0})", "unknown key \"fetch_dealy\""},
        {"remoteconfig", R"({"values": {"ad_banner": )" + Nested(100000, true) + "}}",
         "nested deeper than 64 levels"},
    };
    return cases;
}

TEST(Startup, ABadProfileOfAnyKindStopsStartUpWithOneMessage) {
    engine::Log::SetEchoToStderr(false);
    const auto dir = TestFolder();
    for (const ProfileCase& c : BadProfiles()) {
        if (std::string(c.kind) == "remoteconfig") continue;  // read once the world exists
        // Cut to 60 characters because some texts are 100000 levels deep and would flood a failure
        // message.
        SCOPED_TRACE(c.text.substr(0, 60));
        // A new capture for each case, so the log check sees only what this profile caused.
        engine::LogCapture log;
        app::Options o;
        o.profiles[c.kind] = WriteTestFile(dir, std::string(c.kind) + ".json", c.text);
        // The log is passed by reference and read inside the call, which starts only after
        // ConfigureServices has returned, so it holds everything the configuration wrote.
        ExpectRefused(c, app::ConfigureServices(o, {}), log, o.profiles[c.kind]);
    }
    engine::Log::SetEchoToStderr(true);
}

TEST(Startup, AProfileChangesOnlyWhatItNamesAndKeepsTheShippedRest) {
    engine::Log::SetEchoToStderr(false);
    const auto dir = TestFolder();
    app::Options shipped;
    ASSERT_EQ(app::ConfigureServices(shipped, {}), "");
    // The shipped profiles are copied by value here because each later ConfigureServices call can
    // change the ones in use.
    const adsim::NetworkProfile admob = adsim::SimProfiles::Network("admob");
    const adsim::NetworkProfile unity = adsim::SimProfiles::Network("unityads");
    const attribution::Profile deeplink = attribution::AttributionService::CurrentProfile();
    // The comparison below needs a shipped rate under 1; otherwise a network left filling every
    // request could not be told from the shipped one.
    ASSERT_LT(admob.Format("banner").fillRate, 1.0);

    app::Options o;
    // An empty object names nothing, so both networks must come out exactly as shipped.
    o.profiles["ads"] = WriteTestFile(dir, "ads.json", "{}");
    ASSERT_EQ(app::ConfigureServices(o, {}), "");
    EXPECT_DOUBLE_EQ(adsim::SimProfiles::Network("admob").Format("banner").fillRate,
                     admob.Format("banner").fillRate);
    EXPECT_DOUBLE_EQ(adsim::SimProfiles::Network("unityads").Format("rewarded").fillRate,
                     unity.Format("rewarded").fillRate);

    // Only one number of one format changes. The checks that follow widen step by step: the same
    // format's load time, another format, the network's own delay and adapters, then the other
    // network.
    o.profiles["ads"] = WriteTestFile(dir, "ads.json", R"({"networks": {"admob": {"formats": {
        "banner": {"fill_rate": 0.25}}}}})");
    o.profiles["attribution"] =
        WriteTestFile(dir, "attribution.json", R"({"deferredDeeplink": {"delaySeconds": 4}})");
    ASSERT_EQ(app::ConfigureServices(o, {}), "");
    // Looked up after the new configuration, so it shows the changed profile, while admob still
    // holds the shipped copy.
    const adsim::NetworkProfile& changed = adsim::SimProfiles::Network("admob");
    EXPECT_DOUBLE_EQ(changed.Format("banner").fillRate, 0.25);
    EXPECT_DOUBLE_EQ(changed.Format("banner").loadTime.max, admob.Format("banner").loadTime.max);
    EXPECT_DOUBLE_EQ(changed.Format("interstitial").fillRate, admob.Format("interstitial").fillRate);
    EXPECT_DOUBLE_EQ(changed.initDelay, admob.initDelay);
    EXPECT_EQ(changed.adapters.size(), admob.adapters.size());
    EXPECT_DOUBLE_EQ(adsim::SimProfiles::Network("unityads").initDelay, unity.initDelay);
    // The file sets the delay alone, so the answer takes 4 seconds and the deep link itself stays
    // the shipped one.
    EXPECT_DOUBLE_EQ(attribution::AttributionService::CurrentProfile().answerDelaySeconds, 4.0);
    EXPECT_EQ(attribution::AttributionService::CurrentProfile().deferredDeeplink, deeplink.deferredDeeplink);
    engine::Log::SetEchoToStderr(true);
}

// Adds nothing to the shared fixture; it gives these tests a running world and a suite name of
// their own.
class WorldStartup : public testing_support::WorldFixture {};

TEST_F(WorldStartup, ShippedSettingsStartTheSocialSdk) {
    ASSERT_EQ(app::ConfigureServices(app::ParseOptions({}).options, {}), "");
    // Scenes are loaded by name, so they have to be registered before "Main" is asked for.
    layout::RegisterScenes();
    engine::SceneManager::LoadScene("Main");
    RunSeconds(1);
    EXPECT_TRUE(social_sdk::SocialSdk::IsInitialized());
    // Exactly one activation: a start that ran twice would fail here even though the SDK reports
    // itself initialized.
    EXPECT_EQ(social_sdk::SocialSdk::Recorded().activations, 1);
    EXPECT_FALSE(log().Contains("no app id"));
}

TEST_F(WorldStartup, ABadRemoteConfigProfileStopsStartUpWithOneMessage) {
    const auto dir = TestFolder();
    for (const ProfileCase& c : BadProfiles()) {
        if (std::string(c.kind) != "remoteconfig") continue;
        SCOPED_TRACE(c.text.substr(0, 60));
        // The fixture has one log for the whole test, so it is emptied between cases instead of
        // being replaced.
        log().Clear();
        app::Options o;
        o.profiles[c.kind] = WriteTestFile(dir, "remoteconfig.json", c.text);
        ExpectRefused(c, app::ConfigureWorldServices(o, {}), log(), o.profiles[c.kind]);
    }
}

TEST_F(WorldStartup, ARemoteConfigProfileKeepsTheShippedValuesItDoesNotName) {
    const auto dir = TestFolder();
    app::Options o;
    // The shipped profile is loaded first to have its fetch delay as the value to compare with.
    ASSERT_EQ(app::ConfigureWorldServices(o, {}), "");
    const double shippedFetchDelay = remoteconfig::Profile().fetchDelay;
    // Names the fetch outcome only, so the delay must stay at the shipped value read above.
    o.profiles["remoteconfig"] = WriteTestFile(dir, "remoteconfig.json", R"({"fetch": "throttled"})");
    ASSERT_EQ(app::ConfigureWorldServices(o, {}), "");
    EXPECT_EQ(remoteconfig::Profile().fetch, "throttled");
    EXPECT_DOUBLE_EQ(remoteconfig::Profile().fetchDelay, shippedFetchDelay);
}

TEST_F(WorldStartup, RemoteConfigProfileErrorsNameTheFile) {
    auto bad = WriteTemp("rc-bad.json", "[1, 2");
    app::ParseResult r = app::ParseOptions({"--profile", "remoteconfig=" + bad.string()});
    ASSERT_TRUE(r.error.empty());
    // The array in the file is never closed, so reading it fails, and the message must hold the
    // path for the user to find it.
    EXPECT_NE(app::ConfigureWorldServices(r.options, {}).find(bad.string()), std::string::npos);
    // Configuring again without the bad profile must succeed, which shows that the failed attempt
    // leaves no error behind.
    EXPECT_EQ(app::ConfigureWorldServices(app::ParseOptions({}).options, {}), "");
    std::filesystem::remove(bad);
}

TEST_F(WorldStartup, TheRemoteConfigServiceKeepsItsEventsInALogOfItsOwn) {
    engine::test::TempDir dir;
    const app::Options o = app::ParseOptions({}).options;
    // Both steps get the same data directory, so the two event logs lie side by side and a mix-up
    // between them would show.
    ASSERT_EQ(app::ConfigureServices(o, dir.Path()), "");
    ASSERT_EQ(app::ConfigureWorldServices(o, dir.Path()), "");
    layout::RegisterScenes();
    engine::SceneManager::LoadScene("Main");
    RunSeconds(3);
    Relaunch();  // closes its log
    // The log file setting is static, so it is cleared to keep later tests from writing into this
    // test's folder.
    remoteconfig::Analytics::SetLogFile({});

    const std::string own = engine::test::ReadBytes(dir.Path() / remoteconfig::Analytics::EventLogFileName);
    // The separation is checked from both sides: the service's own event is in its own log, and
    // the analytics log has user events but no mention of the service.
    EXPECT_NE(own.find("\"[quorra]init ads\""), std::string::npos) << own;
    const std::string analytics =
        engine::test::ReadBytes(dir.Path() / sdk::analytics::Analytics::EventLogFileName);
    EXPECT_NE(analytics.find("\"category\":\"user\""), std::string::npos) << analytics;
    EXPECT_EQ(analytics.find("remoteconfig"), std::string::npos) << analytics;
}
