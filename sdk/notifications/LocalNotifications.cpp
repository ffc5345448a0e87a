#include "sdk/notifications/LocalNotifications.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/PerWorld.h"

namespace local_notifications {
namespace {
constexpr const char* kFileName = "notifications.json";
// Ids are positive and the next one must still fit in 32 bits; a file outside that is damaged.
constexpr int64_t kLastId = std::numeric_limits<int32_t>::max() - 1;

struct State {
    // The device's schedule, as saved in the data folder, and the reminder the program was opened
    // from: a world made beside another starts with them.
    std::filesystem::path dir;
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;
    int32_t nextId = 1;
    std::optional<int32_t> launchId;
    // What this start did, each world's own.
    int cancelAllCount = 0;
    // An open group of changes, and whether one of them is still to be saved.
    int groupDepth = 0;
    bool unsaved = false;
    // What a cancel-all inside the open group took away: sent again unchanged in the same group, a
    // notification keeps its id, so a start that schedules what was already there changes nothing.
    std::vector<ScheduledNotification> cancelledInGroup;
    // The schedule as the file holds it (empty: no file of ours yet); a save that would write the
    // same text again writes nothing.
    std::string savedText;

    State() = default;
    State(const State& o)
        : dir(o.dir),
          channels(o.channels),
          scheduled(o.scheduled),
          nextId(o.nextId),
          launchId(o.launchId),
          savedText(o.savedText) {}
    State& operator=(const State&) = delete;
};
State& state() {
    return engine::LaunchValue<State>::Current();
}

// Expects exactly six numbers, as in 2024-03-11 02:00:00. The %c catches whatever follows the
// seconds: with a trailing Z, sscanf counts 7 conversions and the text is refused.
std::optional<engine::DateTime> ParseDateTime(const std::string& s) {
    engine::DateTime t;
    char tail = 0;
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &tail) != 6)
        return std::nullopt;
    // The lower bounds on the time are needed because %2d accepts a sign, so an hour of -5 would
    // parse.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 59 || t.hour < 0 || t.minute < 0 || t.second < 0)
        return std::nullopt;
    return t;
}

// The keys must match those ChannelFromJson reads; the enums are stored as their numbers.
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

// The schedule file is outside input: each member is checked for its type and range, and the first
// problem is thrown with the member named in plain words.
class Damaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads typed members out of one JSON object and remembers where that object sits, so that a
// problem in the third entry is reported as scheduled[2].fireTime. It keeps a reference to the
// JSON, which must outlive it.
class Fields {
public:
    Fields(const nlohmann::json& j, std::string where) : m_j(j), m_where(std::move(where)) {
        if (!j.is_object()) throw Damaged(Name() + " is not an object");
    }

    // Null means an optional member is absent. A member that is present with the JSON value null
    // is returned, and then fails the type check of whichever method asked for it.
    const nlohmann::json* Find(const char* key, bool required) const {
        auto it = m_j.find(key);
        if (it != m_j.end()) return &*it;
        if (required) throw Damaged(Name(key) + " is missing");
        return nullptr;
    }
    std::string Text(const char* key, bool required = false) const {
        const nlohmann::json* v = Find(key, required);
        if (!v) return {};
        if (!v->is_string()) throw Damaged(Name(key) + " is not a text");
        return v->get<std::string>();
    }
    bool Bool(const char* key) const {
        const nlohmann::json* v = Find(key, false);
        if (!v) return false;
        if (!v->is_boolean()) throw Damaged(Name(key) + " is not true or false");
        return v->get<bool>();
    }
    // The fallback is returned as it is; just a value present in the file is held to lo and hi.
    int64_t Int(const char* key, int64_t fallback, int64_t lo, int64_t hi, bool required = false) const {
        const nlohmann::json* v = Find(key, required);
        return v ? WholeNumber(*v, Name(key), lo, hi) : fallback;
    }
    const nlohmann::json& List(const char* key) const {
        const nlohmann::json* v = Find(key, true);
        if (!v->is_array()) throw Damaged(Name(key) + " is not a list");
        return *v;
    }
    // Without a key this names the object itself, with one the member: channels[0] and
    // channels[0].id. At the top level m_where is empty, so the key stands alone.
    std::string Name(const char* key = nullptr) const {
        if (!key) return m_where.empty() ? std::string("the schedule") : m_where;
        return m_where.empty() ? std::string(key) : m_where + "." + key;
    }

