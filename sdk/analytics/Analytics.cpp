#include "sdk/analytics/Analytics.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <random>

#include "engine/core/BuildSettings.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Utf8.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/common/Records.h"

namespace sdk::analytics {

namespace {

struct Timer {
    double startedAt = 0.0;
    double elapsed = 0.0;
    bool paused = false;
};

struct Listener {
    RemoteConfigsListenerId id;
    std::function<void()> fn;
};

// What the service keeps on the device between launches, in the preference store.
constexpr const char* kUserIdKey = "analytics.user_id";
constexpr const char* kSessionNumKey = "analytics.session_num";
// The session that is running: {"session_id", "session_num", "start"}; still there at the next
// start when the program was killed.
constexpr const char* kOpenSessionKey = "analytics.open_session";
// Followed by the progression ("game:level:12"): the attempts at it that ended without a Complete.
constexpr const char* kAttemptKeyPrefix = "analytics.attempts.";
constexpr size_t kDeviceFieldChars = 32;
// The progressions that have such a count, least recently failed first (a JSON list of texts).
constexpr const char* kAttemptOrderKey = "analytics.attempts";
// Counts kept at most. A count is read again only when its progression ends again, which for a
// progression of a level passed long ago is never: those go first, and the store stays small however
// many levels are played.
constexpr size_t kKeptAttempts = 64;
// The event log is set aside (as "<name>.1", replacing the one before) once it holds this much.
constexpr uintmax_t kDefaultEventLogLimit = 16u << 20;

struct State {
    SimulationProfile profile;
    std::filesystem::path logPath;
    std::ofstream log;
    uintmax_t logSize = 0;
    uintmax_t logLimit = kDefaultEventLogLimit;
    // Events the collector would reject, each with the rules it broke; opened at the first one.
    std::filesystem::path rejectedPath;
    std::ofstream rejected;
    bool initialized = false;
    bool sessionEnded = false;
    std::string userId;
    std::string sessionId;
    int32_t sessionNum = 0;
    int64_t sessionStart = 0;
    std::string build;
    // Attempts per progression, as read from the preference store or counted since.
    std::map<std::string, int32_t, std::less<>> attempts;
    // The progressions whose counts are stored, least recently failed first.
    std::vector<std::string> attemptOrder;
    EventVocabulary vocabulary;
    std::string custom01;
    std::vector<RecordedEvent> events;

    bool configsReady = false;
    std::map<std::string, std::string, std::less<>> configs;
    std::vector<Listener> listeners;
    RemoteConfigsListenerId nextListener = 1;
    // Deliveries run on the world that was current at initialisation, on its real time.
    engine::World* deliveryWorld = nullptr;
    double initializedAt = 0.0;
    size_t nextDocument = 0;

    std::map<std::string, Timer, std::less<>> timers;

