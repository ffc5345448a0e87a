#include "sdk/notifications/LocalNotifications.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace local_notifications {
namespace {
constexpr const char* kFileName = "notifications.json";
// Ids are positive and the next one must still fit in 32 bits; a file outside that is damaged.
constexpr int64_t kLastId = std::numeric_limits<int32_t>::max() - 1;

struct State {
    std::filesystem::path dir;
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;
    int32_t nextId = 1;
    int cancelAllCount = 0;
    std::optional<int32_t> launchId;
};
State& state() {
    static State s;
    return s;
}

std::optional<engine::DateTime> ParseDateTime(const std::string& s) {
    engine::DateTime t;
    char tail = 0;
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &tail) != 6)
        return std::nullopt;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 59 || t.hour < 0 || t.minute < 0 || t.second < 0)
        return std::nullopt;
    return t;
}

nlohmann::json ToJson(const NotificationChannel& c) {
    return {{"id", c.Id},
            {"name", c.Name},
            {"description", c.Description},
            {"importance", static_cast<int32_t>(c.Importance)},
            {"canBypassDnd", c.CanBypassDnd},
            {"canShowBadge", c.CanShowBadge},
            {"enableLights", c.EnableLights},
            {"enableVibration", c.EnableVibration},
            {"vibrationPattern", c.VibrationPattern},
            {"lockScreenVisibility", static_cast<int32_t>(c.LockScreenVisibility)}};
}

NotificationChannel ChannelFromJson(const nlohmann::json& j) {
    NotificationChannel c;
    c.Id = j.at("id").get<std::string>();
    c.Name = j.value("name", "");
    c.Description = j.value("description", "");
    c.Importance = static_cast<ImportanceLevel>(j.value("importance", 3));
    c.CanBypassDnd = j.value("canBypassDnd", false);
    c.CanShowBadge = j.value("canShowBadge", false);
    c.EnableLights = j.value("enableLights", false);
    c.EnableVibration = j.value("enableVibration", false);
    c.VibrationPattern = j.value("vibrationPattern", std::vector<int64_t>{});
    c.LockScreenVisibility = static_cast<Visibility>(j.value("lockScreenVisibility", 0));
    return c;
}

nlohmann::json ToJson(const ScheduledNotification& s) {
    const Notification& n = s.Content;
    return {{"id", s.Id},
            {"channel", s.ChannelId},
            {"title", n.Title},
            {"text", n.Text},
            {"smallIcon", n.SmallIcon},
            {"largeIcon", n.LargeIcon},
            {"fireTime", n.FireTime.ToString()},
            {"repeatIntervalSeconds", n.RepeatIntervalSeconds},
            {"group", n.Group},
            {"shouldAutoCancel", n.ShouldAutoCancel},
            {"showTimestamp", n.ShowTimestamp}};
}

ScheduledNotification ScheduledFromJson(const nlohmann::json& j) {
    ScheduledNotification s;
    int64_t id = j.at("id").get<int64_t>();
    if (id < 1 || id > kLastId) throw std::runtime_error("notification id out of range");
    s.Id = static_cast<int32_t>(id);
    s.ChannelId = j.at("channel").get<std::string>();
    Notification& n = s.Content;
    n.Title = j.value("title", "");
    n.Text = j.value("text", "");
    n.SmallIcon = j.value("smallIcon", "");
    n.LargeIcon = j.value("largeIcon", "");
    auto fire = ParseDateTime(j.at("fireTime").get<std::string>());
    if (!fire) throw std::runtime_error("bad fire time");
    n.FireTime = *fire;
    n.RepeatIntervalSeconds = j.value("repeatIntervalSeconds", int64_t{0});
    n.Group = j.value("group", "");
    n.ShouldAutoCancel = j.value("shouldAutoCancel", false);
    n.ShowTimestamp = j.value("showTimestamp", false);
    return s;
}

struct Loaded {
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;
    int32_t nextId = 1;
};

// None when the file is missing; throws on a damaged one.
std::optional<Loaded> ReadFileAt(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    auto text = engine::ReadFile(file);
    if (!text) throw std::runtime_error("cannot be read");
    nlohmann::json j = nlohmann::json::parse(*text);
    Loaded l;
    int64_t nextId = j.value("nextId", int64_t{1});
    for (const auto& c : j.at("channels")) l.channels.push_back(ChannelFromJson(c));
    for (const auto& s : j.at("scheduled")) {
        l.scheduled.push_back(ScheduledFromJson(s));
        nextId = std::max(nextId, int64_t{l.scheduled.back().Id} + 1);
    }
    if (nextId < 1 || nextId > kLastId + 1) throw std::runtime_error("next id out of range");
    l.nextId = static_cast<int32_t>(nextId);
    return l;
}

