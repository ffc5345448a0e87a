#include "sdk/analytics/Analytics.h"

#include <algorithm>
#include <random>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/analytics/AnalyticsState.h"

namespace sdk::analytics {

using namespace detail;

namespace {

// What the service keeps on the device between launches, in the preference store.
constexpr const char* kUserIdKey = "analytics.user_id";
constexpr const char* kSessionNumKey = "analytics.session_num";
// The session that is running: {"session_id", "session_num", "start"}; still there at the next
// start when the program was killed.
constexpr const char* kOpenSessionKey = "analytics.open_session";
// The progressions that have such a count, least recently failed first (a JSON list of texts).
constexpr const char* kAttemptOrderKey = "analytics.attempts";
// Counts kept at most. A count is read again only when its progression ends again, which for a
// progression of a level passed long ago is never: those go first, and the store stays small however
// many levels are played.
constexpr size_t kKeptAttempts = 64;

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

}  // namespace

namespace detail {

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

}  // namespace detail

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

}  // namespace sdk::analytics
