/*
 * Turns ad enums and waterfall slots into text, and a placement name back into its enum. The name
 * functions return views of string literals, so a result stays valid for the whole run and may be
 * kept without a copy. AdPlacementFromName has no table of its own but searches through
 * AdPlacementName, so the two can't drift apart.
 */
#include "ads/AdTypes.h"

#include "ads/AdBase.h"

std::string_view AdPlacementName(AdPlacement p) {
    switch (p) {
        case AdPlacement::Banner:
            return "Banner";
        case AdPlacement::Interstitial:
            return "Interstitial";
        case AdPlacement::Retry:
            return "Retry";
        case AdPlacement::SkipReward:
            return "SkipReward";
        case AdPlacement::Revive:
            return "Revive";
        case AdPlacement::Coin:
            return "Coin";
        case AdPlacement::CarSkin:
            return "CarSkin";
        case AdPlacement::ShopVideo:
            return "ShopVideo";
    }
    // Reached only by a number cast to the enum that matches none of its members.
    return "Unknown";
}

std::string_view AdTypeName(AdType t) {
    switch (t) {
        case AdType::Banner:
            return "Banner";
        case AdType::BigBanner:
            return "BigBanner";
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::RewardedVideo:
            return "RewardedVideo";
        case AdType::RewardedInterstitial:
            return "RewardedInterstitial";
    }
    return "Unknown";
}

std::string_view AdvertiserName(Advertiser a) {
    switch (a) {
        case Advertiser::AdMob:
            return "AdMob";
        case Advertiser::UnityAd:
            return "UnityAd";
        case Advertiser::FBAd:
            return "FBAd";
    }
    return "Unknown";
}

std::optional<AdPlacement> AdPlacementFromName(std::string_view name) {
    // Relies on placements being numbered from 0 without gaps and on ShopVideo being the last; a
    // placement added after it needs a new bound here.
    for (int i = 0; i <= static_cast<int>(AdPlacement::ShopVideo); ++i)
        if (AdPlacementName(static_cast<AdPlacement>(i)) == name) return static_cast<AdPlacement>(i);
    return std::nullopt;
}

std::string SlotText(const AdShow& s) {
    // A slot without an adapter prints as "none_0".
    std::string name = s.AdBase ? std::string(AdvertiserName(s.AdBase->Advertiser())) : "none";
    return name + "_" + std::to_string(s.IdIdx);
}

std::string ListText(const AdList& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ",";
        out += SlotText(list[i]);
    }
    return out;
}
