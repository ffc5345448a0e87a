#pragma once
// How the analytics stand-in behaves in a run: which remote-config documents arrive and when, and the
// seed of its session ids. Read from a JSON file (assets/Simulation/analytics.json by default):
//
//   { "seed": 7,
//     "remoteConfigs": [ { "afterSeconds": 2.0, "values": { "show_ad": "1", "in_startlv": 3 } } ] }
//
// Each document replaces the configs held before and arrives that many seconds of real time after
// initialisation; an empty list means the configs never arrive. Values are texts; a number is taken as
// its JSON text. A seed of null takes the session ids from the clock. A file read over another profile
// changes only what it names; an unknown key is an error.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::analytics {

struct RemoteConfigDocument {
    double AfterSeconds = 0.0;
    std::map<std::string, std::string, std::less<>> Values;
};

struct SimulationProfile {
    // In arrival order.
    std::vector<RemoteConfigDocument> RemoteConfigs;
    // None: the session ids come from the clock.
    std::optional<uint32_t> Seed;

    static std::filesystem::path DefaultPath();
    // Reads the file over out: empty on success, with what the file names changed in out; otherwise
    // the first problem, naming the file, and out is left as it was.
    [[nodiscard]] static std::string Load(const std::filesystem::path& path, SimulationProfile& out);
    [[nodiscard]] static std::string Parse(std::string_view text, std::string_view origin,
                                           SimulationProfile& out);
};

}  // namespace sdk::analytics
