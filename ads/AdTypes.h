#pragma once
// The ad layer's shared vocabulary: placements, ad types, networks, one waterfall slot and the
// callback through which a request's outcome reaches the screen that asked.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class AdPlacement : int32_t {
    Banner = 0,
    Interstitial = 1,
    Retry = 2,
    SkipReward = 3,
    Revive = 4,
    Coin = 5,
    CarSkin = 6,
    ShopVideo = 7,
};

enum class AdType : int32_t {
    Banner = 0,
    BigBanner = 1,
    Interstitial = 2,
    RewardedVideo = 3,
    RewardedInterstitial = 4,
};

enum class Advertiser : int32_t {
    AdMob = 0,
    UnityAd = 1,
    FBAd = 2,
};

std::string_view AdPlacementName(AdPlacement p);
std::string_view AdTypeName(AdType t);
std::string_view AdvertiserName(Advertiser a);
// The placement of a name as AdPlacementName writes it; none for other texts.
std::optional<AdPlacement> AdPlacementFromName(std::string_view name);

class AdBase;

// One slot of a waterfall: the adapter that serves it and its unit index for the task's format.
struct AdShow {
    ::AdBase* AdBase = nullptr;
    int IdIdx = 0;
};

using AdList = std::vector<AdShow>;
using AdListPtr = std::shared_ptr<AdList>;

// "AdMob_0" for one slot; slots of a list joined by ",".
std::string SlotText(const AdShow& s);
std::string ListText(const AdList& list);

// (isReqSucc, isRewarded, ad): whether a network delivered, whether the rewarded ad earned its
// reward, and which network reported (AdMob when no network delivered).
using AdCallback = std::function<void(bool isReqSucc, bool isRewarded, Advertiser ad)>;
