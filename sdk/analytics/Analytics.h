#pragma once
// Stand-in for the analytics service: the operations a game calls (initialise; progression, design,
// resource, ad and error events; custom dimension 01; remote configs; named timers), behaving as the
// service does as seen from the game. Every event carries the collector's shared fields (user,
// session and its number, device, platform, build) and is recorded in memory. Events the collector
// would take are appended, one JSON line each in its own format, to the event log; an event it would
// reject by its rules goes to the log of rejected events beside it, with the rules it broke, and a
// warning to the engine log. Ad events of the request and loaded actions, which the SDK takes but the
// collector's ad event does not have, are recorded in memory only. The user id, the session count, the
// running session and the attempts per progression live in the preference store, so they carry over between
// launches; a session the program did not end (it was killed) is ended at the next start, as of its last
// event. Remote configs arrive on the engine's main loop as the simulation profile says (after a delay of
// real time, or never). Main-thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/analytics/AnalyticsTypes.h"
#include "sdk/analytics/EventRules.h"
#include "sdk/analytics/SimulationProfile.h"

namespace engine {
class BuildSettings;
}

namespace sdk::analytics {

// What the service is set up with at initialisation.
struct InitOptions {
    std::string GameKey;
    std::string SecretKey;
    std::string Build;
    EventVocabulary Vocabulary;

    // From the "analytics" section of the build settings: game_key, secret_key, build,
    // resource_currencies, resource_item_types, custom_dimensions_01.
    static InitOptions FromSettings(const engine::BuildSettings& settings);
};

using RemoteConfigsListenerId = uint64_t;

class Analytics {
public:
    Analytics() = delete;

    // The event log's usual name in the user's data directory.
    static constexpr const char* EventLogFileName = "analytics_events.jsonl";
    // The log of rejected events, in the event log's folder.
    static constexpr const char* RejectedLogFileName = "analytics_rejected.jsonl";

    // Behaviour and event log of the run; called by the program (or a test) before Initialize (a profile
    // given later applies to documents not yet delivered). An empty
    // path keeps no log file; a file that cannot be opened is reported and the events stay in memory.
    static void Configure(SimulationProfile profile, std::filesystem::path eventLogFile = {});
    // The event log is set aside as "<name>.1" (replacing the one set aside before) once it holds
    // this many bytes, 16 MiB unless told; Reset restores that.
    static void SetEventLogLimit(uintmax_t bytes);
    // Starts a session and schedules the profile's remote configs on the current world. A missing key is
    // an error in the log and leaves the service uninitialised; a second call is ignored with a warning.
    static void Initialize(const InitOptions& options);
    static bool IsInitialized();
    static const std::string& SessionId();
    static int32_t SessionNum();
    static const std::string& UserId();
    // Ends the session with its length; the program calls it when it ends cleanly.
    static void EndSession();

    // Progression: part 1 is required; parts 2 and 3 are optional in order (an empty text is absent).
    static void AddProgressionEvent(ProgressionStatus status, std::string_view p1, std::string_view p2 = {},
                                    std::string_view p3 = {});
    static void AddProgressionEvent(ProgressionStatus status, std::string_view p1, std::string_view p2,
                                    std::string_view p3, int32_t score);
    static void AddDesignEvent(std::string_view eventId);
    static void AddDesignEvent(std::string_view eventId, float value);
    static void AddResourceEvent(ResourceFlowType flow, std::string_view currency, float amount,
                                 std::string_view itemType, std::string_view itemId);
    static void AddAdEvent(AdAction action, AdType type, std::string_view sdkName,
                           std::string_view placement);
    // With the milliseconds the ad was shown.
    static void AddAdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement,
                           int64_t duration);
    static void AddAdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement,
                           AdError failReason);
    static void AddErrorEvent(ErrorSeverity severity, std::string_view message);

    // Attached to every event sent after it.
    static void SetCustomDimension01(std::string_view value);
    static const std::string& CustomDimension01();

    // True once a remote-config document has arrived.
    static bool IsRemoteConfigsReady();
    // The text under key, or defaultValue when the configs are not ready or lack the key.
    static std::string GetRemoteConfigsValueAsString(std::string_view key, std::string_view defaultValue);
    // Called on the main loop each time a document arrives.
    static RemoteConfigsListenerId AddRemoteConfigsListener(std::function<void()> listener);
    static bool RemoveRemoteConfigsListener(RemoteConfigsListenerId id);

    // Named timers on real time. Stop gives the elapsed milliseconds (paused spans not counted) and
    // forgets the timer; an unknown name gives 0. Starting a running name starts it again.
    static void StartTimer(std::string_view key);
    static int64_t StopTimer(std::string_view key);
    static void PauseTimer(std::string_view key);
    static void ResumeTimer(std::string_view key);

    // Every event since the last clear, oldest first, while the stand-ins keep records
    // (sdk_common::KeepRecords).
    static const std::vector<RecordedEvent>& Events();
    static void ClearEvents();

    // Delivers the documents that are due; the main-loop hook calls it once a frame.
    static void DeliverDue(double realtime);

    // Called with each event line the event log takes, as it is written (the network sender queues
    // them); an empty function stops the calls.
    static void SetAcceptedEventSink(std::function<void(std::string_view line)> sink);
    // Seconds the collector's clock is ahead of the device's; added to the client_ts of later events.
    static void SetClockOffset(int64_t seconds);
};

}  // namespace sdk::analytics
