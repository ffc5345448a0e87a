/*
 * Turns calls to the Analytics event methods into RecordedEvents and sends them on for judging. A
 * public method fills in the fields of its category, directly or through a helper, then Record
 * adds the session and device fields and File accepts or rejects the result. Broken rules travel
 * with the event as Warnings, and one is enough for File to reject it. Session data, the
 * vocabulary and the attempt counts come from the shared State.
 */
#include "sdk/analytics/Analytics.h"

#include <algorithm>

#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/math/Mathf.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/analytics/AnalyticsState.h"
#include "sdk/common/Records.h"

namespace sdk::analytics {

using namespace detail;

namespace {

constexpr size_t kDeviceFieldChars = 32;

// The profile decides first, so an Android or iOS profile on a desktop build still reports that
// platform; only Desktop falls through to the system compiled for.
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

// Empty parts are dropped with their separator: "game", "level", "12" gives "game:level:12", while
// "game", "", "12" gives "game:12".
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
    // The parts are checked one by one because the joined id no longer shows where an empty one
    // stood.
    e.Warnings = CheckProgressionParts(p1, p2, p3);

    // Attempts count per progression across launches: each Fail adds one, and the Complete that
    // follows counts itself and starts the count again. Only events the service takes count.
    State& s = S();
    const bool finishes = status == ProgressionStatus::Complete || status == ProgressionStatus::Fail;
    std::string key;
    if (finishes) {
        // The key leaves out the status, so a Fail and the later Complete share one count.
        key = JoinId({p1, p2, p3});
        auto it = s.attempts.find(key);
        // The preference store is read only while the map has no entry for the key; after that the
        // map holds the count.
        if (it == s.attempts.end())
            it = s.attempts.emplace(key, engine::PlayerPrefs::GetInt(kAttemptKeyPrefix + key, 0)).first;
        // With 2 failures counted, this attempt is number 3. A negative stored count reads as 0,
        // and the highest value stays put instead of overflowing.
        e.AttemptNum = engine::Mathf::SaturatingAdd(std::max(it->second, 0), 1);
    }
    // Record must stand first in the condition, so that events which finish nothing are filed too.
    // A rejected Fail or Complete leaves the count as it was, and the next try gets the same
    // number.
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
    // An unsent event goes only into the in-memory records, so without those there is nothing to
    // build.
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
    // Bypassing Record keeps the event from File, and so from the rule checks, the log and the
    // sink.
    Annotate(S(), e);
    S().events.push_back(std::move(e));
}

}  // namespace

namespace detail {

// The shared fields of the running session and device.
void Annotate(const State& s, RecordedEvent& e) {
    const engine::DeviceProfile& d = engine::DeviceProfile::Current();
    // EndKilledSession overwrites the session id, number and time after this call, so it must
    // annotate first.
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

// A call outside a running session is not dropped: the added warning makes File reject it, which
// logs the reason. Initialize therefore sets its flag before recording, and EndSession sets its
// own afterwards.
bool Record(RecordedEvent e) {
    State& s = S();
    if (!s.initialized) e.Warnings.push_back("sent before the service was initialised");
    if (s.sessionEnded) e.Warnings.push_back("sent after the session ended");
    Annotate(s, e);
    return File(std::move(e));
}

}  // namespace detail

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
    // The vocabulary is the one handed to Initialize.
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
    // A value that breaks the rules is still stored, and Annotate copies it into later events;
    // those already filed keep the old one.
    S().custom01 = std::string(value);
}

const std::string& Analytics::CustomDimension01() {
    // The reference is to the live state, so a later SetCustomDimension01 changes what it shows.
    return S().custom01;
}

}  // namespace sdk::analytics
