/*
 * Turns recorded events and their enum values into the text and JSON that the collector reads. The
 * ToString overloads map enum values to fixed wire names, and ToJson calls those for ad and error
 * values while it copies the event's fields into one JSON object. Nothing here checks an event or
 * changes it, so the caller must have filled in the fields, the category above all, before the
 * conversion. The overloads return string literals, which stay valid for the whole run and need no
 * freeing.
 */
#include "sdk/analytics/AnalyticsTypes.h"

namespace sdk::analytics {

const char* ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
        case ProgressionStatus::Undefined:
            // Undefined leaves the switch and shares the final return with a number cast to the
            // enum that matches no enumerator. With no default label, a compiler can warn when a
            // new enumerator lacks a case.
            break;
    }
    return "Undefined";
}

const char* ToString(ResourceFlowType flow) {
    switch (flow) {
        case ResourceFlowType::Source:
            return "Source";
        case ResourceFlowType::Sink:
            return "Sink";
        case ResourceFlowType::Undefined:
            break;
    }
    return "Undefined";
}

const char* ToString(AdAction action) {
    switch (action) {
        case AdAction::Clicked:
            return "clicked";
        case AdAction::Show:
            return "show";
        case AdAction::FailedShow:
            return "failed_show";
        case AdAction::RewardReceived:
            return "reward_received";
        case AdAction::Request:
            return "request";
        case AdAction::Loaded:
            return "loaded";
        case AdAction::Undefined:
            break;
    }
    return "undefined";
}

const char* ToString(AdType type) {
    switch (type) {
        case AdType::Video:
            return "video";
        case AdType::RewardedVideo:
            return "rewarded_video";
        case AdType::Playable:
            return "playable";
        case AdType::Interstitial:
            return "interstitial";
        case AdType::OfferWall:
            return "offer_wall";
        case AdType::Banner:
            return "banner";
        case AdType::Undefined:
            break;
    }
    return "undefined";
}

const char* ToString(AdError error) {
    switch (error) {
        case AdError::Unknown:
            return "unknown";
        case AdError::Offline:
            return "offline";
        case AdError::NoFill:
            return "no_fill";
        case AdError::InternalError:
            return "internal_error";
        case AdError::InvalidRequest:
            return "invalid_request";
        case AdError::UnableToPrecache:
            return "unable_to_precache";
        case AdError::Undefined:
            break;
    }
    return "undefined";
}

const char* ToString(ErrorSeverity severity) {
    switch (severity) {
        case ErrorSeverity::Debug:
            return "debug";
        case ErrorSeverity::Info:
            return "info";
        case ErrorSeverity::Warning:
            return "warning";
        case ErrorSeverity::Error:
            return "error";
        case ErrorSeverity::Critical:
            return "critical";
        case ErrorSeverity::Undefined:
            break;
    }
    return "undefined";
}

// Status, Progression, Currency, ItemType, ItemId and Warnings are not written, so what the
// collector should know of them must already be in EventId.
nlohmann::json RecordedEvent::ToJson() const {
    nlohmann::json j;
    j["category"] = Category;
    j["v"] = kEventVersion;
    j["user_id"] = UserId;
    j["session_id"] = SessionId;
    j["session_num"] = SessionNum;
    j["client_ts"] = ClientTs;
    j["sdk_version"] = kSdkVersion;
    j["os_version"] = OsVersion;
    j["manufacturer"] = Manufacturer;
    j["device"] = Device;
    j["platform"] = Platform;
    // An empty text means absent: the key is left out rather than sent as "".
    if (!Build.empty()) j["build"] = Build;
    if (!Custom01.empty()) j["custom_01"] = Custom01;

    if (!EventId.empty()) j["event_id"] = EventId;
    if (AttemptNum) j["attempt_num"] = *AttemptNum;
    // The test is for presence, not for the number, so a score of 0 is still written.
    if (Score) j["score"] = *Score;
    // A resource event gets an "amount" even without a Value, and never a "value" key. A Value of
    // 50 gives -50 for a Sink and 50 for a Source; no Value gives 0.
    if (Category == "resource")
        j["amount"] = Value ? (Flow == ResourceFlowType::Sink ? -*Value : *Value) : 0.0;
    else if (Value)
        j["value"] = *Value;
    if (Category == "ads") {
        j["ad_action"] = ToString(Action);
        j["ad_type"] = ToString(Type);
        j["ad_sdk_name"] = AdSdkName;
        j["ad_placement"] = AdPlacement;
        if (AdDuration) j["ad_duration"] = *AdDuration;
        // Only Undefined drops the reason; AdError::Unknown is a reason of its own and goes out as
        // "unknown".
        if (FailReason != AdError::Undefined) j["ad_fail_show_reason"] = ToString(FailReason);
    }
    if (Category == "error") {
        j["severity"] = ToString(Severity);
        j["message"] = Message;
    }
    // Tested by presence whatever the category, so a session of 0 seconds still reports its
    // length.
    if (Length) j["length"] = *Length;
    return j;
}

}  // namespace sdk::analytics