void Save() {
    State& s = state();
    if (s.dir.empty()) return;
    nlohmann::json j;
    j["nextId"] = s.nextId;
    j["channels"] = nlohmann::json::array();
    for (const auto& c : s.channels) j["channels"].push_back(ToJson(c));
    j["scheduled"] = nlohmann::json::array();
    for (const auto& n : s.scheduled) j["scheduled"].push_back(ToJson(n));

    std::error_code ec;
    std::filesystem::create_directories(s.dir, ec);
    std::filesystem::path file = s.dir / kFileName;
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << j.dump(2) << '\n';
        out.flush();
        if (!out) {
            engine::Log::Error("Notifications: cannot write " + tmp.filename().string());
            return;
        }
    }
    // The old schedule stays whole until the new one is complete.
    std::filesystem::rename(tmp, file, ec);
    if (ec)
        engine::Log::Error("Notifications: cannot replace " + file.filename().string() + ": " + ec.message());
}

std::string Describe(const ScheduledNotification& s) {
    std::string line = "#" + std::to_string(s.Id) + " " + s.Content.FireTime.ToString();
    if (s.Content.RepeatIntervalSeconds > 0) {
        int64_t r = s.Content.RepeatIntervalSeconds;
        line += r % 86400 == 0 ? " every " + std::to_string(r / 86400) + " day(s)"
                               : " every " + std::to_string(r) + " s";
    }
    line += " [" + s.ChannelId + "] " + s.Content.Title + " | " + s.Content.Text;
    return line;
}
}  // namespace

void NotificationCenter::SetDataDir(const std::filesystem::path& dir) {
    State& s = state();
    s.dir = dir;
    s.channels.clear();
    s.scheduled.clear();
    s.nextId = 1;
    if (dir.empty()) return;
    std::filesystem::path file = dir / kFileName;
    try {
        if (auto l = ReadFileAt(file)) {
            s.channels = std::move(l->channels);
            s.scheduled = std::move(l->scheduled);
            s.nextId = l->nextId;
        }
    } catch (const std::exception& e) {
        std::filesystem::path aside = file;
        aside += ".damaged";
        std::error_code ec;
        // An earlier damaged copy is kept too.
        for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
            aside = file;
            aside += ".damaged-" + std::to_string(n);
        }
        std::filesystem::rename(file, aside, ec);
        engine::Log::Error(std::string("Notifications: schedule file is damaged (") + e.what() +
                           "); set aside as " + aside.filename().string());
        s.channels.clear();
        s.scheduled.clear();
        s.nextId = 1;
    }
}

const std::filesystem::path& NotificationCenter::DataDir() {
    return state().dir;
}

void NotificationCenter::SetLaunchNotification(std::optional<int32_t> id) {
    state().launchId = id;
}

std::optional<NotificationIntent> NotificationCenter::GetLastNotificationIntent() {
    State& s = state();
    if (!s.launchId) return std::nullopt;
    NotificationIntent intent;
    intent.Id = *s.launchId;
    for (const auto& n : s.scheduled)
        if (n.Id == intent.Id) {
            intent.ChannelId = n.ChannelId;
            intent.Content = n.Content;
        }
    return intent;
}

void NotificationCenter::CancelAllNotifications() {
    State& s = state();
    ++s.cancelAllCount;
    s.scheduled.clear();
    Save();
}

void NotificationCenter::RegisterNotificationChannel(const NotificationChannel& channel) {
    State& s = state();
    auto it = std::find_if(s.channels.begin(), s.channels.end(), [&](auto& c) { return c.Id == channel.Id; });
    if (it != s.channels.end())
        *it = channel;
    else
        s.channels.push_back(channel);
    Save();
}

int32_t NotificationCenter::SendNotification(const Notification& n, std::string_view channelId) {
    State& s = state();
    bool known =
        std::any_of(s.channels.begin(), s.channels.end(), [&](auto& c) { return c.Id == channelId; });
    if (!known) {
        engine::Log::Error("Notifications: no channel '" + std::string(channelId) + "'");
        return -1;
    }
    if (s.nextId > kLastId) {
        engine::Log::Error("Notifications: no notification ids left");
        return -1;
    }
    ScheduledNotification sn{s.nextId++, std::string(channelId), n};
    s.scheduled.push_back(std::move(sn));
    Save();
    return s.scheduled.back().Id;
}

const std::vector<ScheduledNotification>& NotificationCenter::Scheduled() {
    return state().scheduled;
}
const std::vector<NotificationChannel>& NotificationCenter::Channels() {
    return state().channels;
}
int NotificationCenter::CancelAllCount() {
    return state().cancelAllCount;
}
void NotificationCenter::ResetForTests() {
    state() = State{};
}

std::vector<std::string> ListScheduled(const std::filesystem::path& dataDir) {
    std::vector<std::string> lines;
    std::optional<Loaded> l;
    try {
        l = ReadFileAt(dataDir / kFileName);
    } catch (const std::exception& e) {
        return {std::string("notification schedule is damaged: ") + e.what()};
    }
    if (!l || l->scheduled.empty()) return {"no notifications scheduled"};
    std::stable_sort(l->scheduled.begin(), l->scheduled.end(),
                     [](auto& a, auto& b) { return a.Content.FireTime < b.Content.FireTime; });
    for (const auto& s : l->scheduled) lines.push_back(Describe(s));
    return lines;
}

}  // namespace local_notifications
