/*
 * Checks events against tables of field rules and returns the reasons for refusal as texts, an
 * empty list meaning that nothing was found. CheckCollectorEvent finds the category's row, works
 * out from the event id whether an attempt has ended, and runs CheckField over the shared fields
 * and then the category's own. Text rows point to the small predicates at the top, which take an
 * event id apart from the left. The three argument checks at the end work on plain values instead
 * of a JSON event, two of them against the lists in an EventVocabulary. The tables are constant
 * and the functions keep no state between calls.
 */
#include "sdk/analytics/EventRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/core/Utf8.h"

namespace sdk::analytics {

namespace {

// Plain ASCII ranges, so the result does not depend on the locale. ':' is left out because it
// separates the parts, and bytes of multi-byte UTF-8 characters are refused.
bool IsPartChar(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case ' ':
        case '-':
        case '_':
        case '.':
        case '(':
        case ')':
        case '!':
        case '?':
            return true;
        default:
            return false;
    }
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLowerOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || IsDigit(c);
}

// True for an empty text, which is why IsValidPart and IsAdSdkName test for emptiness themselves.
template <class Pred>
bool AllOf(std::string_view s, Pred pred) {
    return std::all_of(s.begin(), s.end(), pred);
}

// Splits at ':' and tells whether there are min to max parts, each an event part.
bool PartsOk(std::string_view id, size_t minParts, size_t maxParts) {
    size_t count = 0;
    while (true) {
        size_t colon = id.find(':');
        // Counting comes first, so a sixth part fails a limit of five however well formed it is. A
        // trailing ':' leaves an empty last part, which IsValidPart refuses: "homepage:" fails
        // while "homepage:enter" counts two.
        if (++count > maxParts || !IsValidPart(id.substr(0, colon))) return false;
        if (colon == std::string_view::npos) break;
        id.remove_prefix(colon + 1);
    }
    return count >= minParts;
}

// Removes one of the given words and the ':' after it from the front of id.
bool TakeWord(std::string_view& id, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words) {
        // The size test keeps id[w.size()] in range, and the ':' test stops a longer word from
        // matching: "Starting:x" does not begin with the word "Start". When no word matches, id is
        // unchanged, so a caller can try other words on it.
        if (id.size() > w.size() && id.substr(0, w.size()) == w && id[w.size()] == ':') {
            id.remove_prefix(w.size() + 1);
            return true;
        }
    }
    return false;
}

bool OneOf(std::string_view v, std::span<const std::string_view> values) {
    return std::find(values.begin(), values.end(), v) != values.end();
}

constexpr std::array<std::string_view, 26> kPlatforms = {
    "ios",         "android",     "windows",    "windows_phone",  "blackberry", "roku",    "tizen",
    "nacl",        "mac_osx",     "tvos",       "webplayer",      "ps4",        "xboxone", "uwp_mobile",
    "uwp_desktop", "uwp_console", "uwp_iot",    "uwp_surfacehub", "webgl",      "xbox360", "ps3",
    "psvita",      "wiiu",        "samsung_tv", "linux",          "watch_os"};
// AdAction also has Request and Loaded, which have no counterpart in this list.
constexpr std::array<std::string_view, 4> kAdActions = {"clicked", "show", "failed_show", "reward_received"};
constexpr std::array<std::string_view, 6> kAdTypes = {"video",        "rewarded_video", "playable",
                                                      "interstitial", "offer_wall",     "banner"};
constexpr std::array<std::string_view, 6> kFailReasons = {
    "unknown", "offline", "no_fill", "internal_error", "invalid_request", "unable_to_precache"};
constexpr std::array<std::string_view, 5> kSeverities = {"debug", "info", "warning", "error", "critical"};

// Up to three dotted numbers of up to five digits: "13", "16.4", "6.1.0".
bool IsVersionNumber(std::string_view v) {
    // "6.1.0" passes with three groups and "10.0.19045" with a third group of five digits;
    // "10.0.19045.1" fails when the fourth group is counted.
    size_t groups = 0;
    while (true) {
        size_t dot = v.find('.');
        std::string_view g = v.substr(0, dot);
        if (++groups > 3 || g.size() > 5 || !AllOf(g, IsDigit)) return false;
        if (dot == std::string_view::npos) return true;
        v.remove_prefix(dot + 1);
    }
}

