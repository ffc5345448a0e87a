#include "ads/AdsTool.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>

#include <nlohmann/json.hpp>

#include "ads/Ads.h"
#include "ads/AdsRemoteConfig.h"
#include "ads/Logger.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "sdk/remoteconfig/RemoteConfig.h"
#include "sdk/remoteconfig/RemoteTemplate.h"

namespace {

// The remote documents of the file as the service hands them out (text by key): a flat object, or the
// service's template as it applies to the country.
bool ReadRemote(const std::filesystem::path& path, const std::string& country,
                std::map<std::string, std::string>& docs, std::string& error) {
    const std::string file = path.string();
    std::string problem;
    std::optional<nlohmann::json> doc = engine::ReadJsonFile(path, problem);
    if (!doc) {
        error = file + ": " + problem;
        return false;
    }
    if (!doc->is_object()) {
        error = file + " is not a JSON object of remote key -> document text";
        return false;
    }
    std::vector<std::string> warnings;
    problem = remoteconfig::ValuesFromDocument(*doc, country, docs, &warnings);
    for (const std::string& w : warnings) engine::Log::Warning(file + ": " + w);
    if (!problem.empty()) {
        error = file + ": " + problem;
        return false;
    }
    return true;
}

// An empty string counts as blank, since all_of is true over no characters. The unsigned char
// parameter matters: isspace is undefined for negative values, which a plain char can give for
// bytes above 127.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// What the lookup just made gave, and from which document; read before the re-sort, whose own
// lookups replace the record.
struct Looked {
    std::string note;    // how the waterfall follows from the order
    std::string source;  // the document it came from
};

// blankOrder: the lookup gave an empty order, which the manager ignores.
Looked Look(const std::map<std::string, std::string>& remote, bool blankOrder, const std::string& key,
            const std::string& fallback) {
    const auto& lk = AdsRemoteConfig::LastLookup();
    Looked l;
    // The blank check comes first, so an order that is both blank and a fallback is described by
    // its effect on the waterfall, not by the reason for the fallback.
    if (blankOrder)
        l.note = "  [blank order: the previous waterfall stays]";
    else if (lk.fellBack)
        l.note = "  [fallback: " + (lk.error.empty() ? std::string("no usable member") : lk.error) + "]";
    // Decided per key: with a file that holds only "ad_inter", the banner is still reported as
    // coming from the built-in default of "ad_banner". The early return also keeps the remarks
    // about remote documents off that source.
    if (!AdsRemoteConfig::isFirebaseInitialized() || !remote.contains(key)) {
        l.source = "built-in document (default of \"" + key + "\")";
        return l;
    }
    l.source = "remote document \"" + key + "\"";
    // A fallback hides the "local" remark. For a malformed "ad_banner" document the source reads:
    // remote document "ad_banner" (fell back to the default order).
    if (lk.fellBack)
        l.source += " (fell back to " + fallback + ")";
    else if (!lk.remoteDocument)
        l.source += " (marked \"local\")";
    return l;
}

const std::string kDefaultOrder = "the default order";

}  // namespace