    // Whole numbers only, converted only once they are known to fit: a 1e19 or an out-of-range
    // integer marks the file damaged instead of being wrapped or cast.
    static int64_t WholeNumber(const nlohmann::json& v, const std::string& name, int64_t lo, int64_t hi) {
        // Unsigned values are compared as uint64_t before the cast: 9223372036854775808 exceeds
        // any possible hi and is refused, where casting first would make it negative. The test hi
        // >= 0 comes first because a negative hi cast to unsigned would become a huge limit.
        if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            if (hi >= 0 && u <= static_cast<uint64_t>(hi) && static_cast<int64_t>(u) >= lo)
                return static_cast<int64_t>(u);
        } else if (v.is_number_integer()) {
            // Signed values alone get here, as the unsigned ones took the branch above. A
            // fraction, and even 3.0, is stored as a float, takes neither branch and is refused.
            const int64_t i = v.get<int64_t>();
            if (i >= lo && i <= hi) return i;
        }
        if (lo == std::numeric_limits<int64_t>::min() && hi == std::numeric_limits<int64_t>::max())
            throw Damaged(name + " is not a whole number that fits in 64 bits");
        if (lo == std::numeric_limits<int32_t>::min() && hi == std::numeric_limits<int32_t>::max())
            throw Damaged(name + " is not a whole number that fits in 32 bits");
        throw Damaged(name + " is not a whole number from " + std::to_string(lo) + " to " +
                      std::to_string(hi));
    }

private:
    const nlohmann::json& m_j;
    std::string m_where;
};

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