bool IsPlatform(std::string_view v) {
    return OneOf(v, kPlatforms);
}
bool IsOsVersion(std::string_view v) {
    // The split is at the first space, so a second one ends up in the version and fails there:
    // "android 13" passes, "android 13 beta" does not.
    size_t space = v.find(' ');
    return space != std::string_view::npos && IsPlatform(v.substr(0, space)) &&
           IsVersionNumber(v.substr(space + 1));
}
bool IsSdkVersion(std::string_view v) {
    // This form has to be compared whole: split at its first space it would leave "api v2", which
    // is not a version number.
    if (v == kSdkVersion) return true;
    size_t space = v.find(' ');
    return space != std::string_view::npos && space > 0 && AllOf(v.substr(0, space), IsLowerOrDigit) &&
           IsVersionNumber(v.substr(space + 1));
}
// The collector counts characters, not bytes: a 13-character CJK model name is 39 bytes.
bool IsShortString(std::string_view v) {
    // The order matters: characters are counted only once the bytes are known to be valid UTF-8.
    return !v.empty() && engine::IsValidUtf8(v) && engine::Utf8Length(v) <= 32;
}
bool IsNonEmpty(std::string_view v) {
    return !v.empty();
}
// Compares position by position with the shape: hyphens at indexes 8, 13, 18 and 23, lower-case
// letters or digits elsewhere, 36 characters in total. An upper-case UUID fails.
bool IsSessionId(std::string_view v) {
    static constexpr std::string_view shape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
    if (v.size() != shape.size()) return false;
    for (size_t i = 0; i < v.size(); ++i)
        if (shape[i] == '-' ? v[i] != '-' : !IsLowerOrDigit(v[i])) return false;
    return true;
}
bool IsDesignId(std::string_view v) {
    return PartsOk(v, 1, 5);
}
bool IsProgressionId(std::string_view v) {
    // TakeWord shortens the local view, so PartsOk sees only what follows the status:
    // "Start:game:level:12" leaves "game:level:12", three parts. The two calls must stay in this
    // order.
    return TakeWord(v, {"Start", "Fail", "Complete"}) && PartsOk(v, 1, 3);
}
bool IsResourceId(std::string_view v) {
    // "Sink:videoAd:car_get:car_3" loses "Sink:", then "videoAd" is taken as the currency and
    // "car_get:car_3" must be exactly two parts. The currency has a stricter rule than a part,
    // letters only, so it cannot be left to PartsOk.
    if (!TakeWord(v, {"Sink", "Source"})) return false;
    size_t colon = v.find(':');
    std::string_view currency = v.substr(0, colon);
    if (colon == std::string_view::npos || currency.empty() || currency.size() > 64 ||
        !AllOf(currency, IsLetter))
        return false;
    return PartsOk(v.substr(colon + 1), 2, 2);
}
bool IsAdAction(std::string_view v) {
    return OneOf(v, kAdActions);
}
bool IsAdType(std::string_view v) {
    return OneOf(v, kAdTypes);
}
bool IsAdSdkName(std::string_view v) {
    return !v.empty() && AllOf(v, IsLowerOrDigit);
}
bool IsPlacement(std::string_view v) {
    return !v.empty() && v.size() <= 64;
}
bool IsFailReason(std::string_view v) {
    return OneOf(v, kFailReasons);
}
bool IsSeverity(std::string_view v) {
    return OneOf(v, kSeverities);
}
bool IsMessage(std::string_view v) {
    // An empty message passes; only an absent field is reported as missing.
    return v.size() <= 8192;
}

using K = FieldRule::Kind;
using P = FieldRule::Presence;

// The two numbers are the bounds of Integer rows; Text rows fill them with 0, 0 and are judged by
// the predicate, whose rule the last text puts into words. Equal bounds on "v" admit just
// kEventVersion. An Optional field may be absent, but once present it must pass, so an empty
// "build" or "custom_01" is reported. "category" has no row because CheckCollectorEvent looks it
// up itself.
const FieldRule kShared[] = {
    {"v", K::Integer, P::Required, kEventVersion, kEventVersion},
    {"user_id", K::Text, P::Required, 0, 0, IsNonEmpty, "a non-empty text"},
    {"session_id", K::Text, P::Required, 0, 0, IsSessionId, "a lower-case UUID"},
    {"session_num", K::Integer, P::Required, 1, INT32_MAX},
    {"client_ts", K::Integer, P::Required, 0, INT64_MAX},
    {"sdk_version", K::Text, P::Required, 0, 0, IsSdkVersion, "\"rest api v2\" or a name and version"},
    {"os_version", K::Text, P::Required, 0, 0, IsOsVersion, "a platform and version such as \"android 13\""},
    {"manufacturer", K::Text, P::Required, 0, 0, IsShortString, "1 to 32 characters"},
    {"device", K::Text, P::Required, 0, 0, IsShortString, "1 to 32 characters"},
    {"platform", K::Text, P::Required, 0, 0, IsPlatform, "one of the collector's platforms"},
    {"build", K::Text, P::Optional, 0, 0, IsShortString, "1 to 32 characters"},
    {"custom_01", K::Text, P::Optional, 0, 0, IsShortString, "1 to 32 characters"},
};

