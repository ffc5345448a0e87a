// The reminder schedule file: one that cannot be used is set aside byte for byte under its damaged
// name and a new, empty schedule starts; one that can is written back on the next change, and that
// file reads as the same schedule.
#include <filesystem>
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "sdk/notifications/LocalNotifications.h"

namespace ln = local_notifications;

namespace {
// Goes field by field, so a channel setting that is lost or altered on its way through the file
// shows up as a difference.
bool SameChannel(const ln::NotificationChannel& a, const ln::NotificationChannel& b) {
    return a.Id == b.Id && a.Name == b.Name && a.Description == b.Description &&
           a.Importance == b.Importance && a.CanBypassDnd == b.CanBypassDnd &&
           a.CanShowBadge == b.CanShowBadge && a.EnableLights == b.EnableLights &&
           a.EnableVibration == b.EnableVibration && a.VibrationPattern == b.VibrationPattern &&
           a.LockScreenVisibility == b.LockScreenVisibility;
}
// The fire times are compared through their text, so two times count as equal when ToString gives
// the same for both.
bool SameScheduled(const ln::ScheduledNotification& a, const ln::ScheduledNotification& b) {
    const ln::Notification &x = a.Content, &y = b.Content;
    return a.Id == b.Id && a.ChannelId == b.ChannelId && x.Title == y.Title && x.Text == y.Text &&
           x.SmallIcon == y.SmallIcon && x.LargeIcon == y.LargeIcon &&
           x.FireTime.ToString() == y.FireTime.ToString() &&
           x.RepeatIntervalSeconds == y.RepeatIntervalSeconds && x.Group == y.Group &&
           x.ShouldAutoCancel == y.ShouldAutoCancel && x.ShowTimestamp == y.ShowTimestamp;
}
// Order counts: the same entries in another sequence are unequal. The caller passes the comparison
// for the element type.
template <class T, class Eq>
bool SameList(const std::vector<T>& a, const std::vector<T>& b, Eq eq) {
    // Must come before the loop, which uses positions of a to index b.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!eq(a[i], b[i])) return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietProcess();
    const std::filesystem::path dir = fuzz::ScratchDir() / "schedule";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    const std::string bytes(fuzz::Text(data, size));
    fuzz::WriteFile(dir / "notifications.json", bytes);

    // A run of its own: what the stand-in holds goes with its world.
    auto run = std::make_unique<engine::World>();
    ln::NotificationCenter::SetDataDir(dir);
    if (std::filesystem::exists(dir / "notifications.json.damaged")) {
        fuzz::Require(fuzz::ReadWholeFile(dir / "notifications.json.damaged") == bytes,
                      "a damaged schedule is kept as it was");
        fuzz::Require(!std::filesystem::exists(dir / "notifications.json"),
                      "a damaged schedule is set aside");
        fuzz::Require(
            ln::NotificationCenter::Scheduled().empty() && ln::NotificationCenter::Channels().empty(),
            "a damaged schedule starts a new one");
        return 0;
    }
    fuzz::Require(fuzz::ReadWholeFile(dir / "notifications.json") == bytes,
                  "a schedule read is left as it was");

    // Every id is positive and a new one can still be given.
    for (const auto& s : ln::NotificationCenter::Scheduled())
        fuzz::Require(s.Id >= 1 && s.Id < INT32_MAX, "ids are positive and leave room for the next");

    // A change writes the schedule; the written file reads as the schedule held.
    ln::NotificationChannel extra;
    extra.Id = "fuzz-extra-channel";
    extra.VibrationPattern = {1, -2, INT64_MAX};
    ln::NotificationCenter::RegisterNotificationChannel(extra);
    const auto channels = ln::NotificationCenter::Channels();
    const auto scheduled = ln::NotificationCenter::Scheduled();
    run.reset();  // the next run reads the file anew
    run = std::make_unique<engine::World>();
    ln::NotificationCenter::SetDataDir(dir);
    fuzz::Require(!std::filesystem::exists(dir / "notifications.json.damaged"),
                  "a written schedule is sound");
    fuzz::Require(SameList(ln::NotificationCenter::Channels(), channels, SameChannel), "channels read back");
    fuzz::Require(SameList(ln::NotificationCenter::Scheduled(), scheduled, SameScheduled),
                  "the schedule reads back");
    return 0;
}
