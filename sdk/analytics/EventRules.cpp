#include "sdk/analytics/EventRules.h"

#include <algorithm>
#include <cmath>

namespace sdk::analytics {

namespace {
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

void CheckPart(std::vector<std::string>& out, std::string_view what, std::string_view part) {
    if (part.empty())
        out.push_back(std::string(what) + " is empty");
    else if (part.size() > 64)
        out.push_back(std::string(what) + " is longer than 64 characters");
    else if (!std::all_of(part.begin(), part.end(), IsPartChar))
        out.push_back(std::string(what) + " has a character outside letters, digits and \" -_.()!?\"");
}

bool Listed(const std::vector<std::string>& list, std::string_view value) {
    return list.empty() || std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

bool IsValidPart(std::string_view part) {
    return !part.empty() && part.size() <= 64 && std::all_of(part.begin(), part.end(), IsPartChar);
}

std::vector<std::string> CheckDesignId(std::string_view eventId) {
    std::vector<std::string> out;
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t colon = eventId.find(':', start);
        parts.push_back(
            eventId.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (parts.size() > 5) out.push_back("design event id has more than 5 parts");
    for (size_t i = 0; i < parts.size(); ++i)
        CheckPart(out, "design event id part " + std::to_string(i + 1), parts[i]);
    return out;
}

std::vector<std::string> CheckProgression(ProgressionStatus status, std::string_view p1, std::string_view p2,
                                          std::string_view p3) {
    std::vector<std::string> out;
    if (status == ProgressionStatus::Undefined) out.push_back("progression status is undefined");
    CheckPart(out, "progression part 1", p1);
    if (!p2.empty()) CheckPart(out, "progression part 2", p2);
    if (!p3.empty()) {
        if (p2.empty()) out.push_back("progression part 3 is given without part 2");
        CheckPart(out, "progression part 3", p3);
    }
    return out;
}

std::vector<std::string> CheckResource(ResourceFlowType flow, std::string_view currency, double amount,
                                       std::string_view itemType, std::string_view itemId,
                                       const EventVocabulary& vocabulary) {
    std::vector<std::string> out;
    if (flow == ResourceFlowType::Undefined) out.push_back("resource flow is undefined");
    bool letters = std::all_of(currency.begin(), currency.end(),
                               [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
    if (currency.empty() || currency.size() > 64 || !letters)
        out.push_back("resource currency must be 1 to 64 letters");
    else if (!Listed(vocabulary.ResourceCurrencies, currency))
        out.push_back("resource currency '" + std::string(currency) + "' is not configured");
    if (!(amount > 0.0) || !std::isfinite(amount)) out.push_back("resource amount must be above 0");
    CheckPart(out, "resource item type", itemType);
    if (IsValidPart(itemType) && !Listed(vocabulary.ResourceItemTypes, itemType))
        out.push_back("resource item type '" + std::string(itemType) + "' is not configured");
    CheckPart(out, "resource item id", itemId);
    return out;
}

std::vector<std::string> CheckAd(AdAction action, AdType type, std::string_view sdkName,
                                 std::string_view placement) {
    std::vector<std::string> out;
    if (action == AdAction::Undefined) out.push_back("ad action is undefined");
    if (type == AdType::Undefined) out.push_back("ad type is undefined");
    if (sdkName.empty()) out.push_back("ad SDK name is empty");
    if (placement.empty() || placement.size() > 64) out.push_back("ad placement must be 1 to 64 characters");
    return out;
}

std::vector<std::string> CheckCustomDimension01(std::string_view value, const EventVocabulary& vocabulary) {
    std::vector<std::string> out;
    if (value.size() > 32) out.push_back("custom dimension 01 is longer than 32 characters");
    if (!Listed(vocabulary.CustomDimensions01, value))
        out.push_back("custom dimension 01 value '" + std::string(value) + "' is not configured");
    return out;
}

}  // namespace sdk::analytics
