#pragma once
// A local stand-in for Android's local-notification service: channels, notifications with a fire
// time in device-local wall-clock time and an optional repeat, cancel-all, and the intent of the
// notification that opened the app. The schedule is kept in "notifications.json" in the data
// directory (written to the device and renamed into place at every change that alters it), so it
// survives restarts, crashes and power cuts and a person can read it; without a data directory it
// lives in memory only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/WallClock.h"

namespace local_notifications {

enum class ImportanceLevel : int32_t { None = 0, Low = 2, Default = 3, High = 4 };
enum class Visibility : int32_t { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
    ImportanceLevel Importance = ImportanceLevel::Default;
    bool CanBypassDnd = false;
    bool CanShowBadge = false;
    bool EnableLights = false;
    bool EnableVibration = false;
    std::vector<int64_t> VibrationPattern;
    Visibility LockScreenVisibility = Visibility::Private;
};

struct Notification {
    std::string Title;
    std::string Text;
    std::string SmallIcon;
    std::string LargeIcon;
    // Device-local wall-clock time; the service does not attach a zone.
    engine::DateTime FireTime;
    // Repeat interval in seconds; 0 fires once.
    int64_t RepeatIntervalSeconds = 0;
    std::string Group;
    bool ShouldAutoCancel = false;
    bool ShowTimestamp = false;
};

struct ScheduledNotification {
    int32_t Id = 0;
    std::string ChannelId;
    Notification Content;
};

// The notification that opened the app.
struct NotificationIntent {
    int32_t Id = 0;
    std::string ChannelId;
    Notification Content;
};

class NotificationCenter {
public:
    // Loads the schedule kept in dir (a file that cannot be used is set aside as
    // "notifications.json.damaged" and reported with its path and what is wrong); an empty path goes
    // back to memory only.
    static void SetDataDir(const std::filesystem::path& dir);
    static const std::filesystem::path& DataDir();

    // What the app was opened from: a notification id (the command line or a test sets it), or none.
    static void SetLaunchNotification(std::optional<int32_t> id);
    static std::optional<NotificationIntent> GetLastNotificationIntent();

    // The changes between BeginChanges and the matching EndChanges are saved once, together, at the
    // end: one durable write in place of one a change, and a kill in between keeps the schedule as it
    // was before them; changes that leave the schedule as it was write nothing. Within a group, a
    // notification cancelled by CancelAllNotifications and sent again unchanged keeps its id. Pairs
    // nest; ScheduleChanges holds one open for its scope.
    static void BeginChanges();
    static void EndChanges();

    // Every scheduled and shown notification of the app goes.
    static void CancelAllNotifications();
    // Replaces a channel of the same id.
    static void RegisterNotificationChannel(const NotificationChannel& channel);
    // Schedules on a registered channel and returns the id; an unknown channel, or no id left below
    // 2^31 - 1, is an error and -1.
    static int32_t SendNotification(const Notification& n, std::string_view channelId);

    static const std::vector<ScheduledNotification>& Scheduled();
    static const std::vector<NotificationChannel>& Channels();
    static int CancelAllCount();
};

class ScheduleChanges {
public:
    ScheduleChanges() { NotificationCenter::BeginChanges(); }
    ~ScheduleChanges() { NotificationCenter::EndChanges(); }
    ScheduleChanges(const ScheduleChanges&) = delete;
    ScheduleChanges& operator=(const ScheduleChanges&) = delete;
};

// Printable lines of the schedule kept in dir, one per notification, in fire-time order (none when
// nothing is scheduled). Empty on success; otherwise what is wrong with the file, naming it.
[[nodiscard]] std::string ListScheduled(const std::filesystem::path& dataDir,
                                        std::vector<std::string>& lines);

}  // namespace local_notifications
