#pragma once
// What the analytics stand-in's parts share: the state of the service in this process and the steps
// more than one part takes (annotating an event, filing it, delivering configs). Only the stand-in's
// own sources include it.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/analytics/Analytics.h"

namespace engine {
class World;
}

namespace sdk::analytics::detail {

struct Timer {
    double startedAt = 0.0;
    double elapsed = 0.0;
    bool paused = false;
};

struct Listener {
    RemoteConfigsListenerId id;
    std::function<void()> fn;
};

// Followed by the progression ("game:level:12"): the attempts at it that ended without a Complete.
constexpr const char* kAttemptKeyPrefix = "analytics.attempts.";
// The event log is set aside (as "<name>.1", replacing the one before) once it holds this much.
constexpr uintmax_t kDefaultEventLogLimit = 16u << 20;

struct State {
    // What the program set up (profile, event log, where accepted events go, clock): a world made
    // beside another starts with the same, its own log stream opened on the same file.
    SimulationProfile profile;
    std::filesystem::path logPath;
    uintmax_t logLimit = kDefaultEventLogLimit;
    std::filesystem::path rejectedPath;
    std::function<void(std::string_view)> acceptedSink;
    int64_t clockOffset = 0;

    // What a run did, each world's own.
    std::ofstream log;
    uintmax_t logSize = 0;
    // Events the collector would reject, each with the rules it broke; opened at the first one.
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

    State() = default;
    State(const State& o);
    State& operator=(const State&) = delete;
};

State& S();
// The real time of the current world, 0 without one.
double RealNow();
int64_t NowSeconds();
std::string Joined(const std::vector<std::string>& warnings);

// Event builders: the shared fields of the running session and device; an event checked, annotated
// and filed.
void Annotate(const State& s, RecordedEvent& e);
bool Record(RecordedEvent e);

// Event-log file.
void OpenEventLog(State& s);
bool File(RecordedEvent e);
std::optional<int64_t> LastClientTs(const std::filesystem::path& path, std::string_view sessionId);

// Session store.
void KeepAttempts(State& s, const std::string& key, int32_t n);

// Remote-config delivery.
void StartDeliveries(State& s);

}  // namespace sdk::analytics::detail