NotificationChannel ChannelFromJson(const nlohmann::json& j, const std::string& where) {
    Fields f(j, where);
    NotificationChannel c;
    c.Id = f.Text("id", true);
    c.Name = f.Text("name");
    c.Description = f.Text("description");
    // The enum has int32_t as its fixed type, so every number in this range can be held, even one
    // that has no name in the enum.
    c.Importance = static_cast<ImportanceLevel>(f.Int("importance", 3, kInt32Min, kInt32Max));
    c.CanBypassDnd = f.Bool("canBypassDnd");
    c.CanShowBadge = f.Bool("canShowBadge");
    c.EnableLights = f.Bool("enableLights");
    c.EnableVibration = f.Bool("enableVibration");
    // List insists that the member is there, so its absence is tested first; a channel without a
    // pattern keeps an empty one.
    if (f.Find("vibrationPattern", false)) {
        const nlohmann::json& pattern = f.List("vibrationPattern");
        for (size_t i = 0; i < pattern.size(); ++i)
            c.VibrationPattern.push_back(
                Fields::WholeNumber(pattern[i], f.Name("vibrationPattern") + "[" + std::to_string(i) + "]",
                                    kInt64Min, kInt64Max));
    }
    c.LockScreenVisibility = static_cast<Visibility>(f.Int("lockScreenVisibility", 0, kInt32Min, kInt32Max));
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

// The id, the channel and the fire time must be present; the other members become empty, 0 or
// false when absent.
ScheduledNotification ScheduledFromJson(const nlohmann::json& j, const std::string& where) {
    Fields f(j, where);
    ScheduledNotification s;
    // The upper bound of 2147483646 leaves room for id + 1 in 32 bits, which ReadSchedule needs
    // when it works out the next id.
    s.Id = static_cast<int32_t>(f.Int("id", 0, 1, kLastId, true));
    s.ChannelId = f.Text("channel", true);
    Notification& n = s.Content;
    n.Title = f.Text("title");
    n.Text = f.Text("text");
    n.SmallIcon = f.Text("smallIcon");
    n.LargeIcon = f.Text("largeIcon");
    auto fire = ParseDateTime(f.Text("fireTime", true));
    if (!fire) throw Damaged(f.Name("fireTime") + " is not a date and time like 2024-03-11 02:00:00");
    n.FireTime = *fire;
    n.RepeatIntervalSeconds = f.Int("repeatIntervalSeconds", 0, kInt64Min, kInt64Max);
    n.Group = f.Text("group");
    n.ShouldAutoCancel = f.Bool("shouldAutoCancel");
    n.ShowTimestamp = f.Bool("showTimestamp");
    return s;
}

// Filled completely before SetDataDir takes it over, so a file that fails halfway leaves no
// partial schedule in the state.
struct Loaded {
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;
    int32_t nextId = 1;
};

// None when there is no schedule yet (problem empty) or when it cannot be used (problem says why).
std::optional<Loaded> ReadSchedule(const std::filesystem::path& file, std::string& problem) {
    problem.clear();
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link counts as present and goes on to
    // be read, and is not mistaken for a missing schedule.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return std::nullopt;
    std::optional<nlohmann::json> j = engine::ReadJsonFile(file, problem);
    if (!j) return std::nullopt;
    try {
        Fields f(*j, "");
        Loaded l;
        // A stale next id is harmless: numbering goes on after the highest id.
        int64_t nextId = f.Int("nextId", 1, kInt64Min, kInt64Max);
        const nlohmann::json& channels = f.List("channels");
        for (size_t i = 0; i < channels.size(); ++i)
            l.channels.push_back(ChannelFromJson(channels[i], "channels[" + std::to_string(i) + "]"));
        const nlohmann::json& scheduled = f.List("scheduled");
        for (size_t i = 0; i < scheduled.size(); ++i) {
            l.scheduled.push_back(ScheduledFromJson(scheduled[i], "scheduled[" + std::to_string(i) + "]"));
            // With a stored nextId of 5 and ids 4 and 9 in the list, nextId stays 5 and then
            // becomes 10, so a new notification cannot get an id already in use.
            nextId = std::max(nextId, int64_t{l.scheduled.back().Id} + 1);
        }
        // The upper bound is one past the last id: a schedule that has used 2147483646 still
        // loads, and SendNotification then refuses new ones.
        if (nextId < 1 || nextId > kLastId + 1)
            throw Damaged("nextId is not a whole number from 1 to " + std::to_string(kLastId + 1));
        l.nextId = static_cast<int32_t>(nextId);
        return l;
    } catch (const Damaged& e) {
        problem = e.what();
        return std::nullopt;
    }
}

// write may take fewer bytes than it was given, so the view is shortened by n until nothing is
// left. A call interrupted by a signal is repeated, and an empty view succeeds at once.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Writes bytes under a temporary name of this call's own (two writers never share one), flushes them
// to the device, renames them over file and flushes the folder, so that a crash or a power cut
// leaves the old schedule or the new one, never a part. Empty on success, else what failed.
std::string ReplaceDurably(const std::filesystem::path& file, std::string_view bytes) {
    // mkostemp replaces the six X characters in place, so the string must be writable. The
    // temporary sits beside the target because rename cannot move a file across file systems.
    std::string temp = file.string() + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return std::string("cannot create a temporary file: ") + std::strerror(errno);
    std::string problem;
    // The data is flushed before the rename. The other way round, a power cut could leave the
    // final name on contents that never reached the device.
    if (!WriteAll(fd, bytes))
        problem = std::string("cannot write: ") + std::strerror(errno);
    else if (::fsync(fd) != 0)
        problem = std::string("cannot flush: ") + std::strerror(errno);
    // The descriptor is closed whatever happened before, but an error from close is kept just when
    // there was none earlier, so the first cause is the one reported.
    if (::close(fd) != 0 && problem.empty()) problem = std::string("cannot write: ") + std::strerror(errno);
    if (problem.empty() && ::rename(temp.c_str(), file.c_str()) != 0)
        problem = std::string("cannot replace it: ") + std::strerror(errno);
    // On each failing path the old file is still in place, so dropping the temporary leaves the
    // previous schedule in force.
    if (!problem.empty()) {
        ::unlink(temp.c_str());
        return problem;
    }
    const std::filesystem::path dir = file.parent_path();
    // The rename is a change to the folder, so the folder needs its own flush. Failing to open or
    // flush it is not reported, as the new file is already in place by then.
    const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

// A save killed before its rename leaves its temporary file; each kill would add one. The data
// folder is locked by its one game process, so any such file now is from a save that never ended.
// Only names of the form ReplaceDurably makes, and only files, are removed.
void RemoveCutShortSaves(const std::filesystem::path& dir) {
    const std::string prefix = std::string(kFileName) + ".tmp-";
    std::error_code ec;
    // A folder that does not exist yet sets ec at once and the loop ends before its first pass. An
    // error later on ends it just as quietly.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The six extra characters are the ones mkostemp fills in: 18 for the file name, 5 for
        // .tmp- and 6 more make 29.
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
        std::error_code fileEc;
        if (it->is_regular_file(fileEc)) std::filesystem::remove(it->path(), fileEc);
    }
}

std::string ScheduleText(const State& s) {
    nlohmann::json j;
    j["nextId"] = s.nextId;
    j["channels"] = nlohmann::json::array();
    for (const auto& c : s.channels) j["channels"].push_back(ToJson(c));
    j["scheduled"] = nlohmann::json::array();
    for (const auto& n : s.scheduled) j["scheduled"].push_back(ToJson(n));
    return j.dump(2) + '\n';
}

void Save() {
    State& s = state();
    if (s.dir.empty()) return;
    if (s.groupDepth > 0) {
        s.unsaved = true;
        return;
    }
    s.unsaved = false;
    std::string text = ScheduleText(s);
    // Two flushes to the device for a file that would read back the same are the whole cost of a
    // start's rescheduling when nothing changed.
    if (text == s.savedText) return;

    std::error_code ec;
    std::filesystem::create_directories(s.dir, ec);
    const std::filesystem::path file = s.dir / kFileName;
    if (std::string problem = ReplaceDurably(file, text); !problem.empty()) {
        engine::Log::Error("Notifications: cannot save the schedule " + file.string() + ": " + problem);
        return;
    }
    s.savedText = std::move(text);
}

bool SameNotification(const ScheduledNotification& a, std::string_view channelId, const Notification& n) {
    const Notification& m = a.Content;
    return a.ChannelId == channelId && m.Title == n.Title && m.Text == n.Text && m.SmallIcon == n.SmallIcon &&
           m.LargeIcon == n.LargeIcon && m.FireTime == n.FireTime &&
           m.RepeatIntervalSeconds == n.RepeatIntervalSeconds && m.Group == n.Group &&
           m.ShouldAutoCancel == n.ShouldAutoCancel && m.ShowTimestamp == n.ShowTimestamp;
}

// Repeats of whole days are shown in days: 172800 gives "every 2 day(s)", while 90000 leaves a
// remainder of 3600 and stays "every 90000 s".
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
    s.cancelledInGroup.clear();
    s.savedText.clear();
    s.nextId = 1;
    if (dir.empty()) return;
    RemoveCutShortSaves(dir);
    const std::filesystem::path file = dir / kFileName;
    std::string problem;
    if (auto l = ReadSchedule(file, problem)) {
        s.channels = std::move(l->channels);
        s.scheduled = std::move(l->scheduled);
        s.nextId = l->nextId;
        // The file as this process would write it: one that says the same in other spacing is not
        // rewritten until something in it changes.
        s.savedText = ScheduleText(s);
        return;
    }
    if (problem.empty()) return;  // no schedule yet
    // Kept for a person to look at; the next change starts a new schedule.
    std::filesystem::path aside = file;
    aside += ".damaged";
    std::error_code ec;
    // An earlier damaged copy is kept too.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
        aside = file;
        aside += ".damaged-" + std::to_string(n);
    }
    std::filesystem::rename(file, aside, ec);
    engine::Log::Error("Notifications: the schedule " + file.string() + " cannot be used (" + problem +
                       "); " +
                       (ec ? "it could not be set aside (" + ec.message() + ")"
                           : "it is set aside as " + aside.filename().string()) +
                       " and a new schedule is started");
}

