#pragma once
// Kinds and values of the analytics service's events, and their shape on the wire: the collector's
// own event format (event version 2), so that a log of them can be read by the service's tools or
// posted to its collector as it stands.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdk::analytics {

enum class ProgressionStatus : int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
// Source: the player gains the resource; Sink: the player spends it.
enum class ResourceFlowType : int32_t { Undefined = 0, Source = 1, Sink = 2 };
enum class AdAction : int32_t {
    Undefined = 0,
    Clicked = 1,
    Show = 2,
    FailedShow = 3,
    RewardReceived = 4,
    Request = 5,
    Loaded = 6
};
enum class AdType : int32_t {
    Undefined = 0,
    Video = 1,
    RewardedVideo = 2,
    Playable = 3,
    Interstitial = 4,
    OfferWall = 5,
    Banner = 6
};
// Why an ad failed to show, for FailedShow events that know it.
enum class AdError : int32_t {
    Undefined = 0,
    Unknown = 1,
    Offline = 2,
    NoFill = 3,
    InternalError = 4,
    InvalidRequest = 5,
    UnableToPrecache = 6
};

enum class ErrorSeverity : int32_t {
    Undefined = 0,
    Debug = 1,
    Info = 2,
    Warning = 3,
    Error = 4,
    Critical = 5
};

// The collector's event version, the "v" of every event.
inline constexpr int kEventVersion = 2;
// What a client that speaks the collector's REST interface itself gives as its SDK version.
inline constexpr const char* kSdkVersion = "rest api v2";

// "Start", "Complete", "Fail"; "Source", "Sink": the first part of the event id.
const char* ToString(ProgressionStatus status);
const char* ToString(ResourceFlowType flow);
// Lower-case wire names: "show", "failed_show", "rewarded_video", "no_fill", ...
const char* ToString(AdAction action);
const char* ToString(AdType type);
const char* ToString(AdError error);
// "debug", "info", "warning", "error", "critical".
const char* ToString(ErrorSeverity severity);

// One event as the service received it. Fields that do not belong to the category stay empty.
struct RecordedEvent {
    // "user" (session start), "session_end", "progression", "design", "resource", "ads" or "error".
    std::string Category;
    // Progression "Start:game:level:12", design "homepage:enter", resource "Sink:videoAd:car_get:car_3".
    std::string EventId;

    ProgressionStatus Status = ProgressionStatus::Undefined;
    // The progression parts as given, part 1 first; empty trailing parts are left out.
    std::vector<std::string> Progression;
    std::optional<int32_t> Score;
    // Complete and Fail: which attempt at the progression this ends, counting this one.
    std::optional<int32_t> AttemptNum;
    // A design event's value or a resource event's amount.
    std::optional<double> Value;

    ResourceFlowType Flow = ResourceFlowType::Undefined;
    std::string Currency, ItemType, ItemId;

    AdAction Action = AdAction::Undefined;
    AdType Type = AdType::Undefined;
    std::string AdSdkName, AdPlacement;
    // Milliseconds the ad was shown.
    std::optional<int64_t> AdDuration;
    AdError FailReason = AdError::Undefined;

    ErrorSeverity Severity = ErrorSeverity::Undefined;
    std::string Message;

    // session_end: the seconds from the session's start to its last event.
    std::optional<int64_t> Length;

    // The shared fields every event carries. The user id is one per installation, the same across
    // launches.
    std::string UserId;
    std::string SessionId;
    // Sessions since installation, this one included.
    int32_t SessionNum = 0;
    // Seconds since 1970 (UTC) on the device clock.
    int64_t ClientTs = 0;
    // "android", "ios", "linux", ...; OsVersion is "android 13".
    std::string Platform, OsVersion;
    std::string Manufacturer, Device;
    // The build of the game, from the build settings.
    std::string Build;
    // Custom dimension 01 when the event was sent; empty when none was set.
    std::string Custom01;
    // What the real service would reject the event for; empty for an accepted event.
    std::vector<std::string> Warnings;

    // The event as the collector takes it. A Sink's amount goes out as the negative of what was
    // spent, as the service counts spending.
    nlohmann::json ToJson() const;
};

}  // namespace sdk::analytics