    std::function<void(std::string_view)> acceptedSink;
    int64_t clockOffset = 0;
};

State& S() {
    static State s;
    return s;
}

double RealNow() {
    engine::World* w = engine::World::CurrentOrNull();
    return w ? w->time().realtime : 0.0;
}

// Calls the service's delivery once a frame, between the frame's updates and its rendering.
class RemoteConfigPump final : public engine::WorldSystem {
public:
    void Animate() override { Analytics::DeliverDue(engine::World::Current().time().realtime); }
};

// Makes sure the documents of the profile get delivered on the world of the session.
void StartDeliveries(State& s) {
    if (!s.initialized || s.profile.RemoteConfigs.empty()) return;
    // Only the world of the session, and only while it is the current one (an older one may be gone).
    if (s.deliveryWorld && engine::World::CurrentOrNull() == s.deliveryWorld)
        s.deliveryWorld->GetOrAddSystem<RemoteConfigPump>();
    else
        engine::Log::Warning("analytics: no world to deliver remote configs on; they will not arrive");
}

// A version 4 UUID in lower case, as the collector takes ids. A seeded run draws it from the seed,
// so it can be replayed; otherwise every hex digit comes from the system's random source, as ids of
// many installations must not meet.
std::string MakeUuid(const std::optional<uint32_t>& seed, uint32_t salt) {
    engine::RandomGenerator seeded(seed ? *seed ^ (salt * 0x9E3779B9u) : 0u);
    std::random_device system;
    auto next = [&]() -> uint32_t { return seed ? seeded.NextU32() : system(); };
    const char* hex = "0123456789abcdef";
    std::string id = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
    for (char& c : id) {
        if (c == 'x')
            c = hex[next() & 15u];
        else if (c == 'y')
            c = hex[8u + (next() & 3u)];
    }
    return id;
}

std::string Joined(const std::vector<std::string>& warnings) {
    std::string out;
    for (const std::string& w : warnings) out += (out.empty() ? "" : "; ") + w;
    return out;
}

int64_t NowSeconds() {
    return engine::WallClock::UtcNowMs() / 1000;
}

std::string PlatformOf(const engine::DeviceProfile& d) {
    switch (d.platform) {
        case engine::PlatformKind::Android:
            return "android";
        case engine::PlatformKind::IOS:
            return "ios";
        case engine::PlatformKind::Desktop:
            break;
    }
#if defined(__APPLE__)
    return "mac_osx";
#elif defined(_WIN32)
    return "windows";
#else
    return "linux";
#endif
}

// The shared fields of the running session and device.
void Annotate(const State& s, RecordedEvent& e) {
    const engine::DeviceProfile& d = engine::DeviceProfile::Current();
    e.UserId = s.userId;
    e.SessionId = s.sessionId;
    e.SessionNum = s.sessionNum;
    e.ClientTs = NowSeconds() + s.clockOffset;
    e.Platform = PlatformOf(d);
    e.OsVersion = e.Platform + " " + d.osVersion;
    // The collector takes at most 32 characters of each; a longer name is cut, not the event lost.
    e.Manufacturer =
        d.manufacturer.empty() ? "unknown" : engine::Utf8Prefix(d.manufacturer, kDeviceFieldChars);
    e.Device = d.model.empty() ? "unknown" : engine::Utf8Prefix(d.model, kDeviceFieldChars);
    e.Build = s.build;
    e.Custom01 = s.custom01;
}

// Appends one line to a log that may not be open yet.
void Append(std::ofstream& out, const std::filesystem::path& path, const std::string& line) {
    if (path.empty()) return;
    if (!out.is_open()) {
        if (engine::EndTornLine(path))
            engine::Log::Warning("analytics: the last line of " + path.string() +
                                 " was cut short; new events start on the next line");
        out.open(path, std::ios::app);
        if (!out.is_open()) return;
    }
    out << line << '\n';
    out.flush();
}

// Opens the event log for appending and notes how much it holds.
void OpenEventLog(State& s) {
    s.log.open(s.logPath, std::ios::app);
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(s.logPath, ec);
    s.logSize = ec ? 0 : size;
}

// The full log is set aside whole under "<name>.1" (the one set aside before goes) and a new one
// begun, so the folder holds at most two logs' worth however long the game is played.
void RotateEventLog(State& s) {
    s.log.close();
    std::filesystem::path aside = s.logPath;
    aside += ".1";
    std::error_code ec;
    std::filesystem::rename(s.logPath, aside, ec);
    if (ec)
        engine::Log::Warning("analytics: the event log " + s.logPath.string() + " could not be set aside (" +
                             ec.message() + "); it goes on growing");
    OpenEventLog(s);
    if (!s.log.is_open())
        engine::Log::Error("analytics: cannot open the event log " + s.logPath.string() +
                           "; events stay in memory");
}

// Judges an annotated event by the collector's rules and files it: accepted events in the event log,
// rejected ones in their own log with the rules they broke. True when accepted.
bool File(RecordedEvent e) {
    State& s = S();
    nlohmann::json j = e.ToJson();
    std::vector<std::string> broken = CheckCollectorEvent(j);
    e.Warnings.insert(e.Warnings.end(), broken.begin(), broken.end());
    const bool accepted = e.Warnings.empty();
    if (accepted) {
        // Text from outside (a device name, an ad network's answer) may not be UTF-8: a JSON line must be.
        const std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // Queued before it is logged: a kill between the two leaves no logged event unsent.
        if (s.acceptedSink) s.acceptedSink(line);
        if (s.log.is_open()) {
            s.log << line << '\n';
            s.log.flush();
            s.logSize += line.size() + 1;
            if (s.logSize >= s.logLimit) RotateEventLog(s);
        }
    } else {
        std::string what = e.EventId.empty() ? e.Category : e.Category + " '" + e.EventId + "'";
        engine::Log::Warning("analytics: the service would reject " + what + ": " + Joined(e.Warnings));
        Append(s.rejected, s.rejectedPath,
               nlohmann::json{{"rules_broken", e.Warnings}, {"event", j}}.dump(
                   -1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    if (sdk_common::KeepingRecords()) s.events.push_back(std::move(e));
    return accepted;
}

bool Record(RecordedEvent e) {
    State& s = S();
    if (!s.initialized) e.Warnings.push_back("sent before the service was initialised");
    if (s.sessionEnded) e.Warnings.push_back("sent after the session ended");
    Annotate(s, e);
    return File(std::move(e));
}

// The client_ts of the last complete line of the log that belongs to the session, read from the end
// of the file: the session's own lines are the last ones written.
std::optional<int64_t> LastClientTs(const std::filesystem::path& path, std::string_view sessionId) {
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    constexpr std::streamoff kTail = 64 * 1024;
    const std::streamoff from = size > kTail ? size - kTail : 0;
    std::string tail(static_cast<size_t>(size - from), '\0');
    in.seekg(from);
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    // What follows the last newline was cut short; what precedes the first one may be the end of a
    // line that began before the tail.
    size_t end = tail.rfind('\n');
    size_t stop = from > 0 ? tail.find('\n') : std::string::npos;
    while (end != std::string::npos && end != 0 && end != stop) {
        size_t begin = tail.rfind('\n', end - 1);
        size_t first = begin == std::string::npos ? 0 : begin + 1;
        std::string error;
        const nlohmann::json j =
            engine::ParseJson(std::string_view(tail).substr(first, end - first), error, kEventLineLimits)
                .value_or(nlohmann::json());
        const nlohmann::json& e = j.is_object() && j.contains("event") ? j["event"] : j;
        // The log is outside input once written: a member of another type is a line of another session,
        // never an exception at start-up.
        if (e.is_object()) {
            auto id = e.find("session_id");
            auto ts = e.find("client_ts");
            if (id != e.end() && id->is_string() && id->get_ref<const std::string&>() == sessionId &&
                ts != e.end() && ts->is_number_integer())
                return ts->get<int64_t>();
        }
        end = begin;
    }
    return std::nullopt;
}

// A session the last run left open was killed: it ends now, as of its last event.
void EndKilledSession(State& s) {
    std::string text = engine::PlayerPrefs::GetString(kOpenSessionKey);
    engine::PlayerPrefs::DeleteKey(kOpenSessionKey);
    if (text.empty()) return;
    std::string error;
    const nlohmann::json open = engine::ParseJson(text, error, kEventLineLimits).value_or(nlohmann::json());
    if (!open.is_object() || !open.value("session_id", nlohmann::json()).is_string() ||
        !open.value("session_num", nlohmann::json()).is_number_integer() ||
        !open.value("start", nlohmann::json()).is_number_integer()) {
        engine::Log::Warning("analytics: the record of the last session is damaged; its end is not reported");
        return;
    }
    const std::string id = open["session_id"];
    const int64_t start = open["start"];
    int64_t last = start;
    for (const std::filesystem::path* p : {&s.logPath, &s.rejectedPath})
        if (std::optional<int64_t> ts = LastClientTs(*p, id)) last = std::max(last, *ts);

    RecordedEvent e;
    e.Category = "session_end";
    Annotate(s, e);
    e.SessionId = id;
    e.SessionNum = open["session_num"];
    e.ClientTs = last;
    e.Length = last - start;
    engine::Log::Info("analytics: session " + id + " was not ended; it is ended as of its last event");
    File(std::move(e));
}

std::string JoinId(std::initializer_list<std::string_view> parts) {
    std::string id;
    for (std::string_view p : parts) {
        if (p.empty()) continue;
        if (!id.empty()) id += ':';
        id += p;
    }
    return id;
}

void StoreAttemptOrder(const State& s) {
    engine::PlayerPrefs::SetString(kAttemptOrderKey, nlohmann::json(s.attemptOrder).dump());
}

// The stored order of the counts; a store written before the order was kept (or with a damaged
// order) has its counts listed from the store itself, and those beyond the bound removed at once.
void LoadAttemptOrder(State& s) {
    s.attemptOrder.clear();
    std::string error;
    const nlohmann::json order =
        engine::ParseJson(engine::PlayerPrefs::GetString(kAttemptOrderKey), error, kEventLineLimits)
            .value_or(nlohmann::json());
    if (order.is_array() &&
        std::all_of(order.begin(), order.end(), [](const auto& v) { return v.is_string(); })) {
        for (const auto& v : order) s.attemptOrder.push_back(v.get<std::string>());
        if (s.attemptOrder.size() <= kKeptAttempts) return;
    } else if (engine::PrefsStore* store = engine::PlayerPrefs::Store()) {
        const std::string_view prefix = kAttemptKeyPrefix;
        if (auto entries = store->Entries())
            for (const auto& [key, value] : *entries)
                if (key.starts_with(prefix)) s.attemptOrder.push_back(key.substr(prefix.size()));
    }
    engine::PrefsChangeGroup group(engine::PlayerPrefs::Store());
    if (s.attemptOrder.size() > kKeptAttempts) {
        const auto drop =
            s.attemptOrder.begin() + static_cast<std::ptrdiff_t>(s.attemptOrder.size() - kKeptAttempts);
        for (auto it = s.attemptOrder.begin(); it != drop; ++it)
            engine::PlayerPrefs::DeleteKey(kAttemptKeyPrefix + *it);
        s.attemptOrder.erase(s.attemptOrder.begin(), drop);
    }
    StoreAttemptOrder(s);
}

// The progression's count is stored (n > 0) or gone (0); the least recently failed beyond the bound go.
void KeepAttempts(State& s, const std::string& key, int32_t n) {
    engine::PrefsChangeGroup group(engine::PlayerPrefs::Store());
    std::erase(s.attemptOrder, key);
    if (n > 0) {
        engine::PlayerPrefs::SetInt(kAttemptKeyPrefix + key, n);
        s.attempts[key] = n;
        s.attemptOrder.push_back(key);
    } else {
        engine::PlayerPrefs::DeleteKey(kAttemptKeyPrefix + key);
        s.attempts.erase(key);
    }
    while (s.attemptOrder.size() > kKeptAttempts) {
        engine::PlayerPrefs::DeleteKey(kAttemptKeyPrefix + s.attemptOrder.front());
        s.attempts.erase(s.attemptOrder.front());
        s.attemptOrder.erase(s.attemptOrder.begin());
    }
    StoreAttemptOrder(s);
}

void Progression(ProgressionStatus status, std::string_view p1, std::string_view p2, std::string_view p3,
                 std::optional<int32_t> score) {
    RecordedEvent e;
    e.Category = "progression";
    e.Status = status;
    e.EventId = JoinId({ToString(status), p1, p2, p3});
    for (std::string_view p : {p1, p2, p3})
        if (!p.empty()) e.Progression.emplace_back(p);
    e.Score = score;
    e.Warnings = CheckProgressionParts(p1, p2, p3);

    // Attempts count per progression across launches: each Fail adds one, and the Complete that
    // follows counts itself and starts the count again. Only events the service takes count.
    State& s = S();
    const bool finishes = status == ProgressionStatus::Complete || status == ProgressionStatus::Fail;
    std::string key;
    if (finishes) {
        key = JoinId({p1, p2, p3});
        auto it = s.attempts.find(key);
        if (it == s.attempts.end())
            it = s.attempts.emplace(key, engine::PlayerPrefs::GetInt(kAttemptKeyPrefix + key, 0)).first;
        e.AttemptNum = engine::Mathf::SaturatingAdd(std::max(it->second, 0), 1);
    }
    if (!Record(std::move(e)) || !finishes) return;
    if (status == ProgressionStatus::Complete)
        KeepAttempts(s, key, 0);
    else
        KeepAttempts(s, key, engine::Mathf::SaturatingAdd(std::max(s.attempts[key], 0), 1));
}

void Design(std::string_view eventId, std::optional<double> value) {
    RecordedEvent e;
    e.Category = "design";
    e.EventId = std::string(eventId);
    e.Value = value;
    Record(std::move(e));
}

void Ad(AdAction action, AdType type, std::string_view sdkName, std::string_view placement,
        std::optional<int64_t> duration, AdError reason) {
    // The SDK takes an ad's request and load from its callers, but the collector's ad event has only
    // clicked, show, failed_show and reward_received: those two stay on the device, never sent (nor
    // a rule broken by the caller).
    const bool sent = action != AdAction::Request && action != AdAction::Loaded;
    if (!sent && !sdk_common::KeepingRecords()) return;
    RecordedEvent e;
    e.Category = "ads";
    e.Action = action;
    e.Type = type;
    e.AdSdkName = std::string(sdkName);
    e.AdPlacement = std::string(placement);
    e.AdDuration = duration;
    e.FailReason = reason;
    if (sent) {
        Record(std::move(e));
        return;
    }
    Annotate(S(), e);
    S().events.push_back(std::move(e));
}

}  // namespace

InitOptions InitOptions::FromSettings(const engine::BuildSettings& settings) {
    InitOptions o;
    o.GameKey = settings.GetString("analytics.game_key");
    o.SecretKey = settings.GetString("analytics.secret_key");
    o.Build = settings.GetString("analytics.build");
    o.Vocabulary.ResourceCurrencies = settings.GetStringList("analytics.resource_currencies");
    o.Vocabulary.ResourceItemTypes = settings.GetStringList("analytics.resource_item_types");
    o.Vocabulary.CustomDimensions01 = settings.GetStringList("analytics.custom_dimensions_01");
    return o;
}

void Analytics::Configure(SimulationProfile profile, std::filesystem::path eventLogFile) {
    State& s = S();
    s.profile = std::move(profile);
    if (s.log.is_open()) s.log.close();
    if (s.rejected.is_open()) s.rejected.close();
    s.logPath = std::move(eventLogFile);
    s.rejectedPath =
        s.logPath.empty() ? std::filesystem::path{} : s.logPath.parent_path() / RejectedLogFileName;
    StartDeliveries(s);
    if (s.logPath.empty()) return;
    if (engine::EndTornLine(s.logPath))
        engine::Log::Warning("analytics: the last line of the event log " + s.logPath.string() +
                             " was cut short; new events start on the next line");
    OpenEventLog(s);
    if (!s.log.is_open())
        engine::Log::Error("analytics: cannot open the event log " + s.logPath.string() +
                           "; events stay in memory");
}

void Analytics::Initialize(const InitOptions& options) {
    State& s = S();
    if (s.initialized) {
        engine::Log::Warning("analytics: already initialised; the second call is ignored");
        return;
    }
    // The keys are secrets: say which one is missing, never what they hold.
    if (options.GameKey.empty() || options.SecretKey.empty()) {
        engine::Log::Error(std::string("analytics: cannot initialise without ") +
                           (options.GameKey.empty() ? "a game key" : "a secret key") +
                           " (build settings, section \"analytics\")");
        return;
    }
    s.initialized = true;
    s.sessionEnded = false;
    s.vocabulary = options.Vocabulary;
    s.build = options.Build;

    s.userId = engine::PlayerPrefs::GetString(kUserIdKey);
    if (s.userId.empty()) {
        s.userId = MakeUuid(s.profile.Seed, 0);
        engine::PlayerPrefs::SetString(kUserIdKey, s.userId);
    }
    EndKilledSession(s);
    LoadAttemptOrder(s);
    // An edited store may hold any count: a negative one reads as none, the top one stays the top.
    const int32_t stored = engine::PlayerPrefs::GetInt(kSessionNumKey, 0);
    if (stored < 0)
        engine::Log::Warning("analytics: " + std::string(kSessionNumKey) + " holds " +
                             std::to_string(stored) + ", below 0; it reads as 0");
    s.sessionNum = engine::Mathf::SaturatingAdd(std::max(stored, 0), 1);
    engine::PlayerPrefs::SetInt(kSessionNumKey, s.sessionNum);
    s.sessionId = MakeUuid(s.profile.Seed, static_cast<uint32_t>(s.sessionNum));
    s.sessionStart = NowSeconds();
    engine::PlayerPrefs::SetString(
        kOpenSessionKey,
        nlohmann::json{{"session_id", s.sessionId}, {"session_num", s.sessionNum}, {"start", s.sessionStart}}
            .dump());
    s.initializedAt = RealNow();
    s.nextDocument = 0;
    s.deliveryWorld = engine::World::CurrentOrNull();
    StartDeliveries(s);
    engine::Log::Info("analytics: initialised, build '" + options.Build + "', session " + s.sessionId + " (" +
                      std::to_string(s.sessionNum) + ")");

    RecordedEvent start;
    start.Category = "user";
    Record(std::move(start));
}

bool Analytics::IsInitialized() {
    return S().initialized;
}
const std::string& Analytics::SessionId() {
    return S().sessionId;
}

void Analytics::AddProgressionEvent(ProgressionStatus status, std::string_view p1, std::string_view p2,
                                    std::string_view p3) {
    Progression(status, p1, p2, p3, std::nullopt);
}

void Analytics::AddProgressionEvent(ProgressionStatus status, std::string_view p1, std::string_view p2,
                                    std::string_view p3, int32_t score) {
    Progression(status, p1, p2, p3, score);
}

void Analytics::AddDesignEvent(std::string_view eventId) {
    Design(eventId, std::nullopt);
}
void Analytics::AddDesignEvent(std::string_view eventId, float value) {
    Design(eventId, value);
}

void Analytics::AddResourceEvent(ResourceFlowType flow, std::string_view currency, float amount,
                                 std::string_view itemType, std::string_view itemId) {
    RecordedEvent e;
    e.Category = "resource";
    e.Flow = flow;
    e.Currency = std::string(currency);
    e.ItemType = std::string(itemType);
    e.ItemId = std::string(itemId);
    e.Value = amount;
    e.EventId = JoinId({ToString(flow), currency, itemType, itemId});
    e.Warnings = CheckResourceArguments(currency, amount, itemType, S().vocabulary);
    Record(std::move(e));
}

void Analytics::AddErrorEvent(ErrorSeverity severity, std::string_view message) {
    RecordedEvent e;
    e.Category = "error";
    e.Severity = severity;
    e.Message = std::string(message);
    Record(std::move(e));
}

void Analytics::EndSession() {
    State& s = S();
    if (!s.initialized || s.sessionEnded) {
        engine::Log::Warning("analytics: no session is running; nothing to end");
        return;
    }
    RecordedEvent e;
    e.Category = "session_end";
    e.Length = NowSeconds() - s.sessionStart;
    Record(std::move(e));
    s.sessionEnded = true;
    engine::PlayerPrefs::DeleteKey(kOpenSessionKey);
}

int32_t Analytics::SessionNum() {
    return S().sessionNum;
}
const std::string& Analytics::UserId() {
    return S().userId;
}

void Analytics::AddAdEvent(AdAction action, AdType type, std::string_view sdkName,
                           std::string_view placement) {
    Ad(action, type, sdkName, placement, std::nullopt, AdError::Undefined);
}

void Analytics::AddAdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement,
                           int64_t duration) {
    Ad(action, type, sdkName, placement, duration, AdError::Undefined);
}

void Analytics::AddAdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement,
                           AdError failReason) {
    Ad(action, type, sdkName, placement, std::nullopt, failReason);
}

void Analytics::SetCustomDimension01(std::string_view value) {
    std::vector<std::string> warnings = CheckCustomDimension01(value, S().vocabulary);
    if (!warnings.empty()) engine::Log::Warning("analytics: the service would reject " + Joined(warnings));
    S().custom01 = std::string(value);
}

const std::string& Analytics::CustomDimension01() {
    return S().custom01;
}

bool Analytics::IsRemoteConfigsReady() {
    return S().configsReady;
}

std::string Analytics::GetRemoteConfigsValueAsString(std::string_view key, std::string_view defaultValue) {
    const State& s = S();
    if (!s.configsReady) return std::string(defaultValue);
    auto it = s.configs.find(key);
    return it == s.configs.end() ? std::string(defaultValue) : it->second;
}

RemoteConfigsListenerId Analytics::AddRemoteConfigsListener(std::function<void()> listener) {
    if (!listener) return 0;
    State& s = S();
    RemoteConfigsListenerId id = s.nextListener++;
    s.listeners.push_back({id, std::move(listener)});
    return id;
}

bool Analytics::RemoveRemoteConfigsListener(RemoteConfigsListenerId id) {
    auto& l = S().listeners;
    return std::erase_if(l, [id](const Listener& x) { return x.id == id; }) > 0;
}

void Analytics::DeliverDue(double realtime) {
    State& s = S();
    if (!s.initialized || engine::World::CurrentOrNull() != s.deliveryWorld) return;
    const auto& docs = s.profile.RemoteConfigs;
    while (s.nextDocument < docs.size() && realtime - s.initializedAt >= docs[s.nextDocument].AfterSeconds) {
        s.configs = docs[s.nextDocument].Values;
        s.configsReady = true;
        ++s.nextDocument;
        // A listener may add or remove listeners: call the ones registered now, from a copy.
        std::vector<Listener> current = s.listeners;
        for (const Listener& l : current) l.fn();
    }
}

void Analytics::StartTimer(std::string_view key) {
    S().timers.insert_or_assign(std::string(key), Timer{RealNow(), 0.0, false});
}

int64_t Analytics::StopTimer(std::string_view key) {
    auto& timers = S().timers;
    auto it = timers.find(key);
    if (it == timers.end()) {
        engine::Log::Warning("analytics: timer '" + std::string(key) + "' was not started");
        return 0;
    }
    double elapsed = it->second.elapsed + (it->second.paused ? 0.0 : RealNow() - it->second.startedAt);
    timers.erase(it);
    return static_cast<int64_t>(elapsed * 1000.0 + 0.5);
}

void Analytics::PauseTimer(std::string_view key) {
    auto& timers = S().timers;
    auto it = timers.find(key);
    if (it == timers.end() || it->second.paused) return;
    it->second.elapsed += RealNow() - it->second.startedAt;
    it->second.paused = true;
}

void Analytics::ResumeTimer(std::string_view key) {
    auto& timers = S().timers;
    auto it = timers.find(key);
    if (it == timers.end() || !it->second.paused) return;
    it->second.startedAt = RealNow();
    it->second.paused = false;
}

void Analytics::SetEventLogLimit(uintmax_t bytes) {
    S().logLimit = bytes;
}

const std::vector<RecordedEvent>& Analytics::Events() {
    return S().events;
}
void Analytics::ClearEvents() {
    S().events.clear();
}

void Analytics::Reset() {
    State& s = S();
    if (s.log.is_open()) s.log.close();
    if (s.rejected.is_open()) s.rejected.close();
    s.profile = {};
    s.logPath.clear();
    s.rejectedPath.clear();
    s.initialized = false;
    s.sessionEnded = false;
    s.userId.clear();
    s.sessionId.clear();
    s.sessionNum = 0;
    s.sessionStart = 0;
    s.build.clear();
    s.attempts.clear();
    s.attemptOrder.clear();
    s.logSize = 0;
    s.logLimit = kDefaultEventLogLimit;
    s.vocabulary = {};
    s.custom01.clear();
    s.events.clear();
    s.configsReady = false;
    s.configs.clear();
    s.listeners.clear();
    s.deliveryWorld = nullptr;
    s.initializedAt = 0.0;
    s.nextDocument = 0;
    s.timers.clear();
    s.acceptedSink = {};
    s.clockOffset = 0;
}

void Analytics::SetAcceptedEventSink(std::function<void(std::string_view line)> sink) {
    S().acceptedSink = std::move(sink);
}

void Analytics::SetClockOffset(int64_t seconds) {
    S().clockOffset = seconds;
}

}  // namespace sdk::analytics
