#include "ads/AdsAnalytics.h"

#include <charconv>
#include <map>

#include "engine/core/Time.h"

namespace {

struct State {
    std::vector<AdsAnalyticsRecord> records;
    std::map<std::string, std::string, std::less<>> remote;
    std::map<std::string, double, std::less<>> timers;
    bool inited = false;
};

State& state() {
    static State s;
    return s;
}

void Design(std::string text) {
    state().records.push_back({"design", std::move(text), -1});
}

// Whole-number parse with optional surrounding blanks and sign; default on anything else.
int GetRemoteInt(std::string_view key, int def) {
    auto& r = state().remote;
    auto it = r.find(key);
    if (it == r.end()) return def;
    std::string_view s = it->second;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return def;
    return v;
}

}  // namespace

std::string_view GAAdActionName(GAAdAction a) {
    switch (a) {
        case GAAdAction::Clicked:
            return "Clicked";
        case GAAdAction::Show:
            return "Show";
        case GAAdAction::FailedShow:
            return "FailedShow";
        case GAAdAction::RewardReceived:
            return "RewardReceived";
        case GAAdAction::Request:
            return "Request";
        case GAAdAction::Loaded:
            return "Loaded";
    }
    return "Undefined";
}

std::string_view GAAdTypeName(GAAdType t) {
    switch (t) {
        case GAAdType::Video:
            return "video";
        case GAAdType::RewardedVideo:
            return "rewarded_video";
        case GAAdType::Playable:
            return "playable";
        case GAAdType::Interstitial:
            return "interstitial";
        case GAAdType::OfferWall:
            return "offer_wall";
        case GAAdType::Banner:
            return "banner";
    }
    return "undefined";
}

void AdsAnalytics::AdEvent(GAAdAction action, GAAdType type, std::string_view sdkName,
                           std::string_view placement, int64_t duration) {
    std::string text = std::string(GAAdActionName(action)) + "/" + std::string(GAAdTypeName(type)) + "/" +
                       std::string(sdkName) + "/" + std::string(placement);
    state().records.push_back({"ad", std::move(text), duration});
}

void AdsAnalytics::DesignEvent(std::string_view eventId) {
    Design(std::string(eventId));
}

void AdsAnalytics::Ad_Banner_Req_Times() {
    Design("banner:request");
}
void AdsAnalytics::Ad_Banner_Loaded_Times(std::string_view a) {
    Design("banner:filling:" + std::string(a));
}
void AdsAnalytics::Ad_Banner_Show_Times(std::string_view a) {
    Design("banner:show:" + std::string(a));
}
void AdsAnalytics::Ad_Banner_Click_Times(std::string_view a) {
    Design("banner:click:" + std::string(a));
}
void AdsAnalytics::Ad_Inter_Req_Times() {
    Design("inter:request");
}
void AdsAnalytics::Ad_Inter_Loaded_Times(std::string_view a) {
    Design("inter:filling:" + std::string(a));
}
void AdsAnalytics::Ad_Inter_Show_Times(std::string_view a) {
    Design("inter:show:" + std::string(a));
}
void AdsAnalytics::Ad_Reward_Req_Times() {
    Design("reward:request");
}
void AdsAnalytics::Ad_Reward_Loaded_Times(std::string_view a) {
    Design("reward:filling:" + std::string(a));
}
void AdsAnalytics::Ad_Reward_Show_Times(std::string_view a) {
    Design("reward:show:" + std::string(a));
}

void AdsAnalytics::StartRewardTimer(std::string_view adid) {
    state().timers[std::string(adid)] = engine::Time::realtimeSinceStartupAsDouble();
}

int64_t AdsAnalytics::StopRewardTimer(std::string_view adid) {
    auto& t = state().timers;
    auto it = t.find(adid);
    if (it == t.end()) return 0;
    double elapsed = engine::Time::realtimeSinceStartupAsDouble() - it->second;
    t.erase(it);
    return static_cast<int64_t>(elapsed * 1000.0);
}

bool AdsAnalytics::Inited() {
    return state().inited;
}
bool AdsAnalytics::ShowAd() {
    return GetRemoteInt("show_ad", 1) != 0;
}
bool AdsAnalytics::IsShowUIBanner() {
    return GetRemoteInt("banner", 0) == 1;
}
int AdsAnalytics::InterstitialRuler() {
    return GetRemoteInt("in_ruler", 0);
}
int AdsAnalytics::InterstitialStartLevel() {
    return GetRemoteInt("in_startlv", 3);
}
int AdsAnalytics::InterstitialInterval() {
    return GetRemoteInt("in_interval", 15);
}
int AdsAnalytics::InterstitialLevel() {
    return GetRemoteInt("in_played", 1);
}

void AdsAnalytics::SetRemoteConfig(std::string_view key, std::string_view text) {
    state().remote[std::string(key)] = std::string(text);
}
void AdsAnalytics::SetInited(bool on) {
    state().inited = on;
}

const std::vector<AdsAnalyticsRecord>& AdsAnalytics::Records() {
    return state().records;
}

size_t AdsAnalytics::Count(std::string_view kind, std::string_view text) {
    size_t n = 0;
    for (auto& r : state().records)
        if (r.kind == kind && r.text == text) ++n;
    return n;
}

void AdsAnalytics::Clear() {
    State& s = state();
    s.records.clear();
    s.remote.clear();
    s.timers.clear();
    s.inited = false;
}
