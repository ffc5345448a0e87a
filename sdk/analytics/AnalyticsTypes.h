#pragma once
// Kinds and values of the analytics service's events, and their names on the wire.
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

// "Start", "Complete", "Fail"; "Source", "Sink": the first part of the event id.
const char* ToString(ProgressionStatus status);
const char* ToString(ResourceFlowType flow);
// Lower-case wire names: "show", "failed_show", "rewarded_video", "no_fill", ...
const char* ToString(AdAction action);
const char* ToString(AdType type);
const char* ToString(AdError error);

// One event as the service received it. Fields that do not belong to the category stay empty.
struct RecordedEvent {
    // "user" (session start), "progression", "design", "resource" or "ads".
    std::string Category;
    // Progression "Start:game:level:12", design "homepage:enter", resource "Sink:videoAd:car_get:car_3".
    std::string EventId;

    ProgressionStatus Status = ProgressionStatus::Undefined;
    // The progression parts as given, part 1 first; empty trailing parts are left out.
    std::vector<std::string> Progression;
    std::optional<int32_t> Score;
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

    // Custom dimension 01 when the event was sent; empty when none was set.
    std::string Custom01;
    // Seconds since 1970 (UTC) on the device clock.
    int64_t ClientTs = 0;
    std::string SessionId;
    // What the real service would reject the event for; empty for an accepted event.
    std::vector<std::string> Warnings;

    // The event log's record of the event.
    nlohmann::json ToJson() const;
};

}  // namespace sdk::analytics
