/*
 * Turns comma-separated order strings into lists of adapter slots and hands such a list to a new
 * task for each ad request. Awake makes the adapters before it sorts, because parsing leaves out a
 * network that has no adapter. ParseCfg fills the scratch list m_tmp, RemoveDisabled filters it,
 * and the sort copies the result out before the next parse overwrites it. Banner, interstitial and
 * rewarded video requests sort again first, so a changed order counts from the next show. A
 * started task stays in m_tasks until OnTaskCompleted drops it.
 */
#include "ads/Ads.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "ads/AdMob.h"
#include "ads/AdsAnalytics.h"
#include "ads/AdsRemoteConfig.h"
#include "ads/AdsSettings.h"
#include "ads/FBAd.h"
#include "ads/Logger.h"
#include "ads/ToastMessage.h"
#include "ads/UnityAd.h"
#include "analytics/GAWrapper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

// True for an empty string too, so the sorts treat a missing order like one made of spaces. The
// unsigned char parameter matters: isspace is undefined for negative char values.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

bool Contains(const std::vector<Advertiser>& v, Advertiser a) {
    return std::find(v.begin(), v.end(), a) != v.end();
}

// Decimal whole number with optional surrounding blanks and sign, within 32 bits.
bool ParseInt(std::string_view s, int& out) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    // from_chars accepts neither leading blanks nor a plus sign, so both are stripped by hand.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up: "12x" stops at the x and gives false. out may already hold
    // 12 by then, so read it only after a true result.
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

bool Ads::IsShowUIBanner() const {
    return GAWrapper::IsShowUIBanner();
}

Ads* Ads::AddForGame(engine::GameObject* go, const std::function<void(Ads&)>& configure) {
    // The scope holds back Awake until it ends. Awake reads the disabled lists and placements to
    // build the waterfalls, so they must be set, by this code and by configure, while the scope is
    // open.
    engine::BuildScope scope;
    Ads* ads = go->AddComponent<Ads>();
    ads->rewardedVideoPlacements = {AdPlacement::Retry, AdPlacement::SkipReward, AdPlacement::Revive,
                                    AdPlacement::Coin,  AdPlacement::CarSkin,    AdPlacement::ShopVideo};
    if (configure) configure(*ads);
    return ads;
}

void Ads::Awake() {
    // A second manager removes its own object and returns before m_live is set, so its OnDestroy
    // does nothing.
    if (Ads* live = Instance.get(); live && live != this) {
        engine::Destroy(gameObject);
        return;
    }
    m_live = true;
    Instance = this;
    engine::DontDestroyOnLoad(gameObject);
    DEBUG = AdsSettings::GetBool("debug", false);
    ToastMessage::Instance().Init();
    AdsRemoteConfig::Init();

    m_ads.clear();
    std::vector<std::unique_ptr<AdBase>> made;
    made.push_back(std::make_unique<AdMob>());
    made.push_back(std::make_unique<FBAd>());
    made.push_back(std::make_unique<UnityAd>());
    for (auto& ad : made) {
        // A disabled network's adapter is made only to ask which network it is. It stays in made,
        // is freed when Awake returns, and never gets InitSdkParams or Init.
        if (Contains(adDisabled, ad->Advertiser())) continue;
        // The raw pointer is taken first because ad is null after the move into m_ads.
        AdBase* raw = ad.get();
        m_ads.push_back(std::move(ad));
        raw->InitSdkParams();
        StartCoroutine(raw->Init());
    }

    SortBanner();
    SortInterstitial();
    SortRewardedVideo();
    SortAdmob();
    InitControl();
}

void Ads::OnDestroy() {
    if (!m_live) return;
    for (auto& ad : m_ads) ad->OnDestroy();
    if (Instance.get() == this) Instance.reset();
}

AdBase* Ads::FindAdapter(Advertiser a) const {
    for (auto& ad : m_ads)
        if (ad->Advertiser() == a) return ad.get();
    // Null means the network is disabled or Awake has not made its adapter yet; ParseCfg and
    // SortAdmob then add no slot.
    return nullptr;
}