const std::filesystem::path& NotificationCenter::DataDir() {
    return state().dir;
}

void NotificationCenter::SetLaunchNotification(std::optional<int32_t> id) {
    state().launchId = id;
}

// The launch id is returned even when no scheduled notification has it, for instance after
// CancelAllNotifications; the channel and the content are then left empty.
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

void NotificationCenter::BeginChanges() {
    ++state().groupDepth;
}
void NotificationCenter::EndChanges() {
    State& s = state();
    if (s.groupDepth == 0 || --s.groupDepth > 0) return;
    s.cancelledInGroup.clear();
    if (s.unsaved) Save();
}

void NotificationCenter::CancelAllNotifications() {
    State& s = state();
    ++s.cancelAllCount;
    if (s.groupDepth > 0)
        s.cancelledInGroup.insert(s.cancelledInGroup.end(), std::make_move_iterator(s.scheduled.begin()),
                                  std::make_move_iterator(s.scheduled.end()));
    s.scheduled.clear();
    Save();
}

void NotificationCenter::RegisterNotificationChannel(const NotificationChannel& channel) {
    State& s = state();
    // A replaced channel keeps its place in the list, and notifications refer to it by id, so they
    // need no change.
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
    auto again = std::find_if(s.cancelledInGroup.begin(), s.cancelledInGroup.end(),
                              [&](const auto& c) { return SameNotification(c, channelId, n); });
    if (again != s.cancelledInGroup.end()) {
        s.scheduled.push_back(std::move(*again));
        s.cancelledInGroup.erase(again);
        Save();
        return s.scheduled.back().Id;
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

// Reads the file directly, without using the state or setting a damaged file aside, so it works
// for a folder that is not the current data directory.
std::string ListScheduled(const std::filesystem::path& dataDir, std::vector<std::string>& lines) {
    lines.clear();
    const std::filesystem::path file = dataDir / kFileName;
    std::string problem;
    std::optional<Loaded> l = ReadSchedule(file, problem);
    if (!problem.empty()) return "the reminder schedule " + file.string() + " cannot be used: " + problem;
    if (!l) return {};
    // The file is in sending order, and the stable sort keeps that order among equal fire times.
    std::stable_sort(l->scheduled.begin(), l->scheduled.end(),
                     [](auto& a, auto& b) { return a.Content.FireTime < b.Content.FireTime; });
    for (const auto& s : l->scheduled) lines.push_back(Describe(s));
    return {};
}

}  // namespace local_notifications
