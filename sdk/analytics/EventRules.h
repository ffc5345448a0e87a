#pragma once
// What the service accepts. Two kinds of rule decide it: the collector's published rules for an event
// as it arrives (fields, types, lengths, patterns and values per category), checked on the event
// itself so that a log line can be judged the same way as a new event; and the checks the service's
// client makes on the arguments of a call, which the event on the wire no longer shows (the order of
// progression parts, the sign of an amount, the lists the service was set up with). Each check gives
// the reasons an event would be rejected, naming the field and the rule; an empty list means the
// service takes it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "sdk/analytics/AnalyticsTypes.h"

namespace sdk::analytics {

// Lists the service was set up with; an empty list is not checked.
struct EventVocabulary {
    std::vector<std::string> ResourceCurrencies;
    std::vector<std::string> ResourceItemTypes;
    std::vector<std::string> CustomDimensions01;
};

// A line of an event log read back is outside input (a kill, a full disk or a hand may have changed
// it): an event is flat, and the longest one, an error with its longest message, is far shorter.
inline constexpr engine::JsonLimits kEventLineLimits{64u << 10, 8};

// One field of the collector's event format.
struct FieldRule {
    enum class Kind { Integer, Number, Text };
    enum class Presence { Required, Optional, OnFinish };  // OnFinish: required on Complete and Fail only

    const char* Name;
    Kind Type;
    Presence When;
    // Integer: the range taken.
    int64_t Min = INT64_MIN;
    int64_t Max = INT64_MAX;
    // Text: what the value must be; null takes any text.
    bool (*Matches)(std::string_view) = nullptr;
    // How the rule reads in a rejection ("1 to 64 characters").
    const char* Expect = "";
};

// The fields of one category, besides the shared ones every event has.
struct CategoryRules {
    const char* Category;
    std::span<const FieldRule> Fields;
};

// The shared fields (the collector's default annotations) and the categories the collector takes.
std::span<const FieldRule> SharedFieldRules();
std::span<const CategoryRules> CategoryFieldRules();

// An event as it would arrive at the collector: every rule it breaks, as "field: rule".
std::vector<std::string> CheckCollectorEvent(const nlohmann::json& event);

// 1 to 64 characters of letters, digits, space and - _ . ( ) ! ?
bool IsValidPart(std::string_view part);

// Part 1, parts 2 and 3 only in order, and no ':' in a part: the event id, which leaves empty parts
// out and joins them with ':', cannot show a part that is missing or split.
std::vector<std::string> CheckProgressionParts(std::string_view p1, std::string_view p2, std::string_view p3);
// A positive amount; a currency and item type of the configured lists.
std::vector<std::string> CheckResourceArguments(std::string_view currency, double amount,
                                                std::string_view itemType, const EventVocabulary& vocabulary);
// A value of the configured list (when one is configured), at most 32 characters.
std::vector<std::string> CheckCustomDimension01(std::string_view value, const EventVocabulary& vocabulary);

}  // namespace sdk::analytics
