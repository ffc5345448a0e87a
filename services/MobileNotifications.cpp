/*
 * Replaces the app's whole set of daily reminders each time the component starts. Awake settles
 * which component is the live Instance and keeps it across scene loads; Start then cancels the old
 * schedule and sends one notification per text from GetMessages, with dates counted from the
 * current UTC+8 day. The ScheduleChanges object in Start lives until that function returns, so the
 * cancel and the sends must stay inside its scope.
 */
#include "services/MobileNotifications.h"

#include <cstdio>

#include "analytics/GAWrapper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/notifications/LocalNotifications.h"
#include "services/UTC.h"

namespace ln = local_notifications;

namespace {
void ReportPushEnter() {
    if (GAWrapper* ga = GAWrapper::Instance.get()) ga->DE_PushEnter();
}

// Accepts text such as 2024-03-05 08:30:00 with nothing after it: six numbers make sscanf return
// 6, while a trailing character also fills tail and makes it 7, which is refused. On failure out
// is left untouched.
bool ParseDateTime(const std::string& s, engine::DateTime& out) {
    char tail = 0;
    engine::DateTime t;
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &tail) != 6)
        return false;
    out = t;
    return true;
}
}  // namespace

const std::vector<MobileNotifications::MessageContent>& MobileNotifications::BuiltInMessages() {
    static const std::vector<MessageContent> messages = {
        {"Time to relax your brain!", "Can you pack all the goods?\U0001F914"},
        {"\U0001F4A1Time to solve the puzzle!", "Check your intelligence!\U0001F601"},
        {"Are you a puzzle master?", "\U0001F440Do not hesitate!Prove yourself now! \U0001F440"},
        {"\u2757We need an assistant now!", "\U0001F4E6Don\u2019t let the goods fall out!"},
        {"\U0001F525Come join the challenge!", "\u26D3Connect each belt carefully!"},
    };
    return messages;
}

std::vector<MobileNotifications::MessageContent>& MobileNotifications::GetMessages() {
    // The built-in list is copied, so edits through the returned reference change this component's
    // texts and not the shared static list.
    if (Messages.empty()) Messages = BuiltInMessages();
    return Messages;
}

void MobileNotifications::Awake() {
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject);
        return;
    }
    engine::DontDestroyOnLoad(gameObject);
    Instance = this;
}

void MobileNotifications::OnDestroy() {
    // A duplicate removed by Awake must not clear the Instance that still belongs to the first
    // component.
    if (Instance.get() == this) Instance.reset();
}

void MobileNotifications::Start() {
    if (ln::NotificationCenter::GetLastNotificationIntent()) ReportPushEnter();
    // The old reminders and the new ones are saved as one: never a schedule left empty between the
    // two, and a start that schedules what is already there (the same day's) writes nothing.
    ln::ScheduleChanges changes;
    ln::NotificationCenter::CancelAllNotifications();

    engine::DateTime now8 = UTC::GetEastEighthDistrictDateTime();
    std::string nowText = now8.ToString();
    engine::Log::Info(nowText);
    // Read for the log only; a stored text that does not parse is reported and otherwise ignored, so
    // it cannot stop the reminders from being scheduled.
    std::string last = engine::PlayerPrefs::GetString(LastLoginTime, nowText);
    engine::DateTime lastLogin;
    if (!ParseDateTime(last, lastLogin))
        engine::Log::Warning(std::string("MobileNotifications: unreadable ") + LastLoginTime + " '" + last +
                             "'");

    // With now8 at 2024-03-10 23:15 the base is 02:00 on 10 March, so message 0 first fires on 11
    // March and message 4 on 15 March, both at 02:00.
    engine::DateTime base = now8.Date();
    base.hour = 2;

    ln::NotificationChannel channel;
    // The sends below name this same id, and Android 8 and later need the channel to exist first,
    // so registration comes before the loop.
    channel.Id = "channel_id";
    channel.Name = "Default Channel";
    channel.Description = "Generic notifications";
    channel.Importance = ln::ImportanceLevel::High;
    channel.CanBypassDnd = false;
    channel.CanShowBadge = false;
    channel.EnableLights = false;
    channel.EnableVibration = true;
    channel.VibrationPattern = {};
    channel.LockScreenVisibility = ln::Visibility::Private;
    ln::NotificationCenter::RegisterNotificationChannel(channel);

    const std::vector<MessageContent>& messages = GetMessages();
    for (size_t i = 0; i < messages.size(); ++i) {
        ln::Notification n;
        n.Title = messages[i].Title;
        n.Text = messages[i].Text;
        n.LargeIcon = "icon_0";
        n.FireTime = base.AddDays(static_cast<int>(i) + 1);
        n.RepeatIntervalSeconds = 86400;
        ln::NotificationCenter::SendNotification(n, "channel_id");
    }
}
