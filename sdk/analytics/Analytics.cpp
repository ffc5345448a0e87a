#include "sdk/analytics/Analytics.h"

#include <fstream>
#include <map>
#include <optional>

#include "engine/core/BuildSettings.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"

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

struct State {
    SimulationProfile profile;
    std::filesystem::path logPath;
    std::ofstream log;
    bool initialized = false;
    std::string sessionId;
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

std::string MakeSessionId(uint32_t seed) {
    engine::RandomGenerator rng(seed);
    const char* hex = "0123456789abcdef";
    std::string id = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
    for (char& c : id) {
        if (c == 'x')
            c = hex[rng.NextU32() & 15u];
        else if (c == 'y')
            c = hex[8u + (rng.NextU32() & 3u)];
    }
    return id;
}

std::string Joined(const std::vector<std::string>& warnings) {
    std::string out;
    for (const std::string& w : warnings) out += (out.empty() ? "" : "; ") + w;
    return out;
}

void Record(RecordedEvent e) {
    State& s = S();
    if (!s.initialized) e.Warnings.push_back("sent before the service was initialised");
    e.Custom01 = s.custom01;
    e.ClientTs = engine::WallClock::UtcNowMs() / 1000;
    e.SessionId = s.sessionId;
    if (!e.Warnings.empty()) {
        std::string what = e.EventId.empty() ? e.Category : e.Category + " '" + e.EventId + "'";
        engine::Log::Warning("analytics: the service would reject " + what + ": " + Joined(e.Warnings));
    }
    if (s.log.is_open()) {
        s.log << e.ToJson().dump() << '\n';
        s.log.flush();
    }
    s.events.push_back(std::move(e));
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

void Progression(ProgressionStatus status, std::string_view p1, std::string_view p2, std::string_view p3,
                 std::optional<int32_t> score) {
    RecordedEvent e;
    e.Category = "progression";
    e.Status = status;
    e.EventId = JoinId({ToString(status), p1, p2, p3});
    for (std::string_view p : {p1, p2, p3})
        if (!p.empty()) e.Progression.emplace_back(p);
    e.Score = score;
    e.Warnings = CheckProgression(status, p1, p2, p3);
    Record(std::move(e));
}

void Design(std::string_view eventId, std::optional<double> value) {
    RecordedEvent e;
    e.Category = "design";
    e.EventId = std::string(eventId);
    e.Value = value;
    e.Warnings = CheckDesignId(eventId);
    Record(std::move(e));
}

void Ad(AdAction action, AdType type, std::string_view sdkName, std::string_view placement,
        std::optional<int64_t> duration, AdError reason) {
    RecordedEvent e;
    e.Category = "ads";
    e.Action = action;
    e.Type = type;
    e.AdSdkName = std::string(sdkName);
    e.AdPlacement = std::string(placement);
    e.AdDuration = duration;
    e.FailReason = reason;
    e.Warnings = CheckAd(action, type, sdkName, placement);
    Record(std::move(e));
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
    s.logPath = std::move(eventLogFile);
    StartDeliveries(s);
    if (s.logPath.empty()) return;
    if (engine::EndTornLine(s.logPath))
        engine::Log::Warning("analytics: the last line of the event log " + s.logPath.string() +
                             " was cut short; new events start on the next line");
    s.log.open(s.logPath, std::ios::app);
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
    s.vocabulary = options.Vocabulary;
    uint32_t seed = s.profile.Seed ? *s.profile.Seed : static_cast<uint32_t>(engine::WallClock::UtcNowMs());
    s.sessionId = MakeSessionId(seed);
    s.initializedAt = RealNow();
    s.nextDocument = 0;
    s.deliveryWorld = engine::World::CurrentOrNull();
    StartDeliveries(s);
    engine::Log::Info("analytics: initialised, build '" + options.Build + "', session " + s.sessionId);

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
    e.Warnings = CheckResource(flow, currency, amount, itemType, itemId, S().vocabulary);
    Record(std::move(e));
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

const std::vector<RecordedEvent>& Analytics::Events() {
    return S().events;
}
void Analytics::ClearEvents() {
    S().events.clear();
}

void Analytics::Reset() {
    State& s = S();
    if (s.log.is_open()) s.log.close();
    s.profile = {};
    s.logPath.clear();
    s.initialized = false;
    s.sessionId.clear();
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
}

}  // namespace sdk::analytics
