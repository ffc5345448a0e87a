#include "ads/AdsTool.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ads/Ads.h"
#include "ads/AdsRemoteConfig.h"
#include "ads/AdsSettings.h"
#include "ads/Logger.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "sdk/remoteconfig/RemoteConfig.h"

namespace {

const char* kUsage =
    "usage: posewall ads [--country CC] [--remote FILE] [--all-networks]\n"
    "  --country CC     two-letter country code of the device (default: the device profile's region)\n"
    "  --remote FILE    JSON object of remote key -> document text, as the remote configuration serves it\n"
    "  --all-networks   create every network's adapter (the shipped build creates only AdMob)\n";

struct Args {
    std::string country;
    std::string remoteFile;
    bool allNetworks = false;
    bool help = false;
};

bool ParseArgs(const std::vector<std::string>& args, Args& a, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& s = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = s + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (s == "--country") {
            if (!value(a.country)) return false;
            const bool letters =
                a.country.size() == 2 && std::all_of(a.country.begin(), a.country.end(),
                                                     [](unsigned char c) { return std::isalpha(c); });
            if (!letters) {
                error = "--country takes a two-letter country code";
                return false;
            }
        } else if (s == "--remote") {
            if (!value(a.remoteFile)) return false;
        } else if (s == "--all-networks") {
            a.allNetworks = true;
        } else if (s == "--help" || s == "-h") {
            a.help = true;
        } else {
            error = "unknown argument '" + s + "'";
            return false;
        }
    }
    return true;
}

// The remote documents of the file as the service hands them out (text by key).
bool ReadRemote(const std::string& file, std::map<std::string, std::string>& docs, std::string& error) {
    auto text = engine::ReadFile(file);
    if (!text) {
        error = "cannot read " + file;
        return false;
    }
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = file + " is not a JSON object of remote key -> document text";
        return false;
    }
    for (auto& [k, v] : doc.items()) docs[k] = v.is_string() ? v.get<std::string>() : v.dump();
    return true;
}

std::string Source(const std::map<std::string, std::string>& remote, const std::string& key) {
    if (!remote.contains(key)) return "built-in document (default of \"" + key + "\")";
    return "remote document \"" + key + "\"" +
           (AdsRemoteConfig::LastLookup().remoteDocument ? "" : " (marked \"local\")");
}

std::string Fallback() {
    const auto& lk = AdsRemoteConfig::LastLookup();
    if (!lk.fellBack) return {};
    return "  [fallback: " + (lk.error.empty() ? std::string("no usable member") : lk.error) + "]";
}

}  // namespace

int RunAdsTool(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return RunAdsTool(args, std::cout, std::cerr);
}

int RunAdsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Args a;
    std::string error;
    if (!ParseArgs(args, a, error)) {
        err << "posewall ads: " << error << "\n\n" << kUsage;
        return 2;
    }
    if (a.help) {
        out << kUsage;
        return 0;
    }
    std::map<std::string, std::string> remote;
    if (!a.remoteFile.empty() && !ReadRemote(a.remoteFile, remote, error)) {
        err << "posewall ads: " << error << "\n";
        return 2;
    }

    const bool echo = engine::Log::EchoToStderr();
    engine::Log::SetEchoToStderr(false);
    const bool loggerOn = Logger::Enable;
    Logger::Enable = false;
    const engine::DeviceProfile device = engine::DeviceProfile::Current();
    int result = 0;
    {
        engine::World world;
        engine::DeviceProfile d = device;
        d.platform = engine::PlatformKind::Desktop;  // the region decides the country
        if (!a.country.empty()) d.region = a.country;
        engine::DeviceProfile::SetCurrent(d);
        if (engine::BuildSettings::Current().Path().empty())
            (void)engine::BuildSettings::Current().Load(engine::BuildSettings::DefaultPath());

        const bool useRemote = !a.remoteFile.empty();
        if (useRemote) {
            remoteconfig::ServiceProfile p;
            p.dependencyDelay = p.defaultsDelay = p.fetchDelay = p.activateDelay = 0;
            p.serverValues = remote;
            remoteconfig::SetProfile(p);
            remoteconfig::App::CheckAndFixDependenciesAsync([](remoteconfig::DependencyStatus) {});
            // Started directly so the tool does not depend on the build's Firebase switch.
            AdsRemoteConfig::InitializeFirebase();
            world.RunFrames(10);
        }

        engine::GameObject* go = engine::GameObject::Create("Ads");
        Ads* ads;
        {
            engine::BuildScope scope;
            ads = go->AddComponent<Ads>();
            if (a.allNetworks) {
                ads->adDisabled.clear();
                ads->bannerDisabled.clear();
            }
        }

        const std::string country = [] {
            std::string c = AdsRemoteConfig::GetISOCode();
            std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return std::tolower(ch); });
            return c;
        }();
        out << "country: " << country << "\n";
        out << "documents: "
            << (useRemote && AdsRemoteConfig::isFirebaseInitialized() ? "remote configuration"
                                                                      : "built-in only")
            << "\n";
        out << "networks: ";
        for (size_t i = 0; i < ads->Adapters().size(); ++i)
            out << (i ? "," : "") << AdvertiserName(ads->Adapters()[i]->Advertiser());
        out << "\n\n";

        std::string order = AdsRemoteConfig::GetBannerOrder();
        std::string fb = Fallback();
        ads->SortBanner();
        out << "Banner: \"" << order << "\" -> " << ListText(ads->BannerAds()) << fb << "\n  from "
            << Source(remote, AdsRemoteConfig::ad_banner) << "\n";

        order = AdsRemoteConfig::GetInterstitialOrder();
        fb = Fallback();
        ads->SortInterstitial();
        out << "Interstitial: \"" << order << "\" -> " << ListText(ads->InterstitialAds()) << fb
            << "\n  from " << Source(remote, AdsRemoteConfig::ad_inter) << "\n";

        for (AdPlacement p : ads->rewardedVideoPlacements) {
            order = AdsRemoteConfig::GetRewardedVideoOrder(p);
            fb = Fallback();
            ads->SortRewardedVideo();
            auto it = ads->RewardedVideoAds().find(p);
            out << "RewardedVideo<" << AdPlacementName(p) << ">: \"" << order << "\" -> "
                << (it != ads->RewardedVideoAds().end() ? ListText(*it->second) : std::string()) << fb
                << "\n  from " << Source(remote, AdsRemoteConfig::GetRemoteConfigKey(p)) << "\n";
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
        // The analytics switches are no lookup of the remote configuration: the last lookup's
        // fallback belongs to the rewarded order above.
        fb = AdsRemoteConfig::EnableNewInterstitialRuler() ? Fallback() : std::string();
        out << "\nInterstitial rule: ";
        if (ruler == 0)
            out << "from level " << start << ", more than " << interval << " s after the last one";
        else
            out << "from level " << start << ", every " << levels << " levels";
        out << fb << "\n  from ";
        if (!AdsRemoteConfig::EnableNewInterstitialRuler())
            out << "the analytics remote switches\n";
        else if (!AdsRemoteConfig::isFirebaseInitialized())
            out << "the built-in defaults (remote configuration not ready)\n";
        else
            out << Source(remote, AdsRemoteConfig::ad_inter_country) << "\n";
    }
    engine::DeviceProfile::SetCurrent(device);
    Logger::Enable = loggerOn;
    engine::Log::SetEchoToStderr(echo);
    return result;
}