const FieldRule kSessionEnd[] = {
    {"length", K::Integer, P::Required, 0, INT64_MAX},
};
// attempt_num is the one OnFinish row: needed on Complete and Fail, refused on Start. A score may
// be negative but must fit 32 bits.
const FieldRule kProgression[] = {
    {"event_id", K::Text, P::Required, 0, 0, IsProgressionId,
     "Start, Fail or Complete and 1 to 3 parts of 1 to 64 letters, digits or \" -_.()!?\", joined by ':'"},
    {"attempt_num", K::Integer, P::OnFinish, 1, INT32_MAX},
    {"score", K::Integer, P::Optional, INT32_MIN, INT32_MAX},
};
const FieldRule kDesign[] = {
    {"event_id", K::Text, P::Required, 0, 0, IsDesignId,
     "1 to 5 parts of 1 to 64 letters, digits or \" -_.()!?\", joined by ':'"},
    {"value", K::Number, P::Optional},
};
// Number rows have no bounds, so a negative amount passes, as a Sink's has to.
const FieldRule kResource[] = {
    {"event_id", K::Text, P::Required, 0, 0, IsResourceId,
     "Sink or Source, a currency of 1 to 64 letters, an item type and an item id, joined by ':'"},
    {"amount", K::Number, P::Required},
};
const FieldRule kAds[] = {
    {"ad_action", K::Text, P::Required, 0, 0, IsAdAction, "clicked, show, failed_show or reward_received"},
    {"ad_type", K::Text, P::Required, 0, 0, IsAdType,
     "video, rewarded_video, playable, interstitial, offer_wall or banner"},
    {"ad_sdk_name", K::Text, P::Required, 0, 0, IsAdSdkName,
     "lower-case letters and digits, without spaces or underscores"},
    {"ad_placement", K::Text, P::Required, 0, 0, IsPlacement, "1 to 64 characters"},
    {"ad_duration", K::Integer, P::Optional, 0, INT64_MAX},
    {"ad_fail_show_reason", K::Text, P::Optional, 0, 0, IsFailReason,
     "unknown, offline, no_fill, internal_error, invalid_request or unable_to_precache"},
};
const FieldRule kError[] = {
    {"severity", K::Text, P::Required, 0, 0, IsSeverity, "debug, info, warning, error or critical"},
    {"message", K::Text, P::Required, 0, 0, IsMessage, "at most 8192 characters"},
};

// Ties each category name to its own fields; "user" has none, so only the shared ones are checked
// for it. A new category needs a row here and a mention in the reason text of CheckCollectorEvent,
// which lists the names separately.
const CategoryRules kCategories[] = {
    {"user", {}},        {"session_end", kSessionEnd}, {"progression", kProgression},
    {"design", kDesign}, {"resource", kResource},      {"ads", kAds},
    {"error", kError},
};

// Adds at most one reason for each rule, starting with the field's name. finished is true for
// Complete and Fail, false for Start and empty when the event id names no status. Fields without a
// rule are not looked at.
void CheckField(const FieldRule& rule, const nlohmann::json& event, std::optional<bool> finished,
                std::vector<std::string>& out) {
    // With the status unknown, neither "required" nor "only on" can be decided. Returning here
    // also makes the later uses of *finished valid.
    if (rule.When == P::OnFinish && !finished) return;
    auto it = event.find(rule.Name);
    const bool wanted = rule.When == P::Required || (rule.When == P::OnFinish && *finished);
    if (it == event.end()) {
        if (wanted)
            out.push_back(std::string(rule.Name) +
                          (rule.When == P::OnFinish ? ": required on Complete and Fail" : ": missing"));
        return;
    }
    // The field is present on a Start event: its presence is the error, so its value is not
    // examined as well.
    if (rule.When == P::OnFinish && !*finished) {
        out.push_back(std::string(rule.Name) + ": only on Complete and Fail");
        return;
    }
    switch (rule.Type) {
        case K::Integer: {
            // A value above INT64_MAX is stored as unsigned and would turn negative when read as
            // int64_t: 18446744073709551615 would become -1 and pass as a score. The unsigned
            // comparison therefore comes before the bounds. A number written as 3.0 is a float to
            // the JSON library and fails here.
            bool ok = it->is_number_integer();
            if (ok && it->is_number_unsigned())
                ok = it->get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX) &&
                     it->get<int64_t>() <= rule.Max && it->get<int64_t>() >= rule.Min;
            else if (ok)
                ok = it->get<int64_t>() >= rule.Min && it->get<int64_t>() <= rule.Max;
            if (!ok)
                out.push_back(std::string(rule.Name) + ": a whole number from " + std::to_string(rule.Min) +
                              " to " + std::to_string(rule.Max));
            break;
        }
        case K::Number:
            // JSON has no NaN or infinity, but a value built in code can hold one, and dump()
            // would write it as null.
            if (!it->is_number() || !std::isfinite(it->get<double>()))
                out.push_back(std::string(rule.Name) + ": a number");
            break;
        case K::Text:
            if (!it->is_string())
                out.push_back(std::string(rule.Name) + ": text, " + rule.Expect);
            else if (rule.Matches && !rule.Matches(it->get_ref<const std::string&>()))
                out.push_back(std::string(rule.Name) + ": " + rule.Expect);
            break;
    }
}

