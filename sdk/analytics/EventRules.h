#pragma once
// The service's published rules for what it accepts. Each check gives the reasons an event would be
// rejected; an empty list means the service takes it.
#include <string>
#include <string_view>
#include <vector>

#include "sdk/analytics/AnalyticsTypes.h"

namespace sdk::analytics {

// Lists the service was set up with; an empty list is not checked.
struct EventVocabulary {
    std::vector<std::string> ResourceCurrencies;
    std::vector<std::string> ResourceItemTypes;
    std::vector<std::string> CustomDimensions01;
};

// 1 to 64 characters of letters, digits, space and - _ . ( ) ! ?
bool IsValidPart(std::string_view part);

// 1 to 5 parts separated by ':', none of them empty.
std::vector<std::string> CheckDesignId(std::string_view eventId);
// A status, part 1, and parts 2 and 3 only in order (no part 3 without part 2).
std::vector<std::string> CheckProgression(ProgressionStatus status, std::string_view p1, std::string_view p2,
                                          std::string_view p3);
// A flow, a currency of letters only (1 to 64), a positive amount, an item type and item id as parts.
std::vector<std::string> CheckResource(ResourceFlowType flow, std::string_view currency, double amount,
                                       std::string_view itemType, std::string_view itemId,
                                       const EventVocabulary& vocabulary);
// An action and a type, an ad SDK name and a placement of 1 to 64 characters.
std::vector<std::string> CheckAd(AdAction action, AdType type, std::string_view sdkName,
                                 std::string_view placement);
// A value of the configured list (when one is configured), at most 32 characters.
std::vector<std::string> CheckCustomDimension01(std::string_view value, const EventVocabulary& vocabulary);

}  // namespace sdk::analytics
