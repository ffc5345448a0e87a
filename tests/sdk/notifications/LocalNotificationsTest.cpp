/*
 * Drives the notification schedule through its file, notifications.json, and checks what is
 * loaded, refused, numbered and saved. A test usually prepares the folder, calls SetDataDir to
 * read it, and then looks at the NotificationCenter, the log or the folder itself.
 * NotificationCenter is used through static calls, so its state outlives a single step; Relaunch
 * stands for a new process, after which SetDataDir has to be called again. ListScheduled reads a
 * folder separately, which lets a test see what is on disk while changes are still pending.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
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
    }
    // Empties the whole folder first, so a damaged copy left by the previous table row cannot
    // satisfy the next check. The stream is a temporary and closes at the end of its statement, so
    // the text is on disk before SetDataDir reads it. Nothing is loaded here; the caller does
    // that.
    void WriteSchedule(const std::string& json) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "notifications.json") << json;
    }
    // The ids are pasted in as raw text rather than passed as integers, so a row can hold 1e19 or
    // 7.0, which an int32_t argument could not carry unchanged.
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
        // True expects one notification and no damaged copy; false expects an empty schedule and
        // the file renamed. The highest id accepted is 2147483646, since 2147483647 would leave no
        // 32-bit number to go on with.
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
        {"1e10", "1", false},
        {"1e19", "1", false},
        {"7", "1e19", false},
        {"7", "1e300", false},
        {"7.0", "1", false},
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

// The file holds 2147483645, so one id is left to give out. The second send returns -1 and adds
// nothing, which leaves the loaded notification and the first one sent.
TEST_F(LocalNotificationsTest, NumberingStopsAtTheLastIdInsteadOfOverflowing) {
    WriteSchedule(Schedule("2147483645", "1"));
    ln::NotificationCenter::SetDataDir(dir);
    ln::Notification n;
    n.Title = "t";
    // The stored next id of 1 is stale; numbering goes on from the highest id in use, 2147483645 +
    // 1.
    EXPECT_EQ(ln::NotificationCenter::SendNotification(n, "c"), 2147483646);
    EXPECT_EQ(ln::NotificationCenter::SendNotification(n, "c"), -1);
    EXPECT_TRUE(log().Contains("no notification ids left", engine::LogLevel::Error));
    EXPECT_EQ(ln::NotificationCenter::Scheduled().size(), 2u);
}

namespace {
// The schedule of one channel and one notification, with one member replaced by raw JSON text.
std::string ScheduleWith(const std::string& where, const std::string& key, const std::string& json) {
    nlohmann::json j = nlohmann::json::parse(R"({"nextId": 8, "channels": [{"id": "c", "importance": 3,
        "vibrationPattern": [0, 250]}], "scheduled": [{"id": 7, "channel": "c",
        "fireTime": "2024-03-11 02:00:00", "repeatIntervalSeconds": 86400, "title": "t"}]})");
    // Either the document itself or the first entry of the named list is changed, so "channels"
    // means channels[0].
    nlohmann::json& target = where == "top" ? j : j[where][0];
    // The value must be valid JSON, which is why a text carries its own quotes, as in "\"soon\"".
    // A key missing from the base document, such as lockScreenVisibility, is added by the
    // assignment.
    target[key] = nlohmann::json::parse(json);
    return j.dump();
}
}  // namespace

TEST_F(LocalNotificationsTest, AScheduleThatCannotBeUsedIsSetAsideNamingTheFileAndWhatIsWrong) {
    struct Case {
        std::string where, key, value;
        // May be just the start of the expected reason, because the check below leaves out the
        // closing bracket. The row with 18446744073709551615 is the largest unsigned 64-bit
        // number: it parses as an integer but does not fit a signed field.
        std::string problem;
    } cases[] = {
        // Numbers a 32- or 64-bit field cannot hold are damage, never converted.
        {"channels", "importance", "1e10",
         "channels[0].importance is not a whole number that fits in 32 bits"},
        {"channels", "importance", "2147483648", "channels[0].importance is not a whole number"},
        {"channels", "lockScreenVisibility", "1e19",
         "channels[0].lockScreenVisibility is not a whole number"},
        {"channels", "vibrationPattern", "[0, 1e300]",
         "channels[0].vibrationPattern[1] is not a whole number"},
        {"channels", "vibrationPattern", "5", "channels[0].vibrationPattern is not a list"},
        {"scheduled", "repeatIntervalSeconds", "1e19",
         "scheduled[0].repeatIntervalSeconds is not a whole number that fits in 64 bits"},
        {"scheduled", "repeatIntervalSeconds", "18446744073709551615",
         "scheduled[0].repeatIntervalSeconds is not a whole number"},
        {"scheduled", "id", "1e10", "scheduled[0].id is not a whole number from 1 to 2147483646"},
        {"scheduled", "title", "5", "scheduled[0].title is not a text"},
        {"scheduled", "shouldAutoCancel", "\"yes\"", "scheduled[0].shouldAutoCancel is not true or false"},
        {"scheduled", "fireTime", "\"soon\"", "scheduled[0].fireTime is not a date and time"},
        {"top", "nextId", "1e300", "nextId is not a whole number that fits in 64 bits"},
        {"top", "channels", "{}", "channels is not a list"},
        {"top", "scheduled", "[5]", "scheduled[0] is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " = " + c.value);
        WriteSchedule(ScheduleWith(c.where, c.key, c.value));
        // Without this, a message logged for an earlier row could satisfy the checks of this one.
        log().Clear();
        ln::NotificationCenter::SetDataDir(dir);
        EXPECT_TRUE(ln::NotificationCenter::Scheduled().empty());
        EXPECT_TRUE(std::filesystem::exists(dir / "notifications.json.damaged"));
        EXPECT_TRUE(log().Contains(
            "the schedule " + (dir / "notifications.json").string() + " cannot be used (" + c.problem,
            engine::LogLevel::Error))
            << (log().Lines().empty() ? "" : log().Lines().back().text);
        EXPECT_TRUE(log().Contains("set aside as notifications.json.damaged", engine::LogLevel::Error));
    }
    // The schedule as written loads: the table changes one member at a time.
    WriteSchedule(ScheduleWith("top", "nextId", "8"));
    ln::NotificationCenter::SetDataDir(dir);
    ASSERT_EQ(ln::NotificationCenter::Scheduled().size(), 1u);
    // Both entries have to survive the load, including the leading 0, for the base document to be
    // a fair starting point for the rows above.
    EXPECT_EQ(ln::NotificationCenter::Channels().at(0).VibrationPattern, (std::vector<int64_t>{0, 250}));
}

TEST_F(LocalNotificationsTest, AFolderOfTheScheduleNameIsSaidToBeOneAndListingFailsWithThePath) {
    std::filesystem::remove_all(dir);
    // Creates a folder under the very name the schedule file should have, so the path exists but
    // cannot be read as a file.
    std::filesystem::create_directories(dir / "notifications.json");
    std::vector<std::string> lines;
    // The result is the error text, empty on success, and the listing goes into the second
    // argument.
    const std::string error = ln::ListScheduled(dir, lines);
    EXPECT_EQ(error, "the reminder schedule " + (dir / "notifications.json").string() +
                         " cannot be used: a folder, not a file");
    EXPECT_TRUE(lines.empty());

    // Unlike ListScheduled, which just reports the problem, this moves the folder out of the way.
    ln::NotificationCenter::SetDataDir(dir);
    EXPECT_TRUE(log().Contains("cannot be used (a folder, not a file)", engine::LogLevel::Error));
    // Set aside, so that the schedule can be kept again.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "notifications.json.damaged"));

    // Also clears away the folder set aside above, so the parse error is met in a fresh folder.
    WriteSchedule("{ not json");
    EXPECT_NE(ln::ListScheduled(dir, lines).find("cannot be used: not valid JSON (parse error at line 1"),
              std::string::npos);
    std::filesystem::remove(dir / "notifications.json");
    // A schedule that does not exist yet counts as empty and is not an error.
    EXPECT_EQ(ln::ListScheduled(dir, lines), "");
    EXPECT_TRUE(lines.empty());
}

TEST_F(LocalNotificationsTest, SavingUsesATemporaryFileOfItsOwn) {
    // Left behind by another writer (or a crash of one): it must neither stop nor be taken over.
    std::filesystem::remove_all(dir);
    // A folder cannot be opened for writing as a file, so a save that used this fixed name would
    // fail and log an error. It also has to be still there afterwards, which shows that the save
    // did not clear it away.
    std::filesystem::create_directories(dir / "notifications.json.tmp");
    ln::NotificationCenter::SetDataDir(dir);
    ln::NotificationChannel channel;
    channel.Id = "c";
    ln::NotificationCenter::RegisterNotificationChannel(channel);
    ln::Notification n;
    n.Title = "t";
    // With no schedule on disk, numbering starts at 1.
    ASSERT_EQ(ln::NotificationCenter::SendNotification(n, "c"), 1);
    EXPECT_FALSE(log().Contains("cannot", engine::LogLevel::Error));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "notifications.json.tmp"));
    // Drops what is in memory, so the notification counted next must have been read from the saved
    // file.
    Relaunch();
    ln::NotificationCenter::SetDataDir(dir);
    EXPECT_EQ(ln::NotificationCenter::Scheduled().size(), 1u);
    // Nothing but the schedule and the stranger's folder is left.
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        files += e.path() != dir / "notifications.json.tmp";
    EXPECT_EQ(files, 1u);
}

TEST_F(LocalNotificationsTest, TemporaryFilesOfSavesCutShortByAKillGoAtTheNextStart) {
    WriteSchedule(Schedule("4", "5"));
    // Two saves killed before their rename; a folder of a similar name is not one of them.
    std::ofstream(dir / "notifications.json.tmp-Ab12Cd") << R"({"nextId": 9, "chan)";
    std::ofstream(dir / "notifications.json.tmp-zz99yy") << "";
    std::filesystem::create_directories(dir / "notifications.json.tmp-folder");
    ln::NotificationCenter::SetDataDir(dir);
    // The loaded entry is the one from the real file. The half-written text with next id 9 is
    // deleted and not recovered from.
    ASSERT_EQ(ln::NotificationCenter::Scheduled().size(), 1u);
    EXPECT_EQ(ln::NotificationCenter::Scheduled()[0].Id, 4);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        left.push_back(e.path().filename().string());
    // The order in which a directory is listed is unspecified, so the names are sorted before the
    // comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"notifications.json", "notifications.json.tmp-folder"}));
}

TEST_F(LocalNotificationsTest, ChangesMadeTogetherAreSavedOnceAtTheEndOfTheirGroup) {
    WriteSchedule(Schedule("4", "5"));
    ln::NotificationCenter::SetDataDir(dir);
    std::vector<std::string> before, during, after;
    ASSERT_EQ(ln::ListScheduled(dir, before), "");
    ASSERT_EQ(before.size(), 1u);
    {
        // Saving waits for the outermost of the nested groups: when the inner one closes, the file
        // still has to be untouched. The braces matter here, since the save happens when this
        // object is destroyed.
        ln::ScheduleChanges outer;
        ln::NotificationCenter::CancelAllNotifications();
        {
            ln::ScheduleChanges inner;
            ln::Notification n;
            n.Title = "new";
            // Id 4 was cancelled in this group but is not given out again; the file's next id of 5
            // is used.
            ASSERT_EQ(ln::NotificationCenter::SendNotification(n, "c"), 5);
        }
        // A kill here would find the schedule as it was before the group.
        ASSERT_EQ(ln::ListScheduled(dir, during), "");
        // Memory already holds the new notification, while the listing from disk still shows the
        // cancelled one.
        EXPECT_EQ(during, before);
    }
    ASSERT_EQ(ln::ListScheduled(dir, after), "");
    ASSERT_EQ(after.size(), 1u);
    // The space after the number keeps "#5 " from matching an id such as 50.
    EXPECT_NE(after[0].find("#5 "), std::string::npos) << after[0];
    EXPECT_NE(after[0].find("new"), std::string::npos) << after[0];
}

TEST_F(LocalNotificationsTest, ACancelAllAndSendInOneGroupKeepsTheIdsOfWhatComesBackUnchanged) {
    // Only a notification sent again exactly as it was keeps its id; a changed one is a new
    // notification. The file is written only when what it holds changes.
    struct Case {
        const char* what;
        const char* secondTitle;  // the second of two notifications, sent again after the cancel
        bool channelDescriptionChanged;
        // The ids the second round must return, in the order sent. In the second row "a" keeps 1,
        // while "b2" gets 3 because 2 already belonged to "b".
        std::vector<int32_t> ids;
        bool written;
    } cases[] = {
        {"all the same", "b", false, {1, 2}, false},
        {"one changed", "b2", false, {1, 3}, true},
        {"the channel changed", "b", true, {1, 2}, true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir);
        Relaunch();
        ln::NotificationCenter::SetDataDir(dir);
        ln::NotificationChannel channel;
        channel.Id = "c";
        // Takes the channel by reference, so the description changed further down is seen by the
        // second call. Each call cancels, registers and sends within one group, which closes on
        // return, before the caller looks at the file.
        auto schedule = [&](const char* second) {
            ln::ScheduleChanges changes;
            ln::NotificationCenter::CancelAllNotifications();
            ln::NotificationCenter::RegisterNotificationChannel(channel);
            std::vector<int32_t> ids;
            for (const char* title : {"a", second}) {
                ln::Notification n;
                n.Title = title;
                // The fire time and the interval are the same in both rounds, which leaves the
                // title as the one difference a row can make to a notification.
                n.FireTime = {2024, 3, 11, 2, 0, 0};
                n.RepeatIntervalSeconds = 86400;
                ids.push_back(ln::NotificationCenter::SendNotification(n, "c"));
            }
            return ids;
        };
        ASSERT_EQ(schedule("b"), (std::vector<int32_t>{1, 2})) << c.what;
        // A fresh process reads it back, then schedules again.
        Relaunch();
        ln::NotificationCenter::SetDataDir(dir);
        const std::optional<std::string> before = engine::ReadFile(dir / "notifications.json");
        ASSERT_TRUE(before) << c.what;
        // The contents are already loaded, so removing the file loses nothing. Whether it exists
        // after the second round then shows if a save took place, which comparing contents could
        // not tell for an identical rewrite.
        std::filesystem::remove(dir / "notifications.json");
        if (c.channelDescriptionChanged) channel.Description = "other";
        EXPECT_EQ(schedule(c.secondTitle), c.ids) << c.what;
        EXPECT_EQ(std::filesystem::exists(dir / "notifications.json"), c.written) << c.what;
        // With no file written there is nothing to read back, so the remaining checks do not
        // apply.
        if (!c.written) continue;
        // The ids returned above could be right in memory and wrong on disk, so the saved file is
        // loaded once more.
        Relaunch();
        ln::NotificationCenter::SetDataDir(dir);
        ASSERT_EQ(ln::NotificationCenter::Scheduled().size(), 2u) << c.what;
        EXPECT_EQ(ln::NotificationCenter::Scheduled()[1].Id, c.ids[1]) << c.what;
        EXPECT_EQ(ln::NotificationCenter::Scheduled()[1].Content.Title, c.secondTitle) << c.what;
        EXPECT_NE(engine::ReadFile(dir / "notifications.json"), before) << c.what;
    }
}
