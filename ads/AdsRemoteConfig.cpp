/*
 * Reads ad orders and interstitial limits from JSON documents, picks the part for the device's
 * country and falls back to built-in values. Init starts a chain of callbacks: dependency check,
 * defaults, fetch, activation. Once the defaults step reports back, isFirebaseInitialized is true
 * and lookups ask remote config; before that they use the local order documents or fixed limits.
 * The order getters share GetConfigStr, while GetInterstitialRuler reads a document of another
 * shape. Both reset the shared Lookup record, so LastLookup describes only the latest lookup.
 */
#include "ads/AdsRemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <nlohmann/json.hpp>

#include "ads/Ads.h"
#include "ads/AdsAnalytics.h"
#include "ads/AdsSettings.h"
#include "ads/Logger.h"
#include "analytics/GAWrapper.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/android/AndroidJava.h"

namespace {

// Held per world, so a new world begins with no start-up done and an empty lookup record.
struct State : engine::WorldSystem {
    bool isFirebaseInitialized = false;
    bool started = false;
    remoteconfig::DependencyStatus dependencyStatus = remoteconfig::DependencyStatus::UnavailableOther;
    AdsRemoteConfig::Lookup lookup;
};

State& state() {
    static State outside;  // used only when no world runs (tools before their world exists)
    engine::World* w = engine::World::CurrentOrNull();
    return w ? w->GetOrAddSystem<State>() : outside;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

bool ParseInt(std::string_view text, int& out) {
    std::string s = Trim(text);
    std::string_view v = s;
    // from_chars takes a minus sign but no plus. v is a view into s, so s has to live until the
    // parse is done.
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    if (v.empty()) return false;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && p == v.data() + v.size();
}

bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

// Here the member name is the rule and the array lists the countries it applies to: "3|15" with
// "default" means start level 3 and an interval of 15 for countries no other rule names. It serves
// only as the remote config default; without Firebase the fixed limits apply instead.
const std::string AdsRemoteConfig::local_interstitial_ruler_str =
    "{\n"
    "  \"3|15\":  [\"default\"],\n"
    "  \"local\": []\n"
    "}";

// Members are lower-case country codes, because GetConfigStr lowers the device's code before the
// lookup. For "us" the order puts AdMob's second unit ahead of its first; a country without a
// member gets "default".
const std::string AdsRemoteConfig::local_banner_order_str =
    "{\n"
    "  \"default\": \"a1,a2,f1,f2,u\",\n"
    "  \"tr\":      \"a1,a2,f1,f2,u\",\n"
    "  \"br\":      \"a1,a2,f1,f2,u\",\n"
    "  \"us\":      \"a2,a1,f1,f2,u\",\n"
    "  \"local\":   \"\"\n"
    "}";

const std::string AdsRemoteConfig::local_interstitial_order_str =
    "{\n"
    "  \"default\": \"a2,a1,f1,f2,u\",\n"
    "  \"tr\":      \"f2,f1,u,a1,a2\",\n"
    "  \"br\":      \"a2,a1,u,f2,f1\",\n"
    "  \"cn\":      \"u,f2,a1,a2,f1\",\n"
    "  \"local\":   \"\"\n"
    "}";

// Stands in for all rewarded placements, both as their remote default and while Firebase is not
// ready.
const std::string AdsRemoteConfig::local_rewarded_video_order_str =
    "{\n"
    "  \"default\": \"f2,u,f1,a1,a2\",\n"
    "  \"tr\":      \"f2,u,f1,a1,a2,a3,f3\",\n"
    "  \"br\":      \"f2,u,f1,a1,a2,a3,f3\",\n"
    "  \"cn\":      \"u,f2,a1,a2,f1\",\n"
    "  \"local\":   \"\"\n"
    "}";

// The last resort of GetConfigStr when a document yields no order at all.
const std::string AdsRemoteConfig::default_config = "a1,a2,f1,f2,u";

// A placement added to the enum without a pair here would be looked up under the general key
// ad_config.
const std::vector<std::pair<AdPlacement, std::string>> AdsRemoteConfig::ad_config_keys = {
    {AdPlacement::Banner, "ad_banner"},     {AdPlacement::Interstitial, "ad_inter"},
    {AdPlacement::SkipReward, "ad_skip"},   {AdPlacement::Revive, "ad_revival"},
    {AdPlacement::Coin, "ad_mcoin"},        {AdPlacement::CarSkin, "ad_carskin"},
    {AdPlacement::ShopVideo, "ad_shopcar"}, {AdPlacement::Retry, "ad_retry"},
};

bool AdsRemoteConfig::isFirebaseInitialized() {
    return state().isFirebaseInitialized;
}
remoteconfig::DependencyStatus AdsRemoteConfig::dependencyStatus() {
    return state().dependencyStatus;
}
bool AdsRemoteConfig::EnableFirebase() {
    return AdsSettings::GetBool("enable_firebase", true);
}
bool AdsRemoteConfig::EnableNewInterstitialRuler() {
    return AdsSettings::GetBool("enable_new_interstitial_ruler", true);
}
const AdsRemoteConfig::Lookup& AdsRemoteConfig::LastLookup() {
    return state().lookup;
}

// ---- start-up

void AdsRemoteConfig::Init() {
    // With Firebase switched off, isFirebaseInitialized stays false and lookups keep to the
    // built-in values.
    if (!EnableFirebase()) return;
    State& s = state();
    if (s.started) return;
    // Set before the asynchronous call, so that a second Init can't start another chain. It is not
    // cleared when the dependency check fails, so the check runs once per world.
    s.started = true;
    remoteconfig::App::CheckAndFixDependenciesAsync([](remoteconfig::DependencyStatus status) {
        // The state is looked up again instead of captured, because the callback may run later,
        // when a reference taken earlier could belong to a world that is gone.
        state().dependencyStatus = status;
        if (status == remoteconfig::DependencyStatus::Available) {
            InitializeFirebase();
            (void)remoteconfig::App::DefaultInstance();
        } else {
            Logger::LogError("Could not resolve all Firebase dependencies: " +
                             std::string(remoteconfig::DependencyStatusName(status)));
        }
    });
}

void AdsRemoteConfig::InitializeFirebase() {
    std::map<std::string, std::string> defaults;
    defaults[ad_banner] = local_banner_order_str;
    defaults[ad_inter] = local_interstitial_order_str;
    defaults[ad_config] = local_rewarded_video_order_str;
    defaults[ad_inter_country] = local_interstitial_ruler_str;
    for (auto& [placement, key] : ad_config_keys) {
        // These keys already have their own defaults; without the skip, the banner and
        // interstitial documents would be overwritten with the rewarded one.
        if (key == ad_banner || key == ad_inter || key == ad_config) continue;
        defaults[key] = local_rewarded_video_order_str;
    }
    remoteconfig::RemoteConfig::SetDefaultsAsync(std::move(defaults), [](remoteconfig::Task) {
        Logger::Log("RemoteConfig configured and ready!");
        // Set before the fetch begins, so lookups don't wait for the network: until fetched values
        // are activated, GetValue answers with earlier activated values or the defaults given
        // above.
        state().isFirebaseInitialized = true;
        FetchDataAsync();
    });
    remoteconfig::Analytics::LogEvent("[quorra]init ads");
}

void AdsRemoteConfig::FetchDataAsync() {
    Logger::Log("Fetching data...");
    // An age of zero asks for fresh values instead of accepting cached ones.
    remoteconfig::RemoteConfig::FetchAsync(0.0, [](remoteconfig::Task t) { FetchComplete(t); });
}

void AdsRemoteConfig::FetchComplete(remoteconfig::Task task) {
    // The order of the tests matters, as a canceled or faulted task can count as completed too.
    // The result is only logged; the fetch status below decides about activation.
    if (task.IsCanceled())
        Logger::Log("Fetch canceled.");
    else if (task.IsFaulted())
        Logger::Log("Fetch encountered an error.");
    else if (task.IsCompleted())
        Logger::Log("Fetch completed successfully!");
    remoteconfig::ConfigInfo info = remoteconfig::RemoteConfig::Info();
    switch (info.LastFetchStatus) {
        case remoteconfig::LastFetchStatus::Success:
            // Fetched values don't reach GetValue until they are activated.
            remoteconfig::RemoteConfig::ActivateAsync();
            Logger::Log("Remote data loaded and ready (last fetch time " + info.FetchTime.ToString() + ").");
            break;
        case remoteconfig::LastFetchStatus::Failure:
            if (info.LastFetchFailureReason == remoteconfig::FetchFailureReason::Throttled)
                Logger::Log("Fetch throttled until " + info.ThrottledEndTime.ToString());
            else if (info.LastFetchFailureReason == remoteconfig::FetchFailureReason::Error)
                Logger::Log("Fetch failed for unknown reason");
            break;
        case remoteconfig::LastFetchStatus::Pending:
            Logger::Log("Latest Fetch call still pending.");
            break;
    }
}

// ---- country

std::string AdsRemoteConfig::GetISOCode() {
    std::optional<std::string> code;
    const auto& device = engine::DeviceProfile::Current();
    if (device.platform == engine::PlatformKind::Android)
        code = GetISOCodeOnAndroid();
    else if (device.platform == engine::PlatformKind::IOS)
        code = GetISOCodeOnIOS();
    else
        code = device.region;
    // "unknown" stands for a missing or blank code. It normally matches no member, so the lookup
    // ends at "default".
    if (!code || IsBlank(*code)) return "unknown";
    return *code;
}

std::optional<std::string> AdsRemoteConfig::GetISOCodeOnAndroid() {
    // The bridge objects are released when they go out of scope.
    android_bridge::AndroidJavaClass cls("java.util.Locale");
    if (!cls.IsValid()) {
        engine::Log::Info("cls null");
        return std::nullopt;
    }
    auto locale = cls.CallStatic<android_bridge::AndroidJavaObject>("getDefault");
    if (locale.IsNull()) {
        engine::Log::Info("locale null");
        return std::nullopt;
    }
    // The country can be an empty string when the locale names only a language; GetISOCode turns
    // that into "unknown".
    std::string country = locale.Call<std::string>("getCountry");
    engine::Log::Info("Android lang: " + locale.Call<std::string>("getLanguage") + "_" + country);
    return country;
}

// ---- lookups

std::string AdsRemoteConfig::GetRemoteConfigKey(AdPlacement placement) {
    for (auto& [p, key] : ad_config_keys)
        if (p == placement) return key;
    return ad_config;
}

std::string AdsRemoteConfig::GetBannerOrder() {
    std::string text = isFirebaseInitialized() ? remoteconfig::RemoteConfig::GetValue(ad_banner).StringValue()
                                               : local_banner_order_str;
    return GetConfigStr(text, AdPlacement::Banner);
}

std::string AdsRemoteConfig::GetInterstitialOrder() {
    std::string text = isFirebaseInitialized() ? remoteconfig::RemoteConfig::GetValue(ad_inter).StringValue()
                                               : local_interstitial_order_str;
    return GetConfigStr(text, AdPlacement::Interstitial);
}

std::string AdsRemoteConfig::GetRewardedVideoOrder(AdPlacement placement) {
    // Only the remote branch depends on the placement; the local document is the same for all of
    // them.
    std::string text = isFirebaseInitialized()
                           ? remoteconfig::RemoteConfig::GetValue(GetRemoteConfigKey(placement)).StringValue()
                           : local_rewarded_video_order_str;
    return GetConfigStr(text, placement);
}

std::string AdsRemoteConfig::GetConfigStr(const std::string& jsonText, AdPlacement placement) {
    Lookup& lk = state().lookup;
    // Cleared first, so that no country, error or fallback mark of an earlier lookup remains.
    lk = {};
    std::string country = Lower(GetISOCode());
    lk.country = country;
    Logger::Log("country: " + country);
    std::string problem;
    std::optional<nlohmann::json> parsed = engine::ParseJson(jsonText, problem);
    // A failed parse leaves a null value here, and the first check in the try block turns it into
    // an error. Parse errors and wrong shapes thus share one fallback path.
    const nlohmann::json doc = parsed ? std::move(*parsed) : nlohmann::json();
    try {
        if (!parsed) throw std::runtime_error("the document is " + problem);
        if (!doc.is_object()) throw std::runtime_error("the document is not a JSON object");
        // The built-in documents carry a marker member; a document without it is taken as remote.
        // A remote config default is therefore still reported as local, even though it came
        // through GetValue.
        const bool remote = !doc.contains(local);
        lk.remoteDocument = remote;
        ConfigGetEvent(remote, placement);
        // With the built-in banner document, "us" yields "a2,a1,f1,f2,u", while "de" has no member
        // and goes on to "default".
        if (auto it = doc.find(country); it != doc.end()) {
            // A country member of the wrong type ends in default_config; the document's own
            // "default" is not tried.
            if (!it->is_string()) throw std::runtime_error("member \"" + country + "\" is not a string");
            return it->get<std::string>();
        }
        if (auto it = doc.find("default"); it != doc.end()) {
            if (!it->is_string()) throw std::runtime_error("member \"default\" is not a string");
            return it->get<std::string>();
        }
        // A missing member is recorded but not logged as an error, unlike the failures that throw.
        lk.error = "no member for the country and no \"default\"";
    } catch (const std::exception& e) {
        lk.error = e.what();
        Logger::LogError(std::string("GetConfigStr: ") + e.what());
    }
    lk.fellBack = true;
    // If the document was a readable object, this is the second event of the call, after the one
    // sent before the members were searched.
    ConfigGetEvent(false, placement);
    return default_config;
}

void AdsRemoteConfig::ConfigGetEvent(bool remote, AdPlacement placement) {
    if (isFirebaseInitialized())
        remoteconfig::Analytics::LogEvent(remote ? "remote ad config" : "local ad config");
    // The design event needs both the debug mode and a started GAWrapper; the Firebase event above
    // depends on neither.
    if (Ads::DEBUG && GAWrapper::Inited)
        sdk::analytics::Analytics::AddDesignEvent((remote ? "ads:config:remote:" : "ads:config:local:") +
                                                  std::string(AdPlacementName(placement)));
    Logger::Log(remote ? "got remote config" : "got local config");
}

void AdsRemoteConfig::GetInterstitialRuler(int& startLevel, int& interval) {
    Lookup& lk = state().lookup;
    lk = {};
    // Without remote config the fixed limits apply, and neither the country nor a document is
    // looked at. fellBack stays unset, as this isn't a failed lookup.
    if (!isFirebaseInitialized()) {
        startLevel = default_interstitial_start_level;
        interval = default_interstitial_start_interval;
        Logger::Log("isFirebaseInitialized: no");
        return;
    }
    std::string text = remoteconfig::RemoteConfig::GetValue(ad_inter_country).StringValue();
    std::string match, fallback;
    bool failed = false;
    try {
        std::string country = Lower(GetISOCode());
        lk.country = country;
        Logger::Log("country: " + country);
        std::string problem;
        // Member order matters because a later match replaces an earlier one. The plain json type
        // would sort the names and could let another rule win.
        std::optional<nlohmann::ordered_json> parsed =
            engine::ParseJson<nlohmann::ordered_json>(text, problem);
        if (!parsed) throw std::runtime_error("the rule document is " + problem);
        const nlohmann::ordered_json& doc = *parsed;
        if (!doc.is_object()) throw std::runtime_error("the rule document is not a JSON object");
        lk.remoteDocument = !doc.contains(local);
        for (auto& [name, value] : doc.items()) {
            if (!value.is_array()) throw std::runtime_error("member \"" + name + "\" is not an array");
            for (auto& e : value) {
                // An entry that isn't a string is compared by its JSON text, so a stray number
                // doesn't stop the search.
                std::string t = e.is_string() ? e.get<std::string>() : e.dump();
                // The device's code is lowered but the entry is not, so countries have to be
                // written in lower case to match.
                if (t == country)
                    match = name;
                else if (t == "default")
                    fallback = name;
            }
        }
    } catch (const std::exception& e) {
        failed = true;
        lk.error = e.what();
        Logger::LogError(std::string("GetInterstitialRuler: ") + e.what());
    }
    // The country's rule goes before the "default" one. After an error, a country match found
    // earlier still counts, but a "default" match does not, because members not yet read might
    // have named the country.
    std::string rule = !IsBlank(match) ? match : (failed ? std::string() : fallback);
    if (IsBlank(rule)) {
        startLevel = default_interstitial_start_level;
        interval = default_interstitial_start_interval;
        lk.fellBack = true;
        Logger::Log("ruler:null");
        return;
    }
    std::string r = Trim(rule);
    size_t bar = r.find('|');
    int a = 0, b = 0;
    std::string second = bar == std::string::npos ? std::string() : r.substr(bar + 1);
    // Text after a second bar is ignored: "3|15|x" reads as "3|15".
    if (size_t bar2 = second.find('|'); bar2 != std::string::npos) second = second.substr(0, bar2);
    // Both numbers are parsed into locals, so a rule with one good half, such as "3|x", doesn't
    // leave the caller with a mix: both limits then take their fixed values. "3|15" gives start
    // level 3 and interval 15, and blanks around either number are allowed.
    if (bar == std::string::npos || !ParseInt(r.substr(0, bar), a) || !ParseInt(second, b)) {
        startLevel = default_interstitial_start_level;
        interval = default_interstitial_start_interval;
        lk.fellBack = true;
        lk.error = "rule \"" + r + "\" is not start|interval";
        Logger::LogError("GetInterstitialRuler: " + lk.error);
        return;
    }
    startLevel = a;
    interval = b;
}
