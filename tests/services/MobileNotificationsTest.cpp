/*
 * Puts the daily-reminder component through simulated app starts and checks the schedule that the
 * notification centre holds and keeps on disk. The usual path is to pin the local clock and its
 * zone, call StartApp, and read the centre's schedule once the component has had a frame to run.
 * The centre and the clock are reached through static calls, so order counts: Relaunch comes
 * first, then the data directory, then the launch notification, then the component. The last test
 * stands apart and checks the UTC+8 time and the conversion to epoch seconds on their own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "analytics/GAWrapper.h"
#include "engine/core/GameObject.h"
#include "engine/core/WallClock.h"
#include "sdk/notifications/LocalNotifications.h"
#include "services/MobileNotifications.h"
#include "services/UTC.h"
#include "tests/analytics/AnalyticsFixture.h"

using engine::DateTime;
using engine::WallClock;
namespace ln = local_notifications;

namespace {
class MobileNotificationsTest : public testing_support::AnalyticsFixture {
protected:
    MobileNotificationsTest() {
        // The test's own name in the path keeps the schedules of different tests apart.
        dir = std::filesystem::path(POSEWALL_TEST_BINARY_DIR) / "notifications" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Reminders left by an earlier run of the same test would otherwise be read back at the
        // first start.
        std::filesystem::remove_all(dir);
        ln::NotificationCenter::SetDataDir(dir);
    }
    // One start of the app: a fresh process reads the schedule back from the data directory.
    void StartApp() {
        // Must come before SetDataDir, so that the schedule is read into the new process and not
        // into the one being left.
        Relaunch();
        ln::NotificationCenter::SetDataDir(dir);
        ln::NotificationCenter::SetLaunchNotification(std::nullopt);  // opened normally
        engine::GameObject::Create("MobileNotifications")->AddComponent<MobileNotifications>();
        // Scheduling happens in this frame, not inside AddComponent, so a test that needs other
        // Messages can set them between the two.
        RunFrames(1);
    }
    // Stays the same across the relaunches of one test, standing in for the device's storage.
    std::filesystem::path dir;
};
}  // namespace

// The first reminder falls at 02:00 on the day after the current UTC+8 date. In the first case
// 20:30 at UTC-5 is 01:30 UTC on the 11th, which is 09:30 on the 11th in UTC+8, so it fires on the
// 12th. In the third case it is 00:01 on the 11th, and the 02:00 still ahead on that day is passed
// over for the 12th.
TEST_F(MobileNotificationsTest, FireTimesFollowTheUtcPlus8DateInEveryZone) {
    struct Case {
        const char* what;
        DateTime local;
        // Minutes east of UTC, so -300 is UTC-5.
        int offsetMinutes;
        DateTime firstFire;
    } cases[] = {
        {"UTC-5 evening is the next day in UTC+8", {2024, 3, 10, 20, 30, 0}, -300, {2024, 3, 12, 2, 0, 0}},
        {"UTC+8 just before midnight", {2024, 3, 10, 23, 59, 0}, 480, {2024, 3, 11, 2, 0, 0}},
        {"UTC+8 just after midnight", {2024, 3, 11, 0, 1, 0}, 480, {2024, 3, 12, 2, 0, 0}},
    };
    // The cases share one directory and nothing is cleared between them, so a count of five also
    // shows that each start replaces the reminders of the one before.
    for (const Case& c : cases) {
        WallClock::SetFixedLocal(c.local, c.offsetMinutes);
        StartApp();
        const auto& s = ln::NotificationCenter::Scheduled();
        ASSERT_EQ(s.size(), 5u) << c.what;
        for (int i = 0; i < 5; ++i) {
            // Message i starts i days after the first and then repeats daily (86400 s).
            EXPECT_EQ(s[i].Content.FireTime, c.firstFire.AddDays(i)) << c.what << " #" << i;
            EXPECT_EQ(s[i].Content.RepeatIntervalSeconds, 86400) << c.what;
            EXPECT_EQ(s[i].ChannelId, "channel_id");
            EXPECT_EQ(s[i].Content.LargeIcon, "icon_0");
            EXPECT_EQ(s[i].Content.Title, MobileNotifications::BuiltInMessages()[i].Title);
        }
    }
}

TEST_F(MobileNotificationsTest, TwoStartsOnOneDayLeaveFive) {
    WallClock::SetFixedLocal({2024, 3, 10, 9, 0, 0}, 60);
    StartApp();
    // 18:00 at UTC+1 is already 01:00 on the 11th in UTC+8, while 09:00 was 16:00 on the 10th. The
    // two starts share a local day but not a UTC+8 date, so the second has new times to schedule
    // and must drop the old ones.
    WallClock::SetFixedLocal({2024, 3, 10, 18, 0, 0}, 60);
    StartApp();
    EXPECT_EQ(ln::NotificationCenter::Scheduled().size(), 5u);
    EXPECT_EQ(ln::NotificationCenter::CancelAllCount(), 1);  // counted per process
    ASSERT_EQ(ln::NotificationCenter::Channels().size(), 1u);
    const auto& ch = ln::NotificationCenter::Channels()[0];
    EXPECT_EQ(ch.Name, "Default Channel");
    EXPECT_EQ(ch.Description, "Generic notifications");
    EXPECT_EQ(ch.Importance, ln::ImportanceLevel::High);
    EXPECT_TRUE(ch.EnableVibration);
    EXPECT_FALSE(ch.CanShowBadge);
    EXPECT_FALSE(ch.CanBypassDnd);
    EXPECT_FALSE(ch.EnableLights);
    EXPECT_TRUE(ch.VibrationPattern.empty());
    EXPECT_EQ(ch.LockScreenVisibility, ln::Visibility::Private);
    // Every other setting of a reminder stays at its zero value.
    for (const auto& s : ln::NotificationCenter::Scheduled()) {
        EXPECT_EQ(s.Content.SmallIcon, "");
        EXPECT_EQ(s.Content.Group, "");
        EXPECT_FALSE(s.Content.ShouldAutoCancel);
        EXPECT_FALSE(s.Content.ShowTimestamp);
    }
}

TEST_F(MobileNotificationsTest, ScheduleSurvivesARestartAndCanBeListed) {
    WallClock::SetFixedLocal({2024, 3, 10, 9, 0, 0}, 0);
    StartApp();
    Relaunch();
    // With no directory to read from, whatever was still listed could only have come from memory;
    // the real directory is set again below to show that the file holds it all.
    ln::NotificationCenter::SetDataDir({});
    EXPECT_TRUE(ln::NotificationCenter::Scheduled().empty()) << "nothing kept in memory";
    ln::NotificationCenter::SetDataDir(dir);
    ASSERT_EQ(ln::NotificationCenter::Scheduled().size(), 5u);
    // This text has characters outside ASCII, which must come through the file unchanged.
    EXPECT_EQ(ln::NotificationCenter::Scheduled()[3].Content.Text,
              "\U0001F4E6Don\u2019t let the goods fall out!");
    // The schedule is written to a temporary file and then renamed, so a finished write leaves no
    // such file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "notifications.json.tmp"));

    std::vector<std::string> lines;
    ASSERT_EQ(ln::ListScheduled(dir, lines), "");
    ASSERT_EQ(lines.size(), 5u);
    // 09:00 UTC is 17:00 on the 10th in UTC+8, which puts the first reminder on the 11th; the
    // interval of 86400 s is listed as one day.
    EXPECT_NE(lines[0].find("2024-03-11 02:00:00 every 1 day(s) [channel_id] Time to relax your brain!"),
              std::string::npos)
        << lines[0];
    // A directory without a schedule counts as an empty one, not as an error. The vector still
    // holds the five lines of the call above, so finding it empty shows that ListScheduled clears
    // it.
    EXPECT_EQ(ln::ListScheduled(dir / "elsewhere", lines), "");
    EXPECT_TRUE(lines.empty());
}

TEST_F(MobileNotificationsTest, DamagedScheduleIsSetAsideNotOverwritten) {
    std::filesystem::create_directories(dir);
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // SetDataDir reads it.
    std::ofstream(dir / "notifications.json") << "{ not json";
    ln::NotificationCenter::SetDataDir(dir);
    EXPECT_TRUE(log().Contains("cannot be used (not valid JSON", engine::LogLevel::Error));
    // The unusable text stays available under another name, where a later save of the schedule
    // does not replace it.
    EXPECT_TRUE(std::filesystem::exists(dir / "notifications.json.damaged"));
    EXPECT_TRUE(ln::NotificationCenter::Scheduled().empty());
}

TEST_F(MobileNotificationsTest, UnreadableLastLoginDoesNotStopScheduling) {
    // Stored before StartApp, so the value has to outlast the Relaunch in there to be read by the
    // component.
    engine::PlayerPrefs::SetString(MobileNotifications::LastLoginTime, "yesterday-ish");
    StartApp();
    EXPECT_EQ(ln::NotificationCenter::Scheduled().size(), 5u);
    EXPECT_TRUE(log().Contains("unreadable LastLoginTime", engine::LogLevel::Warning));
}

TEST_F(MobileNotificationsTest, EditorMessagesReplaceTheBuiltInOnesAndDuplicatesGo) {
    auto* go = engine::GameObject::Create("MobileNotifications");
    auto* n = go->AddComponent<MobileNotifications>();
    // Set after AddComponent but before the first frame, in time for the scheduling: two reminders
    // result, not the built-in five.
    n->Messages = {{"A", "a"}, {"B", "b"}};
    RunFrames(1);
    EXPECT_EQ(ln::NotificationCenter::Scheduled().size(), 2u);
    auto* second = engine::GameObject::Create("MobileNotifications2")->AddComponent<MobileNotifications>();
    // The second component gives way during AddComponent itself; no frame has run since.
    EXPECT_TRUE(second->gameObject->IsDestroying());
    EXPECT_EQ(MobileNotifications::Instance.get(), n);
}

TEST_F(MobileNotificationsTest, OpeningFromANotificationIsReportedAtThatStartOnly) {
    MakeFacade();
    auto pushEnters = [&] {
        size_t n = 0;
        for (const auto& e : EventsOf("design")) n += e.EventId == "push:enter";
        return n;
    };
    StartApp();
    EXPECT_EQ(pushEnters(), 0u);
    // Taken now because the next process knows the reminder only by the id stored in the file.
    int32_t id = ln::NotificationCenter::Scheduled()[2].Id;

    // The next process is opened from a reminder.
    if (auto* old = MobileNotifications::Instance.get()) engine::Destroy(old->gameObject);
    RunFrames(1);
    Relaunch();
    MakeFacade();
    ln::NotificationCenter::SetDataDir(dir);
    // The steps of StartApp are written out here because StartApp would clear the launch
    // notification.
    ln::NotificationCenter::SetLaunchNotification(id);
    // Checked before the component exists, since its start cancels the schedule and sets it up
    // again.
    ASSERT_EQ(ln::NotificationCenter::GetLastNotificationIntent()->Content.Title,
              MobileNotifications::BuiltInMessages()[2].Title);
    engine::GameObject::Create("MobileNotifications")->AddComponent<MobileNotifications>();
    RunFrames(1);
    EXPECT_EQ(pushEnters(), 1u);

    // The next start, opened normally, reports none.
    Relaunch();
    MakeFacade();
    ln::NotificationCenter::SetDataDir(dir);
    ln::NotificationCenter::SetLaunchNotification(std::nullopt);
    engine::GameObject::Create("MobileNotifications")->AddComponent<MobileNotifications>();
    RunFrames(1);
    // The count begins again with the new process, so zero means that this start reported nothing,
    // although the file still lists the reminder that opened the app before.
    EXPECT_EQ(pushEnters(), 0u);
}

TEST_F(MobileNotificationsTest, AStartThatSchedulesWhatIsThereWritesNothingAndKeepsTheIds) {
    // The file is replaced by a rename, so a write gives it another inode: the same inode and the
    // same modification time mean it was not written.
    auto fileStamp = [&] {
        struct stat st {};
        EXPECT_EQ(::stat((dir / "notifications.json").c_str(), &st), 0);
        // Seconds and nanoseconds are joined into one 64-bit number, so two writes within the same
        // second still differ.
        return std::make_pair(st.st_ino, st.st_mtim.tv_nsec + st.st_mtim.tv_sec * 1000000000LL);
    };
    auto ids = [] {
        std::vector<int32_t> out;
        for (const auto& s : ln::NotificationCenter::Scheduled()) out.push_back(s.Id);
        return out;
    };
    WallClock::SetFixedLocal({2024, 3, 10, 9, 0, 0}, 60);
    StartApp();
    const auto first = fileStamp();
    const std::vector<int32_t> firstIds = ids();
    ASSERT_EQ(firstIds.size(), 5u);

    // Later on the same UTC+8 day.
    WallClock::SetFixedLocal({2024, 3, 10, 15, 0, 0}, 60);
    StartApp();
    EXPECT_EQ(fileStamp(), first);
    EXPECT_EQ(ids(), firstIds);

    // A reminder listed after the first start still opens the app as itself.
    Relaunch();
    MakeFacade();
    ln::NotificationCenter::SetDataDir(dir);
    // The id comes from the first process, two starts back; had the second start given out new
    // ids, it would match nothing.
    ln::NotificationCenter::SetLaunchNotification(firstIds[3]);
    ASSERT_TRUE(ln::NotificationCenter::GetLastNotificationIntent());
    EXPECT_EQ(ln::NotificationCenter::GetLastNotificationIntent()->Content.Text,
              MobileNotifications::BuiltInMessages()[3].Text);
    engine::GameObject::Create("MobileNotifications")->AddComponent<MobileNotifications>();
    RunFrames(1);
    size_t pushEnters = 0;
    for (const auto& e : EventsOf("design")) pushEnters += e.EventId == "push:enter";
    EXPECT_EQ(pushEnters, 1u);
    EXPECT_EQ(fileStamp(), first);

    // The next day's start moves every reminder on a day: written, once, with the new times.
    WallClock::SetFixedLocal({2024, 3, 11, 9, 0, 0}, 60);
    StartApp();
    // Comparing the inode alone is enough, as a write replaces the file.
    EXPECT_NE(fileStamp().first, first.first);
    // Reading the file in another new process proves that the new times were stored and not merely
    // held in memory.
    Relaunch();
    ln::NotificationCenter::SetDataDir(dir);
    ASSERT_EQ(ln::NotificationCenter::Scheduled().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ln::NotificationCenter::Scheduled()[i].Content.FireTime,
                  (DateTime{2024, 3, 12, 2, 0, 0}).AddDays(i));
}

TEST(UTCTest, EastEighthIsUtcPlusEightToWholeSeconds) {
    // The offset must make no difference to the result; 345 is UTC+5:45, a zone that is not a
    // whole number of hours. 00:00:30.700 UTC becomes 08:00:30, with the milliseconds dropped.
    for (int offset : {-300, 0, 480, 345}) {
        WallClock::SetFixed(DateTime{2024, 1, 1, 0, 0, 30, 700}.ToUnixMs(), offset);
        EXPECT_EQ(UTC::GetEastEighthDistrictDateTime(), (DateTime{2024, 1, 1, 8, 0, 30})) << offset;
    }
    // At UTC-5 the epoch is 19:00 on 31 December 1969, so the local times below lie within two
    // seconds of it.
    WallClock::SetFixed(0, -300);
    EXPECT_EQ(UTC::ConvertDateTimeInt(DateTime{1969, 12, 31, 19, 0, 1, 900}), 1);
    // The fraction is dropped towards zero on both sides of the epoch.
    EXPECT_EQ(UTC::ConvertDateTimeInt(DateTime{1969, 12, 31, 18, 59, 59, 100}), 0);
    // This is 1.9 s before the epoch and gives -1, and the line above is 0.9 s before it and gives
    // 0; rounding down would give -2 and -1.
    EXPECT_EQ(UTC::ConvertDateTimeInt(DateTime{1969, 12, 31, 18, 59, 58, 100}), -1);
    // No fixture surrounds this test, so it releases the static clock itself; later tests would
    // otherwise run at a fixed time.
    WallClock::UseSystemClock();
}
