#pragma once
// "posewall ads": prints, for a country and optional remote documents, the waterfall each ad format
// and rewarded placement would use, the interstitial rule, and which document each came from. The
// manager is built as the game builds it, before the remote configuration is ready, and the remote
// documents then reach it through the same lookups and re-sorts as the game's show calls, so a
// blank order or a malformed document gives what a player would get.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "engine/core/DeviceProfile.h"

struct AdsToolOptions {
    // Two letters; the default device's region unless told.
    std::string country = engine::DeviceProfile{}.region;
    // A JSON object mapping remote keys ("ad_banner", "ad_inter", "ad_retry", ...,
    // "ad_inter_country") to document text; none shows the built-in documents.
    std::optional<std::filesystem::path> remoteFile;
    // Create every network's adapter; the shipped manager creates only AdMob's.
    bool allNetworks = false;
};

// Uses the build settings already loaded. The exit status: 0, or 2 with the reason on err.
int RunAdsTool(const AdsToolOptions& options, std::ostream& out, std::ostream& err);