// An empty list means that nothing was configured, and then every value passes.
bool Listed(const std::vector<std::string>& list, std::string_view value) {
    return list.empty() || std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// The span refers to a constant array that lives as long as the program, so callers may keep it.
std::span<const FieldRule> SharedFieldRules() {
    return kShared;
}
std::span<const CategoryRules> CategoryFieldRules() {
    return kCategories;
}

// Collects the reasons from all rules rather than stopping at the first, shared fields before the
// category's own. Two cases end early with a single reason: a value that is not an object, and a
// category that is missing, not text or unknown, since there is then no table to check against.
std::vector<std::string> CheckCollectorEvent(const nlohmann::json& event) {
    std::vector<std::string> out;
    if (!event.is_object()) return {"event: a JSON object"};
    auto category = event.find("category");
    const CategoryRules* rules = nullptr;
    if (category != event.end() && category->is_string())
        for (const CategoryRules& c : kCategories)
            if (*category == c.Category) rules = &c;
    if (!rules) {
        out.push_back("category: user, session_end, progression, design, resource, ads or error");
        return out;
    }
    // Whether the event ends an attempt; unknown when the event id names no status, which its own
    // rule reports.
    std::optional<bool> finished;
    // rest is a view into the event's own string, so taking the word off does not alter the event.
    // The status is read whatever the category is, but only OnFinish rows make use of it: a design
    // event "Complete:tour" is not affected.
    if (auto id = event.find("event_id"); id != event.end() && id->is_string()) {
        std::string_view rest = id->get_ref<const std::string&>();
        if (TakeWord(rest, {"Complete", "Fail"}))
            finished = true;
        else if (TakeWord(rest, {"Start"}))
            finished = false;
    }
    for (const FieldRule& r : kShared) CheckField(r, event, finished, out);
    for (const FieldRule& r : rules->Fields) CheckField(r, event, finished, out);
    return out;
}

bool IsValidPart(std::string_view part) {
    // The limit of 64 counts bytes, which here equals characters because IsPartChar admits ASCII
    // only.
    return !part.empty() && part.size() <= 64 && AllOf(part, IsPartChar);
}

// Looks at how the parts fit together, not at their length or characters. "game", "" and "12" give
// the reason about part 3, since the joined id would have a gap. A ':' inside a part would add a
// part: "game" and "level:1" would join to three parts instead of two.
std::vector<std::string> CheckProgressionParts(std::string_view p1, std::string_view p2,
                                               std::string_view p3) {
    std::vector<std::string> out;
    if (p1.empty()) out.push_back("progression part 1 is empty");
    if (!p3.empty() && p2.empty()) out.push_back("progression part 3 is given without part 2");
    const std::string_view parts[] = {p1, p2, p3};
    for (size_t i = 0; i < 3; ++i)
        if (parts[i].find(':') != std::string_view::npos)
            out.push_back("progression part " + std::to_string(i + 1) + " holds the separator ':'");
    return out;
}

std::vector<std::string> CheckResourceArguments(std::string_view currency, double amount,
                                                std::string_view itemType,
                                                const EventVocabulary& vocabulary) {
    std::vector<std::string> out;
    // Written as !(amount > 0.0) so that NaN is caught along with zero and negative amounts;
    // isfinite then adds infinity. The amount is positive for a Sink too, as the sign is applied
    // only in RecordedEvent::ToJson.
    if (!(amount > 0.0) || !std::isfinite(amount)) out.push_back("resource amount must be above 0");
    if (!Listed(vocabulary.ResourceCurrencies, currency))
        out.push_back("resource currency '" + std::string(currency) + "' is not configured");
    if (!Listed(vocabulary.ResourceItemTypes, itemType))
        out.push_back("resource item type '" + std::string(itemType) + "' is not configured");
    return out;
}

// The two tests are independent, so one value can give two reasons. With no configured list only
// the length counts.
std::vector<std::string> CheckCustomDimension01(std::string_view value, const EventVocabulary& vocabulary) {
    std::vector<std::string> out;
    if (value.size() > 32) out.push_back("custom dimension 01 is longer than 32 characters");
    if (!Listed(vocabulary.CustomDimensions01, value))
        out.push_back("custom dimension 01 value '" + std::string(value) + "' is not configured");
    return out;
}

}  // namespace sdk::analytics