void Ads::InitControl() {
    LastInterstitialTime = engine::WallClock::Now();
    // Far enough below real levels that the level rule passes at first: level 1 is 101 levels
    // away. The time rule starts counting from now instead.
    m_lastInterstitialLevel = -100;
}

// ---- waterfalls

void Ads::ParseCfg(const std::string& cs) {
    // The first letter picks the network and the rest is the unit, counted from 1. With both
    // adapters present, "a1,u2,x3" gives AdMob_0 and UnityAd_1; x3 matches no network and is
    // skipped.
    m_tmp.clear();
    size_t start = 0;
    while (true) {
        size_t comma = cs.find(',', start);
        std::string token = cs.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::transform(token.begin(), token.end(), token.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!token.empty()) {
            std::optional<Advertiser> net;
            if (token[0] == 'a')
                net = Advertiser::AdMob;
            else if (token[0] == 'f')
                net = Advertiser::FBAd;
            else if (token[0] == 'u')
                net = Advertiser::UnityAd;
            if (net) {
                if (AdBase* ad = FindAdapter(*net)) {
                    int n = 0;
                    // "a3" gives index 2. "a", "a0" and "admob" have no usable unit and end up at
                    // index 0 through the clamp. The subtraction is done in 64 bits so that the
                    // smallest int cannot overflow.
                    int64_t idx = ParseInt(std::string_view(token).substr(1), n) ? int64_t{n} - 1 : -1;
                    m_tmp.push_back({ad, static_cast<int>(std::max<int64_t>(idx, 0))});
                }
            }
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

void Ads::RemoveDisabled(const std::vector<Advertiser>& disabled) {
    // Drops the network from this one format; its adapter keeps serving the others.
    std::erase_if(m_tmp, [&](const AdShow& s) { return Contains(disabled, s.AdBase->Advertiser()); });
}

// For example AdMob_1, UnityAd_1, AdMob_2 becomes AdMob_0, UnityAd_1. Other networks keep their
// parsed unit here; the show calls set it to 0 while bidding is on.
void Ads::CopyBidding(const AdList& from, AdList& to) {
    bool admobSeen = false;
    for (const AdShow& s : from) {
        if (s.AdBase->Advertiser() == Advertiser::AdMob) {
            if (admobSeen) continue;
            admobSeen = true;
            to.push_back({s.AdBase, 0});
        } else {
            to.push_back(s);
        }
    }
}

void Ads::SortBanner() {
    std::string order = AdsRemoteConfig::GetBannerOrder();
    Logger::Log("SortBanner: " + order);
    // A blank order keeps the waterfall already built, and an unchanged one saves the rebuild.
    if (IsBlank(order) || (m_hasBannerCfg && order == m_lastBannerCfg)) return;
    ParseCfg(order);
    RemoveDisabled(bannerDisabled);
    m_bannerAds->clear();
    m_bannerAds->insert(m_bannerAds->end(), m_tmp.begin(), m_tmp.end());
    m_lastBannerCfg = order;
    m_hasBannerCfg = true;
}

void Ads::SortInterstitial() {
    std::string order = AdsRemoteConfig::GetInterstitialOrder();
    Logger::Log("SortInterstitial: " + order);
    if (IsBlank(order) || (m_hasInterstitialCfg && order == m_lastInterstitialCfg)) return;
    ParseCfg(order);
    RemoveDisabled(interstitialDisabled);
    m_interstitialAds->clear();
    if (InterBidding)
        CopyBidding(m_tmp, *m_interstitialAds);
    else
        m_interstitialAds->insert(m_interstitialAds->end(), m_tmp.begin(), m_tmp.end());
    m_lastInterstitialCfg = order;
    m_hasInterstitialCfg = true;
}

void Ads::SortRewardedVideo() {
    for (AdPlacement p : rewardedVideoPlacements) {
        std::string order = AdsRemoteConfig::GetRewardedVideoOrder(p);
        Logger::Log("SortRewardedVideo: " + order);
        if (IsBlank(order)) continue;
        if (auto it = m_lastRewardedVideoCfg.find(p);
            it != m_lastRewardedVideoCfg.end() && it->second == order)
            continue;
        ParseCfg(order);
        RemoveDisabled(rewardedVideoDisabled);
        // A new list rather than a refill: a task still walking the old one shares its pointer and
        // keeps its slots.
        auto list = std::make_shared<AdList>();
        if (RewardBidding)
            CopyBidding(m_tmp, *list);
        else
            *list = m_tmp;
        // The map sorts by enum value, so this vector remembers which list was built first. A
        // rebuilt list keeps its place.
        if (!m_rewardedVideoAds.contains(p)) m_rewardedOrder.push_back(p);
        m_rewardedVideoAds[p] = list;
        m_lastRewardedVideoCfg[p] = order;
    }
}

void Ads::SortAdmob() {
    // Big banners and rewarded interstitials use this single-slot list. It is empty when AdMob is
    // disabled, and the readiness checks then give false.
    m_admob->clear();
    if (AdBase* ad = FindAdapter(Advertiser::AdMob)) m_admob->push_back({ad, 0});
}

// ---- requests

AdTaskPtr Ads::StartTask(AdType type, AdListPtr list, AdCallback callback, AdPlacement placement) {
    auto task = std::make_shared<AdTask>(type, std::move(list), std::move(callback));
    task->Placement = placement;
    m_tasks.push_back(task);
    // The first slot is asked one frame later, so the task is already in m_tasks when an adapter
    // first sees it.
    task->ReqNextAd();
    return task;
}

void Ads::OnTaskCompleted(AdTask* task) {
    std::erase_if(m_tasks, [task](const AdTaskPtr& t) { return t.get() == task; });
}

void Ads::ShowBanner(AdCallback callback) {
    CanShowBanner = true;
    Logger::Log("ShowBanner");
    SortBanner();
    Logger::Log("ShowBanner: " + ListText(*m_bannerAds));
    StartTask(AdType::Banner, m_bannerAds, std::move(callback), AdPlacement::Banner);
}

void Ads::HideBanner() {
    CanShowBanner = false;
    // Nothing here records which network has its banner up, so the adapter of every slot is told
    // to hide, more than once if it has several slots.
    for (auto& s : *m_bannerAds) s.AdBase->HideBanner();
}

bool Ads::ShowBigBanner(AdCallback callback) {
    Logger::Log("ShowBigBanner");
    StartTask(AdType::BigBanner, m_admob, std::move(callback), AdPlacement::Banner);
    // True means only that the request has started; the callback brings the outcome.
    return true;
}

void Ads::HideBigBanner() {
    for (auto& s : *m_admob) s.AdBase->HideBigBanner();
}

bool Ads::IsBigBannerReady() {
    for (auto& s : *m_admob)
        if (s.AdBase->IsBigBannerReady()) return true;
    return false;
}

void Ads::ShowInterstitial(AdCallback callback) {
    Logger::Log("ShowInterstitial");
    SortInterstitial();
    Logger::Log("ShowInterstitial: " + ListText(*m_interstitialAds));
    // Repeated at each show because SortInterstitial returns early on an unchanged order, and
    // CopyBidding leaves units such as UnityAd_1 in place.
    if (InterBidding)
        for (auto& s : *m_interstitialAds) s.IdIdx = 0;
    StartTask(AdType::Interstitial, m_interstitialAds, std::move(callback), AdPlacement::Banner);
}

void Ads::PlayedInterstitialAds(int level) {
    // Restarts both the time and the level rule of CanPlayInterstitial. ShowInterstitial does not
    // call this, so the caller has to once an ad has played.
    LastInterstitialTime = engine::WallClock::Now();
    m_lastInterstitialLevel = level;
}

void Ads::ShowRewardedVideo(AdCallback callback, AdPlacement placement) {
    Logger::Log("ShowRewardedVideo");
    // Must come before the list is fetched, since sorting may put a new list in the map.
    SortRewardedVideo();
    AdListPtr list = RewardedListFor(placement);
    Logger::Log("ShowRewardedVideo<" + std::string(AdPlacementName(placement)) + ">: " + ListText(*list));
    if (RewardBidding)
        for (auto& s : *list) s.IdIdx = 0;
    StartTask(AdType::RewardedVideo, list, std::move(callback), placement);
}

AdListPtr Ads::RewardedListFor(AdPlacement placement) {
    if (auto it = m_rewardedVideoAds.find(placement); it != m_rewardedVideoAds.end()) return it->second;
    if (!m_rewardedOrder.empty()) return m_rewardedVideoAds[m_rewardedOrder.front()];
    // An empty list instead of null lets callers walk the result without a check.
    return std::make_shared<AdList>();
}

void Ads::RequestRewardedVideo(AdPlacement placement) {
    // The waterfall as it stands: a changed order string is taken up by the next show.
    AdListPtr list = RewardedListFor(placement);
    Logger::Log("RequestRewardedVideo<" + std::string(AdPlacementName(placement)) + ">: " + ListText(*list));
    std::vector<AdBase*> asked;
    for (const AdShow& s : *list) {
        // A network is asked once however many slots it has: AdMob_0, UnityAd_0, AdMob_1 makes two
        // requests.
        if (std::find(asked.begin(), asked.end(), s.AdBase) != asked.end()) continue;
        asked.push_back(s.AdBase);
        s.AdBase->RequestRewardedVideo(placement);
    }
}

bool Ads::IsRewardedVideoReady(AdPlacement placement) {
    auto it = m_rewardedVideoAds.find(placement);
    // No fallback to the first list here, unlike RewardedListFor: a placement without its own
    // waterfall reports not ready.
    if (it == m_rewardedVideoAds.end()) return false;
    for (auto& s : *it->second)
        if (s.AdBase->IsRewardedVideoReady(placement)) return true;
    return false;
}

void Ads::ShowRewardedInterstitialAd(AdCallback callback, AdPlacement placement) {
    StartTask(AdType::RewardedInterstitial, m_admob, std::move(callback), placement);
}

bool Ads::IsRewardedInterstitialReady(AdPlacement placement) {
    for (auto& s : *m_admob)
        if (s.AdBase->IsRewardedInterstitialReady(placement)) return true;
    return false;
}

void Ads::ResetInterstitialIds(int param) {
    for (auto& ad : m_ads) {
        ad->BeforeResetInterstitialIds(param);
        ad->ResetInterstitialIds(param);
    }
}

// ---- interstitial gate

void Ads::GetInterstitialConfig(int& ruler, int& startLevel, int& timeInterval, int& levelInterval) {
    if (AdsRemoteConfig::EnableNewInterstitialRuler()) {
        // Ruler 0 selects the time rule, so the level interval set beside it is not consulted by
        // CanPlayInterstitial.
        ruler = 0;
        levelInterval = 1;
        AdsRemoteConfig::GetInterstitialRuler(startLevel, timeInterval);
    } else {
        ruler = GAWrapper::InterstitialRuler();
        startLevel = GAWrapper::InterstitialStartLevel();
        timeInterval = GAWrapper::InterstitialInterval();
        levelInterval = GAWrapper::InterstitialLevel();
    }
}

bool Ads::CanPlayInterstitial(int level) {
    // The level held in LastRewardVideoLevel gets no interstitial. That field starts at 0, so
    // level 0 is refused until it changes.
    if (!GAWrapper::ShowAd() || level == LastRewardVideoLevel) return false;
    int ruler = 0, startLevel = 0, timeInterval = 0, levelInterval = 0;
    GetInterstitialConfig(ruler, startLevel, timeInterval, levelInterval);
    engine::Log::Info("GetInterstitialConfig:" + std::to_string(ruler) + "," + std::to_string(startLevel) +
                      "," + std::to_string(timeInterval) + "," + std::to_string(levelInterval));
    if (level < startLevel) return false;
    // Any ruler but 0 counts levels: after an ad at level 5 with an interval of 3, level 7 is
    // refused and level 8 allowed.
    if (ruler != 0) return int64_t{level} - m_lastInterstitialLevel >= levelInterval;
    double elapsed = (engine::WallClock::Now().ToUnixMs() - LastInterstitialTime.ToUnixMs()) / 1000.0;
    // Strictly more: with an interval of 15, exactly 15 seconds is refused and 15.001 is allowed.
    return elapsed > timeInterval;
}