int RunAdsTool(const AdsToolOptions& a, std::ostream& out, std::ostream& err) {
    std::map<std::string, std::string> remote;
    std::string error;
    if (a.remoteFile && !ReadRemote(*a.remoteFile, a.country, remote, error)) {
        err << "posewall ads: " << error << "\n";
        return 2;
    }

    const bool echo = engine::Log::EchoToStderr();
    engine::Log::SetEchoToStderr(false);
    const engine::DeviceProfile device = engine::DeviceProfile::Current();
    {
        engine::World world;
        // The logger is a value of the tool's own world: it starts off there and dies with it.
        Logger::Enable = false;
        engine::DeviceProfile d;  // the game's main platform, in the country asked for
        d.region = a.country;
        engine::DeviceProfile::SetCurrent(d);

        const bool useRemote = a.remoteFile.has_value();
        if (useRemote) {
            remoteconfig::ServiceProfile p;
            p.dependencyDelay = p.defaultsDelay = p.fetchDelay = p.activateDelay = 0;
            p.serverValues = remote;
            remoteconfig::SetProfile(p);
        }

        // Built as the game builds it: the first waterfalls come from the built-in orders while the
        // remote configuration starts; the re-sorts below are those of the show calls.
        Ads* ads = Ads::AddForGame(engine::GameObject::Create("Ads"), [&a](Ads& m) {
            if (a.allNetworks) {
                m.adDisabled.clear();
                m.bannerDisabled.clear();
            }
        });
        // Every delay of the service is zero: a few frames see the dependency check, the defaults,
        // the fetch and the activation through.
        if (useRemote) world.RunFrames(10);

        const std::string country = [] {
            std::string c = AdsRemoteConfig::GetISOCode();
            std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return std::tolower(ch); });
            return c;
        }();
        const bool remoteReady = AdsRemoteConfig::isFirebaseInitialized();
        const char* notReady = AdsRemoteConfig::EnableFirebase()
                                   ? "remote configuration not ready"
                                   : "the build settings switch the remote configuration off";
        out << "country: " << country << "\n";
        out << "documents: ";
        if (remoteReady)
            out << "remote configuration\n";
        else if (useRemote)
            out << "built-in only (" << notReady << ")\n";
        else
            out << "built-in only\n";
        out << "networks: ";
        for (size_t i = 0; i < ads->Adapters().size(); ++i)
            out << (i ? "," : "") << AdvertiserName(ads->Adapters()[i]->Advertiser());
        out << "\n\n";

        std::string order = AdsRemoteConfig::GetBannerOrder();
        Looked l = Look(remote, IsBlank(order), AdsRemoteConfig::ad_banner, kDefaultOrder);
        ads->SortBanner();
        out << "Banner: \"" << order << "\" -> " << ListText(ads->BannerAds()) << l.note << "\n  from "
            << l.source << "\n";

        order = AdsRemoteConfig::GetInterstitialOrder();
        l = Look(remote, IsBlank(order), AdsRemoteConfig::ad_inter, kDefaultOrder);
        ads->SortInterstitial();
        out << "Interstitial: \"" << order << "\" -> " << ListText(ads->InterstitialAds()) << l.note
            << "\n  from " << l.source << "\n";

        // One re-sort covers every listed placement, so each placement's lookup is read first.
        std::vector<std::pair<AdPlacement, std::pair<std::string, Looked>>> rewardedLooks;
        for (AdPlacement p : ads->rewardedVideoPlacements) {
            order = AdsRemoteConfig::GetRewardedVideoOrder(p);
            rewardedLooks.push_back({p,
                                     {order, Look(remote, IsBlank(order),
                                                  AdsRemoteConfig::GetRemoteConfigKey(p), kDefaultOrder)}});
        }
        ads->SortRewardedVideo();
        for (const auto& [p, look] : rewardedLooks) {
            auto it = ads->RewardedVideoAds().find(p);
            out << "RewardedVideo<" << AdPlacementName(p) << ">: \"" << look.first << "\" -> "
                << (it != ads->RewardedVideoAds().end() ? ListText(*it->second) : std::string())
                << look.second.note << "\n  from " << look.second.source << "\n";
        }
        const AdPlacement rewarded[] = {AdPlacement::Retry, AdPlacement::SkipReward, AdPlacement::Revive,
                                        AdPlacement::Coin,  AdPlacement::CarSkin,    AdPlacement::ShopVideo};
        const AdPlacement first =
            ads->rewardedVideoPlacements.empty() ? AdPlacement::Retry : ads->rewardedVideoPlacements.front();
        for (AdPlacement p : rewarded) {
            if (ads->RewardedVideoAds().contains(p)) continue;
            auto it = ads->RewardedVideoAds().find(first);
            out << "RewardedVideo<" << AdPlacementName(p) << ">: no waterfall of its own; shows use "
                << AdPlacementName(first) << "'s -> "
                << (it != ads->RewardedVideoAds().end() ? ListText(*it->second) : std::string()) << "\n";
        }

        int ruler = 0, start = 0, interval = 0, levels = 0;
        ads->GetInterstitialConfig(ruler, start, interval, levels);
        out << "\nInterstitial rule: ";
        if (ruler == 0)
            out << "from level " << start << ", more than " << interval << " s after the last one";
        else
            out << "from level " << start << ", every " << levels << " levels";
        // The analytics switches are no lookup of the remote configuration: the last lookup's
        // record belongs to the rewarded orders above.
        if (!AdsRemoteConfig::EnableNewInterstitialRuler()) {
            out << "\n  from the analytics remote switches\n";
        } else if (!remoteReady) {
            out << "\n  from the built-in defaults (" << notReady << ")\n";
        } else {
            l = Look(remote, false, AdsRemoteConfig::ad_inter_country,
                     "start level " + std::to_string(AdsRemoteConfig::default_interstitial_start_level) +
                         ", interval " +
                         std::to_string(AdsRemoteConfig::default_interstitial_start_interval));
            out << l.note << "\n  from " << l.source << "\n";
        }
    }
    engine::DeviceProfile::SetCurrent(device);
    engine::Log::SetEchoToStderr(echo);
    return 0;
}
